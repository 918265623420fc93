#pragma once
// The screen controller behind every list of media: vault folders, the root folder list, the
// destination picker, search results, and the shared-folder, conversion and streaming screens,
// which all derive from it. It loads the screen's items through loadData (on the loading queue
// that all browsing screens share, or at once on the calling thread), shows a loading view while a
// load runs and an empty-state item when there is nothing to show, and hands the items to a
// content controller (a list or a grid) that draws them. While the screen is on view it loads the
// thumbnails of the items on screen, and it keeps the account's sort and view choices.
//
// It is made of parts it owns, each with a header of its own: the listing (MediaListing: the
// items, their order, filter and counts), the load cycle's state and queue (MediaLoadState), the
// presentation (MediaPresentation: view style, content controller, inset, stored view choices),
// the loading view and empty item (MediaLoadingViews), the thumbnail feeder
// (MediaThumbnailFeeder), the bar buttons (MediaToolbar), the multiple selection (MediaSelection),
// the sort and filter controls (MediaSortControls) and the action sheets (MediaActionSheets: an
// item's menu, the delete confirmation). The delegates of what it shows are parts too: of the
// content controllers (MediaContentDelegate), of the viewer and the photo modal
// (MediaViewerHandOver, which also opens the player through MediaPlayerLaunch) and of the search
// bar (MediaSearch); each turns what it is told into the screen's calls and hooks. What a screen
// allows is one MediaViewCapabilities value its constructor hands over, read through
// MediaViewAllows; what else a kind of screen only sets (a fixed inset, its own results screen, a
// hold on loading messages) it sets on the part concerned.
//
// Subclasses override the hooks below (each says its base answer) and call the base first in the
// view life cycle; no subclass overrides what the screen allows.
//
// Threads: everything runs on the main thread except loadData and the load around it on screens
// that load in the background. The listing guards its items itself, the load state its hold on
// loads. A load holds the load state's dataLoadLock while it waits for the main thread, so the main
// thread never takes that lock.
//
// Implementation: MediaViewController.cpp (fields and the load cycle),
// MediaViewController+Sorting.cpp (the screen's side of its listing: sort and filter controls),
// MediaViewController+Content.cpp (its answers to MediaContentDelegate),
// MediaViewController+Thumbnails.cpp (its side of MediaThumbnailFeeder),
// MediaViewController+Toolbar.cpp (bars, multiple selection, the long press),
// MediaViewController+Presentation.cpp (view style, insets, saved state) and
// MediaViewController+Lifecycle.cpp (view life cycle and containers).

#include "Classes/Browsing/MediaActionSheets.h"
#include "Classes/Browsing/MediaContentDelegate.h"
#include "Classes/Browsing/MediaListing.h"
#include "Classes/Browsing/MediaLoadState.h"
#include "Classes/Browsing/MediaLoadingViews.h"
#include "Classes/Browsing/MediaPresentation.h"
#include "Classes/Browsing/MediaSearch.h"
#include "Classes/Browsing/MediaSelection.h"
#include "Classes/Browsing/MediaSortControls.h"
#include "Classes/Browsing/MediaToolbar.h"
#include "Classes/Browsing/MediaViewAllows.h"
#include "Classes/Browsing/MediaViewCapabilities.h"
#include "Classes/Browsing/MediaViewerHandOver.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Range.h"
#include "Platform/UIKit/ViewController.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class CollectionViewController;
class File;
class FileStoreProtocol;
class FileListViewController;
class HXActionSheet;
class HXActionSheetItem;
class LoadingMessageView;
class MediaContentViewController;
class MediaThumbnailFeeder;
class MediaView;
class MediaViewControllerDelegate;
class QNMediaControllerState;
class SearchDisplayController;
class SegmentedViewController;
class SegmentedViewHeaderControl;
class SortOption;
namespace fnd {
class DispatchQueue;
class Timer;
} // namespace fnd
namespace gfx {
class Image;
}
namespace ui {
class BarButtonItem;
class NavigationBar;
class NavigationController;
class NavigationItem;
class Toolbar;
class View;
} // namespace ui

class MediaViewController : public ui::ViewController, public SegmentedViewControllerChild {
    FND_OBJECT()
public:
    using FileList = std::vector<std::shared_ptr<File>>;
    using ButtonPtr = std::shared_ptr<ui::BarButtonItem>;
    // What an empty screen shows: a view (an EmptyMessageView or any other) or a picture.
    using EmptyItem = MediaLoadingViews::EmptyItem;

    enum ViewStyle : std::int32_t { ViewStyleGrid = 0, ViewStyleList = 1, ViewStyleAutomatic = 2 };

    // Observed notifications posted elsewhere.
    static constexpr const char* kQNRestoredUIState = "kQNRestoredUIState";

    // --- Creation -----------------------------------------------------------------------------------

    MediaViewController();
    // No content controller, no items, the folder, grid style, sort by name in order 1.
    explicit MediaViewController(std::shared_ptr<File> folder);
    ~MediaViewController() override;

    // --- Loading (the load cycle) ----------------------------------------------------------------

    // A fresh load of the items, unless loads are held back or an item's action sheet is open.
    virtual void reloadData();
    // Starts a load unless one is running (and needsReload is clear).
    virtual void reloadDataShowLoading(bool show);
    // Fills the items (setFiles) for the folder; runs off the main thread when
    // controllerRequiresBackgroundLoad answers true. Base: nothing.
    virtual void loadData() {}
    // Base: true. Those loads run on the load state's queue (MediaLoadState::queue).
    virtual bool controllerRequiresBackgroundLoad() { return true; }
    // After a load: redraws, shows or removes the empty item, tells the delegate.
    virtual void finishedLoadingData();
    // Sorts, filters and counts, then rebuilds the content.
    virtual void reloadView();

    // The listing part: the items, their order, filter and counts (MediaListing.h).
    MediaListing& listing() { return listing_; }
    const MediaListing& listing() const { return listing_; }
    // Replaces the items and hands them to the content controllers (any thread).
    void setFiles(FileList files);
    // The load cycle's state: the requests that wait, the hold on loads, the connection it waits
    // for (MediaLoadState.h).
    MediaLoadState& loadState() { return loadState_; }
    const MediaLoadState& loadState() const { return loadState_; }
    // Holds loads back (a multiple selection, the saved navigation being restored); letting go runs
    // a load held back meanwhile, once.
    void setPreventLoading(bool prevent);
    virtual void setIsLoading(bool loading, const std::optional<std::string>& message);
    // The loading view, the empty item and the streaming screens' help button
    // (MediaLoadingViews.h).
    MediaLoadingViews& loadingViews() { return loadingViews_; }
    // Base: nothing.
    virtual EmptyItem getEmptyItem() { return {}; }
    // Shows the item over the content, or removes it when empty (MediaLoadingViews::showEmptyItem).
    virtual void setEmptyItem(const EmptyItem& item);
    // Base: refreshView().
    virtual void interfaceEngineFolderUpdated(const fnd::Notification& n);
    // Base: redraws the item's cell unless loading or empty.
    virtual void refreshMediaFile(const fnd::Notification& n);

    // --- Sort and filter controls (MediaViewController+Sorting.cpp) ----------------------------------

    using enum MediaListing::SortMode;
    using enum MediaListing::MediaFilter;

    // The listing sorted (MediaListing::sort).
    virtual void sortData();
    // The store of the screen's folder; null when the folder is not a vault item. A screen without
    // a folder answers the store it lists.
    virtual std::shared_ptr<FileStoreProtocol> fileStore() const;
    // Opens the sort options: a popover from `sender` on the iPad frame, a sheet on the iPhone.
    virtual void actionSort(const ui::View::Ptr& sender);
    // The sort options last shown and the filter control; the sort options' delegate; sort mode
    // and order changes (MediaSortControls.h).
    MediaSortControls& sortControls() { return sortControls_; }
    // Builds the filter control over the content when the screen filters and holds more than one
    // kind of item; else removes it.
    virtual void setupMediaFilter(bool animated);
    virtual void actionMediaFilterChanged();
    // The footer's text; base: the listing's (MediaListing::totalUnitText).
    virtual std::string getTotalUnitStringText() { return listing_.totalUnitText(); }

    // --- What the screen allows, and item actions (base answers) --------------------------------

    // What the screen allows, set once by the constructor of each kind of screen.
    const MediaViewCapabilities& capabilities() const { return capabilities_; }
    void setCapabilities(MediaViewCapabilities capabilities) { capabilities_ = std::move(capabilities); }
    // What the screen lets the user do now, read from the capabilities (MediaViewAllows.h).
    MediaViewAllows allows() const { return MediaViewAllows(*this); }
    virtual void handleDeleteActionForFile(const std::shared_ptr<File>& file, int index) { (void)file, (void)index; }
    // Base: none.
    virtual std::optional<std::string> titleForDeleteActionForFile(const std::shared_ptr<File>& file);
    virtual std::string messageForDeleteConfirmationForFile(const std::shared_ptr<File>& file);

    // --- Toolbars, multi-selection and item actions (MediaViewController+Toolbar.cpp) ---------------

    // The toolbar part: the bar buttons (MediaToolbar.h), made once by viewDidLoad.
    MediaToolbar& toolbar() { return toolbar_; }
    virtual void createiPhoneToolbar();
    // The multi-selection toolbar and its buttons' states: the vault screens'.
    virtual void createMultiActionToolbar() {}
    virtual void updateMultiButtons() {}
    virtual void actionViewStyleButton(const std::shared_ptr<fnd::Object>& sender);
    virtual void actionSettings();
    virtual void showHideiPhoneMultiSelectButton(bool animated);
    virtual void applyiPhoneTaggingButtons(bool animated);
    // The add button's action: the vault screens add items.
    virtual void actionAdd(const ui::View::Ptr& sender) { (void)sender; }
    // The item's context menu entries; none (the base) shows no menu.
    virtual std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>& file) {
        (void)file;
        return {};
    }
    // The selection part: whether a multiple selection runs and what it holds (MediaSelection.h).
    MediaSelection& selection() { return selection_; }
    // Multi-selection on or off: loads wait meanwhile, the selection starts empty, and on the
    // iPhone frame the navigation bar shows Done and Select.
    virtual void setTagging(bool tagging, bool animated);
    // Selects or deselects one item.
    virtual void multiSelectedFile(const std::shared_ptr<File>& file);
    // The Select sheet: all, none or the others of the items shown.
    virtual void actionSelectMore(const ui::View::Ptr& sender);
    // While multi-selecting, the in-place editor (or a conversion job's menu); else the menu.
    virtual void selectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView);
    virtual void inLineEdit(const std::shared_ptr<File>& file, bool forceBreakout) { (void)file, (void)forceBreakout; }
    // The screen's action sheets: an item's menu, the delete confirmation, the sheet open now
    // (MediaActionSheets.h).
    MediaActionSheets& actionSheets() { return actionSheets_; }

    // --- Hand-over to the viewer and the player (MediaViewController+Player.cpp) -------------------

    // The hand-over part: the viewer in its photo modal and the player (MediaViewerHandOver.h),
    // the delegate of both; `handOver().showViewer(file)` opens an item among the screen's items.
    MediaViewerHandOver& handOver() { return handOver_; }
    // The viewer over `files` at `file`, grown out of `content` (MediaViewerHandOver::presentViewer).
    virtual void showViewer(const std::shared_ptr<File>& file, const FileList& files,
                            const std::shared_ptr<MediaContentViewController>& content) {
        handOver_.presentViewer(file, files, content);
    }
    // The screen's videos (MediaPlayerLaunch) in the player; the item goes into the history
    // (MediaViewerHandOver::presentPlayer).
    virtual void playVideo(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView,
                           const ui::View::Ptr& hostView) {
        (void)thumbnailView, (void)hostView;
        handOver_.presentPlayer(file);
    }
    // The recently viewed list: the vault screens'.
    virtual void addMediaToHistory(const std::shared_ptr<File>& file) { (void)file; }
    // What the viewer tells the screen (whether it offers sharing and deleting is the screen's
    // capabilities).
    virtual void viewerDidDeleteFile(const std::shared_ptr<File>& file) { (void)file; }
    virtual void viewerWantsToShare(QNViewerViewController& viewer, const std::shared_ptr<ui::BarButtonItem>& button) {
        (void)viewer, (void)button;
    }
    // The photo modal has opened; base: nothing (the root lists redraw their history strip).
    virtual void photoModalDidShow(QNPhotoModalViewController& modal) { (void)modal; }

    // A tapped item; every concrete screen answers it.
    virtual void selectedItem(const std::shared_ptr<File>& file) { (void)file; }
    // Nothing in the base; the vault folder screen lists its disk usage.
    virtual void totalCellSelected(const ui::View::Ptr& cell) { (void)cell; }

    // --- Search (MediaSearch) ---------------------------------------------------------------------------

    // Posted (object none) when a search begins and when it has ended.
    static constexpr const char* kStartedSearchNotification = "kStartedSearchNotification";
    static constexpr const char* kEndedSearchNotification = "kEndedSearchNotification";
    // The search part: the search bar's controller and its delegate, the results screen of the
    // search that runs (MediaSearch.h).
    MediaSearch& mediaSearch() { return search_; }

    // --- Thumbnails ---------------------------------------------------------------------------------

    // The feeder of the items' thumbnails (made on first use); it runs while the screen is on view.
    MediaThumbnailFeeder& thumbnails();
    // What a cell shows now; base: nothing (the vault screens answer a cached thumbnail).
    virtual gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) {
        (void)file;
        return nullptr;
    }
    // After a grid cell's thumbnail check; base: nothing.
    virtual void populateFileData(const std::shared_ptr<File>& file) { (void)file; }

    // --- View style, content and saved state (MediaViewController+Presentation.cpp) ------------------

    // The presentation part: the view style and the content controller showing it, the inset, the
    // stored view choices, the scroll position to restore, whether the screen is on view
    // (MediaPresentation.h).
    MediaPresentation& presentation() { return presentation_; }
    // The style to show now: the stored one, or for automatic the one the counts call for.
    virtual int activeViewStyle();
    // Shows the style and saves it to the account.
    virtual void setViewStyle(int style);
    // Shows the items in the controller of the active style (MediaPresentation::refresh).
    virtual void refreshView() { presentation_.refresh(false); }
    // The account's stored view choices; base: the current account's.
    virtual std::shared_ptr<QNMediaControllerState> mediaControllerState();
    // The screen's place in the saved navigation; base: nothing.
    virtual void saveUIState() {}

    // --- View life cycle and containers -----------------------------------------------------------

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidUnload() override;
    // The screen's observers, added once (viewDidLoad); the view's unloading removes every
    // observer the screen added.
    void observeNotifications();
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskAll; }
    // The root view controller of the application's first window.
    static std::shared_ptr<ui::ViewController> appBaseViewController();
    // The segmented container's navigation controller when hosted in one; else the platform's,
    // or the layered navigation's when the platform gives none.
    ui::ViewController::Ptr navigationController() const;
    // The segmented container's item when hosted in one, else the platform's. (The layered
    // navigation's item is a type of its own: layeredNavigationItem(*this).)
    std::shared_ptr<ui::NavigationItem> navigationItem();
    // Also hands the items to the segmented container (always animated) or the layered
    // navigation.
    void setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items, bool animated = false) override;
    // The Delete button's action: the vault and conversion screens confirm and delete.
    virtual void actionConfirmDelete() {}

    // --- Calls from the content controllers (MediaContentDelegate) ---------------------------------

    // The content controllers' delegate, a part of the screen (MediaContentDelegate.h); what it
    // asks of the screen is below.
    MediaContentDelegate& contentDelegate() { return contentDelegate_; }
    // The count footer under the items; base: the count line (getTotalUnitStringText).
    virtual ui::View::Ptr mediaContentFooterView();
    virtual void mediaContentRefreshFooterView(const ui::View::Ptr& view);
    // The list's multi-selection mark tapped; base: multiSelectedFile.
    virtual void taggedItem(const std::shared_ptr<File>& file) { multiSelectedFile(file); }
    // A list cell is about to show the item; base: its thumbnail fetched.
    virtual void fileListWillUpdateFile(const std::shared_ptr<File>& file);
    // The list's button to give the item a thumbnail of the user's choosing; base: nothing.
    virtual void mediaContentEditThumbnail(MediaContentViewController& content, const ui::View::Ptr& thumbnailView,
                                           const std::shared_ptr<File>& file) {
        (void)content, (void)thumbnailView, (void)file;
    }
    // The list's total cell; base: totalCellSelected.
    virtual void fileListSelectedTotalCell(const ui::View::Ptr& cell) { totalCellSelected(cell); }

    // --- Plain properties ------------------------------------------------------------------------------

    const std::shared_ptr<File>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<File> folder) { folder_ = std::move(folder); }
    // The root view (loads the view).
    std::shared_ptr<MediaView> mediaView();
    // The hosting segmented container, which hands itself over while the screen shows in it.
    std::shared_ptr<SegmentedViewController> segmentedViewController() const { return segmentedViewController_.lock(); }
    void setSegmentedViewController(std::weak_ptr<SegmentedViewController> c) override {
        segmentedViewController_ = std::move(c);
    }
    std::shared_ptr<MediaViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MediaViewControllerDelegate> d) { delegate_ = std::move(d); }

protected:
    void loadView() override;

private:
    MediaViewCapabilities capabilities_;
    std::shared_ptr<File> folder_;
    MediaListing listing_{[this] { return fileStore(); }};
    std::shared_ptr<MediaView> mediaView_;
    MediaLoadState loadState_;
    std::shared_ptr<MediaThumbnailFeeder> thumbnails_;
    std::weak_ptr<SegmentedViewController> segmentedViewController_;
    std::weak_ptr<MediaViewControllerDelegate> delegate_;
    MediaSelection selection_;
    MediaToolbar toolbar_;
    MediaActionSheets actionSheets_{*this};
    MediaContentDelegate contentDelegate_{*this};
    MediaViewerHandOver handOver_{*this};
    MediaSearch search_{*this};
    MediaSortControls sortControls_{*this};
    MediaPresentation presentation_{*this};
    MediaLoadingViews loadingViews_{*this};

    bool observing_ = false;
};
