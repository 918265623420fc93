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
// items, their order, filter and counts), the thumbnail feeder (MediaThumbnailFeeder), the bar
// buttons (MediaToolbar) and the multiple selection (MediaSelection); the player launch
// (MediaPlayerLaunch) keeps no state and is called as it is. What a screen allows is one
// MediaViewCapabilities value its constructor hands over.
//
// Subclasses override the hooks below (each says its base answer) and call the base first in the
// view life cycle.
//
// Threads: everything runs on the main thread except loadData and the load around it on screens
// that load in the background. The listing guards its items itself; preventLoading is guarded by
// the controller's own recursive lock. A load holds dataLoadLock while it waits for the main
// thread, so the main thread never takes that lock.
//
// Implementation: MediaViewController.cpp (fields and the load cycle),
// MediaViewController+Sorting.cpp (the screen's side of its listing: sort and filter controls),
// MediaViewController+Content.cpp (what the content controllers call),
// MediaViewController+Thumbnails.cpp (its side of MediaThumbnailFeeder),
// MediaViewController+Presentation.cpp (view style, insets, saved state) and
// MediaViewController+Lifecycle.cpp (view life cycle and containers).

#include "Classes/Browsing/CollectionViewControllerDelegate.h"
#include "Classes/Browsing/FileListViewControllerDelegate.h"
#include "Classes/Browsing/MediaListing.h"
#include "Classes/Browsing/MediaSelection.h"
#include "Classes/Browsing/MediaToolbar.h"
#include "Classes/Browsing/MediaViewCapabilities.h"
#include "Classes/Browsing/SearchDisplayControllerDelegate.h"
#include "Classes/Browsing/SortOptionsViewController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/Viewer/QNPhotoModalViewControllerDelegate.h"
#include "Classes/Viewer/QNViewerViewControllerDelegate.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetDelegate.h"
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

class MediaViewController : public ui::ViewController,
                            public FileListViewControllerDelegate,
                            public CollectionViewControllerDelegate,
                            public SearchDisplayControllerDelegate,
                            public HXActionSheetDelegate,
                            public SortOptionsViewControllerDelegate,
                            public QNViewerViewControllerDelegate,
                            public QNPhotoModalViewControllerDelegate,
                            public SegmentedViewControllerChild {
    FND_OBJECT()
public:
    using FileList = std::vector<std::shared_ptr<File>>;
    using ButtonPtr = std::shared_ptr<ui::BarButtonItem>;
    // What an empty screen shows: a view (an EmptyMessageView or any other) or a picture.
    using EmptyItem = std::variant<std::monostate, std::shared_ptr<ui::View>, std::shared_ptr<const gfx::Image>>;

    enum ViewStyle : std::int32_t { ViewStyleGrid = 0, ViewStyleList = 1, ViewStyleAutomatic = 2 };

    static constexpr const char* kDataLoadingQueueLabel = "com.brellix.loadingQueue";
    // Observed notifications posted elsewhere.
    static constexpr const char* kQNRestoredUIState = "kQNRestoredUIState";

    // --- Shared queues ------------------------------------------------------------------------------

    // One serial queue for every browsing screen's background loads, in request order.
    static std::shared_ptr<fnd::DispatchQueue> dataLoadingQueue();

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
    // Base: true.
    virtual bool controllerRequiresBackgroundLoad() { return true; }
    // Where those loads run. Base: dataLoadingQueue(); screens whose items come from a remote
    // server load on a queue of their own, so a slow server never holds up the vault's screens.
    virtual std::shared_ptr<fnd::DispatchQueue> loadingQueue() const { return dataLoadingQueue(); }
    // After a load: redraws, shows or removes the empty item, tells the delegate.
    virtual void finishedLoadingData();
    // Sorts, filters and counts, then rebuilds the content.
    virtual void reloadView();

    // The listing part: the items, their order, filter and counts (MediaListing.h).
    MediaListing& listing() { return listing_; }
    const MediaListing& listing() const { return listing_; }
    FileList files() const { return listing_.files(); }
    // Replaces the items and hands them to the content controllers (any thread).
    void setFiles(FileList files);
    bool preventLoading() const;
    // Clearing it runs a load held back meanwhile, once.
    void setPreventLoading(bool prevent);
    bool deferedLoadPending() const { return deferedLoadPending_; }
    void setDeferedLoadPending(bool pending) { deferedLoadPending_ = pending; }
    void restoredUIState() { setPreventLoading(false); }
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    virtual void setIsLoading(bool loading, const std::optional<std::string>& message);
    // Shows, retitles or removes the loading view.
    virtual void setLoadingMessage(const std::optional<std::string>& message);
    // Base: nothing.
    virtual EmptyItem getEmptyItem() { return {}; }
    // Shows the item over the content, or removes it when empty.
    virtual void setEmptyItem(const EmptyItem& item);
    void checkEmpty();
    // Streaming screens: turns the connection's state into a loading message or an empty item.
    virtual void updateLoadingState();
    void interfaceEngineUpdatedStatus() { updateLoadingState(); }
    // Base: refreshView().
    virtual void interfaceEngineFolderUpdated(const fnd::Notification& n);
    // Base: redraws the item's cell unless loading or empty.
    virtual void refreshMediaFile(const fnd::Notification& n);
    // Folders and streaming folders back to depth 0.
    virtual void resetFolderDisplayDepths();
    virtual void popOverMoved(const fnd::Notification& n) { (void)n; }

    // --- Sort and filter controls (MediaViewController+Sorting.cpp) ----------------------------------

    using enum MediaListing::SortMode;
    using enum MediaListing::MediaFilter;

    // Each stores the value in the listing, then sorts, filters, redraws and saves the view
    // choices.
    void setSortMode(int mode);
    void setSortOrder(int order);
    // The listing sorted (MediaListing::sort), then didSortData.
    virtual void sortData();
    virtual void didSortData() {}
    // The store of the screen's folder; null when the folder is not a vault item. A screen without
    // a folder answers the store it lists.
    virtual std::shared_ptr<FileStoreProtocol> fileStore() const;
    // The user moved a row in custom order (MediaListing::move); the content shows the new order.
    void fileListMovedFromIndex(int from, int to) override;
    // Opens the sort options: a popover from `sender` on the iPad frame, a sheet on the iPhone.
    virtual void actionSort(const ui::View::Ptr& sender);
    void sortControllerDidChangeMode(SortOptionsViewController& controller, int mode, int order) override;
    // The controller shown by the last actionSort.
    const std::shared_ptr<SortOptionsViewController>& sortOptionsViewController() const {
        return sortOptionsViewController_;
    }
    void setupMediaFilter() { setupMediaFilter(false); }
    // Builds the filter control over the content when the screen filters and holds more than one
    // kind of item; else removes it.
    virtual void setupMediaFilter(bool animated);
    virtual void actionMediaFilterChanged();
    // Counts again, redraws the count and rebuilds the filter control.
    void refreshMediaCountTypesAndFilter(bool animated);
    // The footer's text; base: the listing's (MediaListing::totalUnitText).
    virtual std::string getTotalUnitStringText() { return listing_.totalUnitText(); }
    std::optional<std::string> getTotalUnitString() override { return getTotalUnitStringText(); }

    // --- What the screen allows, and item actions (base answers) --------------------------------

    // What the screen allows, set once by the constructor of each kind of screen; the readers
    // below answer from it and the screen's state.
    const MediaViewCapabilities& capabilities() const { return capabilities_; }
    void setCapabilities(MediaViewCapabilities capabilities) { capabilities_ = std::move(capabilities); }
    bool canSort() const { return MediaViewCapabilities::offered(capabilities_.sort, listing_.count(), loadedData_); }
    bool canChangeViewStyle() const {
        return MediaViewCapabilities::offered(capabilities_.changeViewStyle, listing_.count(), loadedData_);
    }
    bool canEdit() const { return MediaViewCapabilities::offered(capabilities_.edit, listing_.count(), loadedData_); }
    bool canImport() const { return capabilities_.import(*this); }
    bool canDelete() const { return capabilities_.deleteFiles(*this); }
    bool allowFolderAddFunctionality() const { return capabilities_.folderAdd(*this); }
    bool canShareMorwenth() const { return capabilities_.shareMorwenth(*this); }
    bool canMoveFile(const std::shared_ptr<File>& file) const {
        return capabilities_.moveFile ? capabilities_.moveFile(*this, file) : capabilities_.moveFiles;
    }
    bool canDeleteFile(const std::shared_ptr<File>& file) const {
        return capabilities_.deleteFile ? capabilities_.deleteFile(*this, file) : canDelete();
    }
    bool canEditFile(const std::shared_ptr<File>& file) const {
        return capabilities_.editFile ? capabilities_.editFile(*this, file) : true;
    }
    bool canHandleDeleteActionForFile(const std::shared_ptr<File>& file) const {
        return capabilities_.deleteAction && capabilities_.deleteAction(*this, file);
    }
    virtual void handleDeleteActionForFile(const std::shared_ptr<File>& file, int index) { (void)file, (void)index; }
    // Base: none.
    virtual std::optional<std::string> titleForDeleteActionForFile(const std::shared_ptr<File>& file);
    virtual bool shouldConfirmDeleteActionForFile(const std::shared_ptr<File>& file) {
        (void)file;
        return true;
    }
    virtual std::string messageForDeleteConfirmationForFile(const std::shared_ptr<File>& file);
    // Confirmed delete: the item and its index as the confirmation carried them.
    void fileListConfirmedDelete(const std::shared_ptr<File>& file, int index);
    // Delete-action hooks end: the active content controller drops the item's row.
    virtual void deleteActionDidDelete(const std::shared_ptr<File>& file, int index);
    // The viewer deleted an item: a full reload.
    virtual void reloadFromViewerDelete() { reloadData(); }

    // --- Toolbars, multi-selection and item actions (MediaViewController+Toolbar.cpp) ---------------

    // The toolbar part: the bar buttons (MediaToolbar.h), made once by viewDidLoad.
    MediaToolbar& toolbar() { return toolbar_; }
    const MediaToolbar& toolbar() const { return toolbar_; }
    // The toolbar, the multi-select button and the enabled states, as the screen is now.
    virtual void setupToolbarForView();
    virtual void createiPhoneToolbar();
    // The multi-selection toolbar and its buttons' states: the vault screens'.
    virtual void createMultiActionToolbar() {}
    virtual void updateMultiButtons() {}
    virtual void addUserAccountButton();
    void actionLogout();
    virtual void actionViewStyleButton(const std::shared_ptr<fnd::Object>& sender);
    void actionSortButton(const ui::View::Ptr& sender) { actionSort(sender); }
    virtual void actionSettings();
    virtual void showHideiPhoneMultiSelectButton(bool animated);
    virtual void applyiPhoneTaggingButtons(bool animated);
    virtual void finishedAddMedia() {}
    // A camera-roll import started / finished: the add button spins meanwhile and look-ahead
    // thumbnails wait.
    virtual void importStarted();
    virtual void importFinished();
    // The add button's action: the vault screens add items.
    virtual void actionAdd(const ui::View::Ptr& sender) { (void)sender; }
    // Help button of the loading view: shown after "connectionHelpDelay" seconds, once at a time.
    virtual void queueHelpButton();
    void showHelpButton();
    virtual void cancelHelpButton();
    // The item's context menu entries; none (the base) shows no menu.
    virtual std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>& file) {
        (void)file;
        return {};
    }
    // The selection part: whether a multiple selection runs and what it holds (MediaSelection.h).
    MediaSelection& selection() { return selection_; }
    const MediaSelection& selection() const { return selection_; }
    void setTagging(bool tagging) { setTagging(tagging, false); }
    // Multi-selection on or off: loads wait meanwhile, the selection starts empty, and on the
    // iPhone frame the navigation bar shows Done and Select.
    virtual void setTagging(bool tagging, bool animated);
    void actionMultiSelect() { setTagging(true, true); }
    void actionCancelMultiSelect();
    // Selects or deselects one item.
    virtual void multiSelectedFile(const std::shared_ptr<File>& file);
    // The Select sheet, and its three helpers over the items shown.
    virtual void actionSelectMore(const ui::View::Ptr& sender);
    void actionSelectMore() { actionSelectMore(nullptr); }
    void actionSelectAll();
    void actionSelectNone();
    void actionSelectInvert();
    // While multi-selecting, the in-place editor (or a conversion job's menu); else the menu.
    virtual void selectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView);
    void showContextMenuForFile(const std::shared_ptr<File>& file);
    void hxActionSheetDidDismissWithButtonIndex(HXActionSheet& sheet, int index) override;
    void inLineEdit(const std::shared_ptr<File>& file) { inLineEdit(file, true); }
    virtual void inLineEdit(const std::shared_ptr<File>& file, bool forceBreakout) { (void)file, (void)forceBreakout; }
    // Asks before a delete: a sheet from the sender on the iPad frame, else an alert; `yes` runs on
    // confirmation.
    void showDeleteMessage(const std::string& message, const std::string& titleKey, std::function<void()> yes,
                           const ui::View::Ptr& sender);

    // --- Hand-over to the viewer and the player (MediaViewController+Player.cpp) -------------------

    void showViewer(const std::shared_ptr<File>& file);
    virtual void showViewer(const std::shared_ptr<File>& file, const FileList& files,
                            const std::shared_ptr<MediaContentViewController>& content);
    void playVideo(const std::shared_ptr<File>& file) { playVideo(file, nullptr, nullptr); }
    // The screen's videos (MediaPlayerLaunch) in the player; the item goes into the history.
    virtual void playVideo(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView,
                           const ui::View::Ptr& hostView);
    // The recently viewed list: the vault screens'.
    virtual void addMediaToHistory(const std::shared_ptr<File>& file) { (void)file; }
    // Viewer hooks (the vault screens answer sharing, deleting and the closing of the viewer).
    void viewerShouldPlayVideo(const std::shared_ptr<File>& file) override { viewerShouldPlayVideo(file, nullptr); }
    virtual void viewerShouldPlayVideo(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView);
    bool viewerCanShareFile(const std::shared_ptr<File>& file) override {
        (void)file;
        return true;
    }
    bool viewerCanDeleteFile(const std::shared_ptr<File>& file) override {
        (void)file;
        return true;
    }
    void viewerDidDeleteFile(const std::shared_ptr<File>& file) override { (void)file; }
    void viewerShouldClose() override {}
    void viewerWantsToShare(QNViewerViewController& viewer, const std::shared_ptr<ui::BarButtonItem>& button) override {
        (void)viewer, (void)button;
    }
    // Photo modal hooks: no player chrome while it closes; the movie viewer cleared when closed.
    void photoModalWillHide(QNPhotoModalViewController& modal) override;
    void photoModalDidHide(QNPhotoModalViewController& modal) override;
    bool photoModalShouldRotate(QNPhotoModalViewController& modal) override;
    // Destination picker hooks: the vault screens answer them.
    virtual bool folderSelected(const std::shared_ptr<fnd::Object>& picker, const std::shared_ptr<File>& folder) {
        (void)picker, (void)folder;
        return false;
    }
    virtual bool folderSelectionCancelled(const std::shared_ptr<fnd::Object>& picker) {
        (void)picker;
        return false;
    }

    // A tapped item; every concrete screen answers it.
    void selectedItem(const std::shared_ptr<File>& file) override { (void)file; }
    // Nothing in the base; the vault folder screen lists its disk usage.
    virtual void totalCellSelected(const ui::View::Ptr& cell) { (void)cell; }
    virtual void inLineEditViewControllerEditThumbnail(const ui::View::Ptr& thumbnailView,
                                                       const std::shared_ptr<File>& file) {
        (void)thumbnailView, (void)file;
    }

    // --- Search (MediaViewController+Search.cpp) ----------------------------------------------------

    // Posted (object none) when a search begins and when it has ended.
    static constexpr const char* kStartedSearchNotification = "kStartedSearchNotification";
    static constexpr const char* kEndedSearchNotification = "kEndedSearchNotification";
    // A results screen for one search, kept as searchResultsViewController; subclasses make their
    // own kind.
    virtual std::shared_ptr<MediaViewController> createSearchResultsViewController();
    // The global scope's title: "Global".
    virtual std::string globalSearchTitle() { return "Global"; }
    // The bar gives up the keyboard; the search stays.
    void hideSearchBarKeyboard();
    void searchControllerWillBeginSearch(SearchDisplayController& controller, bool animated) override;
    void searchControllerWillEndSearch(SearchDisplayController& controller, bool animated) override;
    void searchControllerDidEndSearch(SearchDisplayController& controller, bool animated) override;
    void searchControllerChangedSearchString(SearchDisplayController& controller, const std::string& text) override;
    void searchControllerChangedSearchScope(SearchDisplayController& controller, int scope) override;

    // --- Thumbnails ---------------------------------------------------------------------------------

    // The feeder of the items' thumbnails (made on first use); it runs while the screen is on view.
    MediaThumbnailFeeder& thumbnails();
    void doCellUpdate(const std::shared_ptr<File>& file);
    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file);
    // What a cell shows now; base: nothing (the vault screens answer a cached thumbnail).
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override {
        (void)file;
        return nullptr;
    }
    // After a grid cell's thumbnail check; base: nothing.
    virtual void populateFileData(const std::shared_ptr<File>& file) { (void)file; }

    // --- View style, content and saved state ---------------------------------------------------------

    // The style to show now: the stored one, or for automatic the one the counts call for.
    virtual int activeViewStyle();
    int viewStyle() const { return viewStyle_; }
    virtual void setViewStyle(int style);
    // The grid controller when there is one, else the list controller, else null.
    std::shared_ptr<MediaContentViewController> selectedViewController() const;
    void refreshView(bool animated);
    virtual void refreshView() { refreshView(false); }
    void teardownListViewController();
    void teardownCollectionViewController();
    virtual fnd::EdgeInsets mediaContentInset();
    virtual double mediaContentExtraHeaderHeight();
    virtual bool headerIsInitiallyCollapsed() { return false; }
    void updateContentInsetAnimated(bool animated);
    virtual std::shared_ptr<QNMediaControllerState> mediaControllerState();
    void restoreViewOptions();
    virtual void saveViewOptions();
    virtual void saveUIState() {}
    double currentUIPosition() const;
    void setCurrentUIPosition(double position) { restoreScrollPosition_ = position; }
    void checkRestoreScrollPosition();
    void sanitiseCurrentOffsetPositionAnimated(bool animated);

    // --- View life cycle and containers -----------------------------------------------------------

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidUnload() override;
    // The account is about to lock: modal screens close at once and every action sheet closes.
    virtual void resignedActive();
    void observeNotifications();
    void unobserveNotifications();
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override {
        (void)o;
        return true;
    }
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

    // --- Calls from the content controllers ------------------------------------------------------

    // Grid.
    void mediaContentSelectedFile(MediaContentViewController& content, const std::shared_ptr<File>& file,
                                  int index) override;
    void mediaContentSelectedFileLongPress(MediaContentViewController& content, const std::shared_ptr<File>& file,
                                           const ui::View::Ptr& callingView) override;
    gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController& content,
                                                 const std::shared_ptr<File>& file) override;
    void mediaContentWillUpdateFile(MediaContentViewController& content, const std::shared_ptr<File>& file) override;
    void mediaContentSelectedTotalCell(MediaContentViewController& content, const ui::View::Ptr& cell) override;
    void mediaContentWillBeginDragging(MediaContentViewController& content) override { (void)content; }
    void mediaContentDidException(MediaContentViewController& content, const std::string& exception,
                                  const std::string& context) override;
    // Both.
    ui::View::Ptr mediaContentFooterView() override;
    void mediaContentRefreshFooterView(const ui::View::Ptr& view) override;
    void mediaContentDidScroll(MediaContentViewController& content) override;
    void mediaContentFinishedScrolling(MediaContentViewController& content) override;
    // List.
    void taggedItem(const std::shared_ptr<File>& file) override { multiSelectedFile(file); }
    void fileListViewWasTouched() override;
    void fileListWillUpdateFile(const std::shared_ptr<File>& file) override;
    void fileListSelectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr& thumbnailView) override {
        selectedFileLongPress(file, thumbnailView);
    }
    void fileListSelectedTotalCell(const ui::View::Ptr& cell) override { totalCellSelected(cell); }
    std::optional<bool> fileListCanDeleteFile(const std::shared_ptr<File>& file, int index) override;
    std::optional<std::string> fileListTitleForDeleteAction(const std::shared_ptr<File>& file, int index) override;
    std::optional<bool> fileListDidDeleteFile(const std::shared_ptr<File>& file, int index) override;

    // --- Plain properties ------------------------------------------------------------------------------

    const std::shared_ptr<File>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<File> folder) { folder_ = std::move(folder); }
    const std::shared_ptr<SegmentedViewHeaderControl>& mediaFilterSegmentedControl() const {
        return mediaFilterSegmentedControl_;
    }
    void setMediaFilterSegmentedControl(std::shared_ptr<SegmentedViewHeaderControl> control) {
        mediaFilterSegmentedControl_ = std::move(control);
    }
    // The root view (loads the view).
    std::shared_ptr<MediaView> mediaView();
    const std::shared_ptr<FileListViewController>& listViewController() const { return listViewController_; }
    const std::shared_ptr<CollectionViewController>& collectionViewController() const {
        return collectionViewController_;
    }
    const ui::View::Ptr& messageView() const { return messageView_; }
    const std::shared_ptr<LoadingMessageView>& loadingView() const { return loadingView_; }
    bool loadedData() const { return loadedData_; }
    bool needsReload() const { return needsReload_; }
    void setNeedsReload(bool needs) { needsReload_ = needs; }
    bool reloadDataOnAppear() const { return reloadDataOnAppear_; }
    void setReloadDataOnAppear(bool reload) { reloadDataOnAppear_ = reload; }
    void setRequiresConnection(bool on) { requiresConnection_ = on; }
    bool hadConnectionLastCheck() const { return hadConnectionLastCheck_; }
    double restoreScrollPosition() const { return restoreScrollPosition_; }
    bool isImporting() const { return isImporting_; }
    void setIsImporting(bool importing) { isImporting_ = importing; }
    bool viewHasAppeared() const { return viewHasAppeared_; }
    bool viewIsAppeared() const { return viewIsAppeared_; }
    void setInPopOver(bool in) { inPopOver_ = in; }
    // The hosting segmented container, which hands itself over while the screen shows in it.
    std::shared_ptr<SegmentedViewController> segmentedViewController() const { return segmentedViewController_.lock(); }
    void setSegmentedViewController(std::weak_ptr<SegmentedViewController> c) override {
        segmentedViewController_ = std::move(c);
    }
    std::shared_ptr<MediaViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MediaViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<SearchDisplayController>& searchDisplayController() const { return searchDisplayController_; }
    void setSearchDisplayController(std::shared_ptr<SearchDisplayController> c) { searchDisplayController_ = std::move(c); }
    const std::shared_ptr<MediaViewController>& searchResultsViewController() const {
        return searchResultsViewController_;
    }
    void setSearchResultsViewController(std::shared_ptr<MediaViewController> c) {
        searchResultsViewController_ = std::move(c);
    }
    bool orderViewHidden() const { return orderViewHidden_; }
    virtual void setOrderViewHidden(bool hidden) { orderViewHidden_ = hidden; }
    const std::shared_ptr<HXActionSheet>& currentActionSheet() const { return currentActionSheet_; }
    void setCurrentActionSheet(std::shared_ptr<HXActionSheet> sheet) { currentActionSheet_ = std::move(sheet); }
    bool actionSheetIsFileContext() const { return actionSheetIsFileContext_; }
    const std::shared_ptr<ui::NavigationController>& popoverNavigationController() const {
        return popoverNavigationController_;
    }
    void setPopoverNavigationController(std::shared_ptr<ui::NavigationController> c) {
        popoverNavigationController_ = std::move(c);
    }
    bool queuedHelpButton() const { return queuedHelpButton_; }
    const std::shared_ptr<ui::ViewController>& photoModalViewController() const { return photoModalViewController_; }

protected:
    void loadView() override;
    // Changes the style shown without saving it to the account.
    void storeViewStyle(int style) { viewStyle_ = style; }
    // The list content controller, for subclasses that build their own.
    void setListViewController(std::shared_ptr<FileListViewController> c) { listViewController_ = std::move(c); }

private:
    void loadDataThread();
    void finishedLoadingDataOnMain();
    void showContentViews(bool show);
    // Height of the hosting segmented container's header, and how far its notch hangs below it;
    // 0 outside one.
    double segmentedHeaderHeight() const;
    double segmentedNotchDepth() const;
    // The bars of a platform or layered navigation controller.
    static std::shared_ptr<ui::NavigationBar> navigationBarOf(const ui::ViewController::Ptr& controller);
    static std::shared_ptr<ui::Toolbar> toolbarOf(const ui::ViewController::Ptr& controller);
    static void setToolbarHiddenOf(const ui::ViewController::Ptr& controller, bool hidden);

    MediaViewCapabilities capabilities_;
    std::shared_ptr<File> folder_;
    MediaListing listing_{[this] { return fileStore(); }};
    std::shared_ptr<SegmentedViewHeaderControl> mediaFilterSegmentedControl_;
    int viewStyle_ = ViewStyleGrid;
    std::shared_ptr<MediaView> mediaView_;
    std::shared_ptr<FileListViewController> listViewController_;
    std::shared_ptr<CollectionViewController> collectionViewController_;
    ui::View::Ptr messageView_;
    std::shared_ptr<LoadingMessageView> loadingView_;
    std::atomic<bool> isLoading_{false};
    bool loadedData_ = false;
    bool needsReload_ = false;
    // A reload asked for while a load ran; it runs when that load has finished.
    std::atomic<bool> reloadAfterLoad_{false};
    // Whether the running load has begun to read the folder.
    std::atomic<bool> readingFolder_{false};
    bool reloadDataOnAppear_ = false;
    bool preventLoading_ = false; // under monitor_
    std::atomic<bool> deferedLoadPending_{false};
    std::atomic<bool> requiresConnection_{true};
    bool hadConnectionLastCheck_ = false;
    std::mutex dataLoadLock_;
    std::mutex loadingMessageLock_;
    double restoreScrollPosition_ = 0;
    std::shared_ptr<MediaThumbnailFeeder> thumbnails_;
    bool isImporting_ = false;
    bool viewHasAppeared_ = false;
    bool viewIsAppeared_ = false;
    bool inPopOver_ = false;
    std::weak_ptr<SegmentedViewController> segmentedViewController_;
    std::weak_ptr<MediaViewControllerDelegate> delegate_;
    std::shared_ptr<SearchDisplayController> searchDisplayController_;
    std::shared_ptr<MediaViewController> searchResultsViewController_;
    bool orderViewHidden_ = false;
    MediaSelection selection_;
    MediaToolbar toolbar_;
    std::shared_ptr<HXActionSheet> currentActionSheet_;
    bool actionSheetIsFileContext_ = false;
    std::shared_ptr<ui::NavigationController> popoverNavigationController_;
    ui::View::Ptr popOverSource_;
    bool queuedHelpButton_ = false;
    std::shared_ptr<ui::ViewController> photoModalViewController_;

    std::shared_ptr<SortOptionsViewController> sortOptionsViewController_;

    mutable std::recursive_mutex monitor_;
    bool observing_ = false;
};
