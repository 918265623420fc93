#pragma once
// The screen an unlocked account opens on: the top-level folders of one store of its file system
// (the local library or iCloud, by the file-system types mask), under the recently viewed strip.
// It is a vault folder screen without a folder: it answers the browsing controller's questions
// for a list of root folders, offers its own sort choices (name, date, custom), adds root folders,
// selects and deletes several at once, and follows the file system's root-folder reloads. While
// another screen is on top, reloads are only requested; the list reloads when next shown.
//
// Main thread only (its loads run at once on the calling thread).

#include "Classes/Browsing/HistoryHeaderViewControllerDelegate.h"
#include "Classes/Browsing/SafeMediaViewController.h"

#include <memory>

class HistoryHeaderViewController;

class RootFoldersViewController : public SafeMediaViewController, public HistoryHeaderViewControllerDelegate {
    FND_OBJECT()
public:
    RootFoldersViewController();
    ~RootFoldersViewController() override;

    const std::shared_ptr<HistoryHeaderViewController>& historyHeaderViewController() const {
        return historyHeaderViewController_;
    }
    bool segmentedControlEditingFromInLineEditor() const { return segmentedControlEditingFromInLineEditor_; }

    // --- Answers to the browsing screen ---------------------------------------------------------------

    gfx::Size contentSizeForViewInPopover() const override { return {400, 500}; }
    bool showHintImage() override { return true; }
    // Playing from the root list records nothing.
    void addMediaToHistory(const std::shared_ptr<File>&) override {}
    void interfaceEngineFolderUpdated(const fnd::Notification&) override {}
    bool controllerRequiresBackgroundLoad() override { return false; }
    // The account's iCloud store with the iCloud bit, else its library.
    std::shared_ptr<FileStoreProtocol> fileStore() const override;

    // The root folders of the store the mask names, each at depth 0.
    void loadData() override;
    virtual void setNavigationItemTitle();

    // --- Keeping the list current ------------------------------------------------------------------------

    void rootFoldersReloaded();
    void migrationCompleted();
    using SafeMediaViewController::refreshView;
    void refreshView() override;
    // Only marks the folders for a refresh at the next appearance.
    void refreshMediaFile(const fnd::Notification& n) override;
    // Only marks the list for a reload at the next appearance.
    void loadAndRefreshView(const fnd::Notification& n) override;
    void viewerDidDeleteFile(const std::shared_ptr<File>& file) override;
    void photoModalDidShow(QNPhotoModalViewController& modal) override;

    // --- Taps, menus, adding, selecting and deleting ---------------------------------------------------

    void selectedItem(const std::shared_ptr<File>& file) override;
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>& file) override;
    void actionAdd(const ui::View::Ptr& sender) override;
    void createiPhoneToolbar() override;
    void createMultiActionToolbar() override;
    void updateMultiButtons() override;
    using SafeMediaViewController::setTagging;
    void setTagging(bool tagging, bool animated) override;
    // The confirmed delete of the selected root folders: the folder screen's confirmations (the
    // toolbar's Delete, a menu's Delete) end here.
    void actionDeleteMultipleConfirmed();
    void actionDeleteMultiple() override { actionDeleteMultipleConfirmed(); }
    void inLineEditViewControllerDidBreakout() override;
    void inLineEditViewControllerDidEnd() override;

    // --- The recently viewed strip -----------------------------------------------------------------------

    virtual void setupHistoryHeaderViewController();
    // Opens a video of the strip in the viewer with the strip's items, newest first.
    void history(HistoryHeaderViewController& strip, const std::shared_ptr<File>& file) override;

    // --- Life cycle -------------------------------------------------------------------------------------

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

private:
    void installSortOptions();
    void observeRootNotifications();

    std::shared_ptr<HistoryHeaderViewController> historyHeaderViewController_;
    bool segmentedControlEditingFromInLineEditor_ = false;
    ButtonPtr rootMoveButton_;
};
