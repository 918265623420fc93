#pragma once
// The shared area's root list ("Shared"): the folders the sync service shares with this account,
// once the device is registered. Until then the list is empty and its empty view is the
// registration door (TBSyncEmptyMessageView), which follows the engine's status; adding and
// deleting wait for the registration. Joined folders are left ("Unjoin") rather than deleted.
// The footer shows the service's usage and opens the usage panel. While the screen is in front
// the engine polls for changes at its fast rate.
//
// Main thread only.

#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Sync/TBSyncEmptyMessageView.h"

#include <cstdint>
#include <memory>

class FileStoreQuotaProtocol;
class TBSyncManager;

class TBSyncRootFoldersViewController : public RootFoldersViewController, public TBSyncEmptyMessageViewDelegate {
    FND_OBJECT()
public:
    static constexpr std::int32_t kViewType = 4;

    // Titled as the area it shows, a fixed text: the frame's segment and bar read it.
    TBSyncRootFoldersViewController();
    ~TBSyncRootFoldersViewController() override;

    const std::shared_ptr<TBSyncManager>& manager() const { return manager_; }
    std::int32_t registrationStatus() const;

    // --- Answers to the browsing screen --------------------------------------------------------------
    std::shared_ptr<FileStoreProtocol> fileStore() const override;
    std::optional<std::string> titleForDeleteActionForFile(const std::shared_ptr<File>& file) override;

    // Registered: the service's root folders, each at depth 0; otherwise nothing.
    void loadData() override;
    EmptyItem getEmptyItem() override;
    // The registration view now shown (none while folders show).
    std::shared_ptr<TBSyncEmptyMessageView> emptyMessageView() const { return emptyMessageView_; }
    void syncEmptyMessage(TBSyncEmptyMessageView& view, const std::string& email) override;
    void registrationStatusUpdated();

    void showFolder(const std::shared_ptr<Folder>& folder) override;
    void saveUIState() override;
    ui::View::Ptr mediaContentFooterView() override;
    void mediaContentRefreshFooterView(const ui::View::Ptr& view) override;
    std::shared_ptr<FileStoreQuotaProtocol> currentQuota() const;
    // The usage panel: a sheet on the iPhone, a popover from the footer on the iPad.
    void totalCellSelected(const ui::View::Ptr& cell) override;
    void setNavigationItemTitle() override {}
    void showQuotaExceededMessage(const std::string&) {}

    // --- Shared with the shared folder screen ---------------------------------------------------------
    // The usage footer over the quota, with the list's count line under it.
    static ui::View::Ptr makeQuotaFooterView(std::shared_ptr<FileStoreQuotaProtocol> quota, const std::string& count);
    static void refreshQuotaFooterView(const ui::View::Ptr& view, std::shared_ptr<FileStoreQuotaProtocol> quota,
                                       const std::string& count);
    // The usage panel: a sheet on the iPhone, a popover from the cell on the iPad.
    static void showUsagePanel(const ui::View::Ptr& cell);
    // Pushes a shared folder screen for the folder, titled after it (the frame's bar too).
    static void pushFolderScreen(MediaViewController& from, const std::shared_ptr<Folder>& folder, std::uint32_t types);

    // --- Life cycle -------------------------------------------------------------------------------------
    // Besides the base's observers: the engine's status and the shared root folders' reloads.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void refreshItemCount();

    std::shared_ptr<TBSyncManager> manager_;
    std::shared_ptr<TBSyncEmptyMessageView> emptyMessageView_;
};
