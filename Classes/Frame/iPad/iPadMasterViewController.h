#pragma once
// The left-hand side bar of the iPad frame: the account's places in up to four groups (library,
// iCloud, streaming, shared), each a header with a folder list under it, and a footer with the
// settings button and the account's avatar. Taps go to the delegate (the detail pane), which in
// turn asks where the row of the screen it shows lies, for its arrow. The lists follow the
// account's file system, the streaming connection, the download and conversion queues and the
// account's settings.
//
// Main thread only; notifications posted on other threads are handed to the main thread.

#include "Classes/Frame/iPad/SideBarButton.h"
#include "Classes/Frame/iPad/SideBarFolderViewControllerDelegate.h"
#include "Classes/Frame/iPad/SideBarFoldersViewController.h"
#include "Classes/Frame/iPad/SidebarSettingsView.h"
#include "Classes/Frame/iPad/iPadMasterView.h"
#include "Classes/Frame/iPad/iPadMasterViewControllerDelegate.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class File;
class Folder;

class iPadMasterViewController : public ui::ViewController, public SideBarFolderViewControllerDelegate {
    FND_OBJECT()
public:
    using FolderList = std::vector<std::shared_ptr<Folder>>;
    enum ListTag { LocalTag = 1, CloudTag = 2, StreamingTag = 3, SyncTag = 4 };
    // The side bar's "Get Connected" row of the streaming group, named as a folder path.
    static constexpr const char* kPellomarGetConnectedPath = "kPellomarGetConnectedPath";
    // The conversion row's token: the same on both sides whatever the language shows.
    static constexpr const char* kConversionToken = "Conversion";
    static constexpr double kSpacerHeight = 10;

    iPadMasterViewController();
    ~iPadMasterViewController() override;

    std::shared_ptr<iPadMasterViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<iPadMasterViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<iPadMasterView> masterView();

    // Building and reloading.
    void initSideBarViews();
    void reloadSideBarViews();
    void updateSideBar();
    void rootFoldersReloaded();
    void refreshFolders();
    void cloudDownloadRefresh();
    void updateSettingsButtonAccountVisibility();
    void interfaceEngineUpdatedStatus(std::int32_t status, const std::shared_ptr<File>& rootFolder);
    void interfaceEngineUpdatedFolder(const std::shared_ptr<File>& updated);

    // Header and footer actions.
    void actionSelectedLocalLibraryRoot();
    void actionSelectedCloudLibraryRoot();
    void actionSelectedStreamingRoot();
    void actionSelectedTBSyncLibraryRoot();
    void actionSelectedSettings(fnd::Object* sender);
    void actionSelectedAccount(fnd::Object* sender);

    // SideBarFolderViewControllerDelegate
    std::uint32_t numberOfRowsForSideBarFolder(SideBarFoldersViewController& list) override;
    std::optional<std::string> titleForIndex(std::uint32_t row, SideBarFoldersViewController& list) override;
    std::int32_t folderStatusForIndex(std::uint32_t row, SideBarFoldersViewController& list) override;
    void selectedIndex(std::uint32_t row, SideBarFoldersViewController& list) override;

    // Where the rows lie, in the side bar view's coordinates (0: nowhere).
    double yPositionForLocalLibrary() const { return middleOf(localLibraryButton_); }
    double yPositionForCloudLibrary() const { return middleOf(cloudLibraryButton_); }
    double yPositionForTBSyncLibrary() const { return middleOf(tbsyncLibraryButton_); }
    void setYPositionForLocalLibraryRootFolder(const std::string& name);
    void setYPositionForTBSyncRootFolder(const std::string& name);
    void setYPositionForCloudLibraryRootFolder(const std::optional<std::string>& name);
    double yPositionForCurrentLocalLibraryFolder(const std::string& relativePath);
    double yPositionForCurrentTBSyncLibraryFolder(const std::string& relativePath);
    double yPositionForCurrentCloudLibraryFolder(const std::string& relativePath);
    void setYPositionForStreamingRootFolder(const std::optional<std::string>& name);
    void setYPositionForStreamingConversionFolder();
    double yPositionForStreamingFolder(const std::optional<std::string>& absolutePath);
    double yPositionForStreamingConversionFolder();

    const std::vector<ui::View::Ptr>& sideBarViews() const { return sideBarViews_; }
    const std::shared_ptr<SideBarFoldersViewController>& localRootFolderViewController() const { return localList_; }
    const std::shared_ptr<SideBarFoldersViewController>& cloudRootFolderViewController() const { return cloudList_; }
    const std::shared_ptr<SideBarFoldersViewController>& streamingFolderViewController() const { return streamingList_; }
    const std::shared_ptr<SideBarFoldersViewController>& tbsyncFolderViewController() const { return syncList_; }
    const std::shared_ptr<SideBarButton>& localLibraryButton() const { return localLibraryButton_; }
    const std::shared_ptr<SideBarButton>& cloudLibraryButton() const { return cloudLibraryButton_; }
    const std::shared_ptr<SideBarButton>& streamingButton() const { return streamingButton_; }
    const std::shared_ptr<SideBarButton>& tbsyncLibraryButton() const { return tbsyncLibraryButton_; }
    const std::shared_ptr<SidebarSettingsView>& settingsButton() const { return settingsButton_; }
    const std::shared_ptr<File>& rootPellomarFolder() const { return rootPellomarFolder_; }
    void setRootPellomarFolder(std::shared_ptr<File> folder) { rootPellomarFolder_ = std::move(folder); }
    const FolderList& localRootFolders() const { return localRootFolders_; }
    const FolderList& cloudRootFolders() const { return cloudRootFolders_; }
    const FolderList& tbsyncRootFolders() const { return tbsyncRootFolders_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

protected:
    void loadView() override;

private:
    static double middleOf(const std::shared_ptr<SideBarButton>& button);
    bool isDecoy() const;
    bool streamingConnected() const;
    bool syncRegistered() const;
    bool syncing() const;
    std::vector<std::shared_ptr<File>> streamingItems() const;
    void observe();
    double storedPosition(const std::shared_ptr<SideBarFoldersViewController>& list, bool reset);
    void rememberRootFolder(const std::shared_ptr<SideBarFoldersViewController>& list, const FolderList& folders,
                            const std::string& name);

    std::shared_ptr<SideBarFoldersViewController> localList_, cloudList_, streamingList_, syncList_;
    std::shared_ptr<SideBarButton> localLibraryButton_, cloudLibraryButton_, streamingButton_, tbsyncLibraryButton_;
    std::shared_ptr<SidebarSettingsView> settingsButton_;
    std::vector<ui::View::Ptr> sideBarViews_;
    std::weak_ptr<iPadMasterViewControllerDelegate> delegate_;
    std::shared_ptr<File> rootPellomarFolder_;
    FolderList localRootFolders_, cloudRootFolders_, tbsyncRootFolders_;
};
