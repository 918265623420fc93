#pragma once
// Copies photos and videos chosen anywhere in the vault into one of the sync service's shared
// folders: the shared root list in a single-choice mode that lists only the folders the user may
// add to. "Share" copies the items on a background queue through the sync store, which admits
// each (quota, size limit), records the add and queues the upload; an item refused stays out and
// the others still go in. Folders and saved links are skipped.
//
// The opener asks validateService first: an unregistered device is told where to register, and
// a used-up quota is said as an error; in both cases nothing opens.
//
// Main thread only, except the copies.

#include "Classes/Browsing/TBSyncMediaShareViewControllerDelegate.h"
#include "Classes/Sync/TBSyncRootFoldersViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FolderSelectionHeaderView;

class TBSyncMediaShareViewController : public TBSyncRootFoldersViewController {
    FND_OBJECT()
public:
    static constexpr const char* kNotSetUpMessage =
        "Morwenth is currently not setup. To register for Morwenth please navigate to the 'Shared' tab in the main "
        "application.";

    TBSyncMediaShareViewController();

    const std::vector<std::shared_ptr<File>>& shareFiles() const { return shareFiles_; }
    void setShareFiles(std::vector<std::shared_ptr<File>> files) { shareFiles_ = std::move(files); }
    std::shared_ptr<TBSyncMediaShareViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncMediaShareViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::optional<std::string>& headerTitle() const { return headerTitle_; }
    // "Share %@" for one item, "Share %i items" for more, none for none.
    static std::optional<std::string> headerTitleFor(const std::vector<std::shared_ptr<File>>& files);

    // True when the service can take the items; otherwise says why (or, for the quota, that it is
    // used up) and answers false.
    bool validateService();
    // The screen for the items, reporting to the delegate, when validateService lets it open; the
    // vault screens' share entry asks the screen opener for it (ScreenOpener::syncShare).
    static std::shared_ptr<TBSyncMediaShareViewController>
    screenForSharing(std::vector<std::shared_ptr<File>> files,
                     std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate);
    void actionCancel();
    void actionShare();
    // The folder chosen, if any.
    std::shared_ptr<Folder> taggedFolder() const;
    std::shared_ptr<ui::BarButtonItem> shareButton() const { return shareButtonItem_; }
    std::shared_ptr<FolderSelectionHeaderView> infoHeaderView();

    // The copies, as actionShare runs them on its queue: each photo and video into the folder, in
    // order; answers how many the store took.
    static int copyFiles(const std::vector<std::shared_ptr<File>>& files, const std::shared_ptr<Folder>& folder,
                         const std::shared_ptr<FileStoreProtocol>& store);

    // --- The root list in picking mode ----------------------------------------------------------------
    void loadData() override;
    void finishedLoadingData() override;
    void selectedItem(const std::shared_ptr<File>& file) override { multiSelectedFile(file); }
    void multiSelectedFile(const std::shared_ptr<File>& file) override;
    EmptyItem getEmptyItem() override;
    int activeViewStyle() override { return 1; }
    bool showHintImage() override { return false; }
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>&) override {
        return {};
    }
    void saveUIState() override {}
    void createiPhoneToolbar() override {}
    void createMultiActionToolbar() override {}
    void updateMultiButtons() override {}
    // The bar keeps Cancel and Share while the list is tagging.
    void showHideiPhoneMultiSelectButton(bool) override {}
    void applyiPhoneTaggingButtons(bool) override {}
    void selectedFileLongPress(const std::shared_ptr<File>&, const ui::View::Ptr&) override {}
    using MediaViewController::setupMediaFilter;
    void setupMediaFilter(bool animated) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void finishShare();

    std::vector<std::shared_ptr<File>> shareFiles_;
    std::weak_ptr<TBSyncMediaShareViewControllerDelegate> delegate_;
    std::optional<std::string> headerTitle_;
    std::shared_ptr<FolderSelectionHeaderView> infoHeaderView_;
    std::shared_ptr<ui::BarButtonItem> cancelButtonItem_;
    std::shared_ptr<ui::BarButtonItem> shareButtonItem_;
};
