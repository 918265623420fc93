#pragma once
// A folder of the shared area: the vault's folder screen with the sync service's rules. What the
// user may do follows the folder's share permission (bits: 1 view, 2 add, 4 delete, 8 edit;
// "Admin" 15, "Contributor" 3, "View Only" 1; a folder the user owns counts as 15) and whose files
// they are. A band above the items says with whom the folder is shared and, for a folder the user
// may manage, opens the member list. Files that are still only on the service download before
// they are shared, edited or played (videos the platform player can stream play from their signed
// address). The footer shows the service's usage.
//
// Main thread only.

#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Sync/TBSyncFolderHeaderView.h"
#include "Classes/Sync/TBSyncShareViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FileStoreQuotaProtocol;
class TBSyncFileStore;
class TBSyncManager;
class TBSyncShare;

class TBSyncMediaViewController : public SafeMediaViewController,
                                  public TBSyncFolderHeaderViewDelegate,
                                  public TBSyncShareViewControllerDelegate {
    FND_OBJECT()
public:
    static constexpr std::int32_t kPermissionView = 1;
    static constexpr std::int32_t kPermissionAdd = 2;
    static constexpr std::int32_t kPermissionDelete = 4;
    static constexpr std::int32_t kPermissionEdit = 8;

    // What the user may do with the folder's items at a permission: add; have deleting offered at
    // all; delete and rename a file (their own, or someone else's).
    struct Rights {
        bool add = false;
        bool offerDelete = false;
        bool deleteFile = false;
        bool editFile = false;
        bool operator==(const Rights&) const = default;
    };
    static Rights rightsFor(std::int32_t permission, bool ownFile);

    // The band's text and style for a folder joined from its owner (the owner's name), else for
    // the folder's members.
    static std::pair<std::string, std::int32_t> headerTextFor(const std::optional<std::string>& ownerName,
                                                              const std::vector<TBSyncShare>& shares);

    // The open account's shared-area store, or null while it has none.
    static std::shared_ptr<TBSyncFileStore> currentSyncStore();

    TBSyncMediaViewController();
    // The restore path's screen: a fresh folder object for the same directory, titled after it.
    explicit TBSyncMediaViewController(const std::shared_ptr<Folder>& folder);
    ~TBSyncMediaViewController() override;

    const std::shared_ptr<TBSyncManager>& manager() const { return manager_; }
    // The shown folder's share permission.
    std::int32_t permission() const;

    // --- Answers to the browsing screen --------------------------------------------------------------

    void registrationStatusUpdated() { reloadData(); }
    // The root folders were read again: a change of this folder's share permission comes that
    // way, and the add button and the rows' rights follow it at once. So does the end of the
    // folder itself (the owner removed this member, or deleted it): then the screen goes back.
    void rootFoldersReloaded();
    // The mirror is there but the shown folder is not.
    bool folderLeftTheArea() const;
    void loadDownloadingFiles() override {}
    // The add menu stays shut while the service's quota is used up, and says so.
    void actionAdd(const ui::View::Ptr& sender) override;
    // Reports the store's refusal of the last add.
    void finishedAddMedia() override;
    void showFolder(const std::shared_ptr<Folder>& folder) override;
    void saveUIState() override;

    // --- The sharing band ---------------------------------------------------------------------------------
    using MediaViewController::setupMediaFilter;
    void setupMediaFilter(bool animated) override;
    const std::shared_ptr<TBSyncFolderHeaderView>& folderHeaderView() const { return folderHeaderView_; }
    bool headerNeedsRefresh() const { return headerNeedsRefresh_; }
    void syncFolderHeaderWasSelected(TBSyncFolderHeaderView& header) override;
    void tbSyncShareControllerDone() override;
    // The share screen opened from the band, while it is shown.
    std::shared_ptr<TBSyncShareViewController> shareController() const { return shareController_.lock(); }

    // --- Files still on the service ------------------------------------------------------------------------
    using MediaViewController::playVideo;
    void playVideo(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView,
                   const ui::View::Ptr& hostView) override;
    // The item menu's Share goes through the download check.
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>& file) override;
    void actionShareFromLongPress(const std::shared_ptr<HXActionSheetItem>& item);
    void viewerWantsToShare(QNViewerViewController& viewer, const std::shared_ptr<ui::BarButtonItem>& button) override;
    void inLineEditViewControllerEditThumbnail(const ui::View::Ptr& thumbnailView,
                                               const std::shared_ptr<File>& file) override;
    // Runs `isDownloaded` for a file that is here; offers the download of a video that is not;
    // says that any other file has not downloaded yet.
    void doDownloadCheckForFile(const std::shared_ptr<File>& file, const std::function<void()>& isDownloaded);
    // Fetches the file into its place through the store; "Already downloading" when it is on its way.
    void startViewerDownload(const std::shared_ptr<File>& file);

    // --- Usage ------------------------------------------------------------------------------------------------
    ui::View::Ptr mediaContentFooterView() override;
    void mediaContentRefreshFooterView(const ui::View::Ptr& view) override;
    std::shared_ptr<FileStoreQuotaProtocol> currentQuota() const;
    void totalCellSelected(const ui::View::Ptr& cell) override;

    // --- Life cycle -----------------------------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void leaveForTheScreenBelow();
    void attachManager();

    std::shared_ptr<TBSyncManager> manager_;
    std::shared_ptr<TBSyncFolderHeaderView> folderHeaderView_;
    bool headerNeedsRefresh_ = false;
    std::weak_ptr<TBSyncShareViewController> shareController_;
};
