#pragma once
// How a browsing screen shows its items: the view style (grid, list or automatic) and the content
// controller built for it (a GridCollectionViewController or a FileListViewController, one at a
// time), the content's inset under the bars and headers, the scroll position kept for the saved
// navigation, and the account's stored sort and view choices read and written back. The screen owns
// the part; what a kind of screen shows differently stays the screen's hooks (activeViewStyle,
// setViewStyle, refreshView, mediaControllerState), and what it only sets (a fixed inset, a
// collapsed header, choices kept out of the account) it sets here once from its constructor.
//
// Also where the screen stands on view: appeared at least once, on view now, shown in a popover.
//
// Main thread only.

#include "Classes/Browsing/MediaScreenPart.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>

class CollectionViewController;
class File;
class FileListViewController;
class MediaContentViewController;
class MediaViewController;

class MediaPresentation : public MediaScreenPart<MediaPresentation> {
public:
    using MediaScreenPart::MediaScreenPart;

    // --- View style and the content controller ---

    // The style chosen (MediaViewController::ViewStyle); the screen's activeViewStyle turns
    // automatic into grid or list.
    int viewStyle() const { return viewStyle_; }
    // Changes the style without showing or saving it.
    void storeViewStyle(int style) { viewStyle_ = style; }
    // The grid controller when there is one, else the list controller, else null.
    std::shared_ptr<MediaContentViewController> selectedViewController() const;
    const std::shared_ptr<FileListViewController>& listViewController() const { return list_; }
    const std::shared_ptr<CollectionViewController>& collectionViewController() const { return grid_; }
    // The list, for screens that build their own.
    void setListViewController(std::shared_ptr<FileListViewController> c) { list_ = std::move(c); }
    // Shows the items (the filtered ones, else all) in the controller of the active style, made on
    // first use; switching style keeps the first visible item in sight. The loading and empty
    // views stay in front.
    void refresh(bool animated);
    // Both controllers torn down, and the content built afresh.
    void rebuild();
    // Shows or hides the content controllers' views (under an empty item).
    void showContentViews(bool show);
    // The controllers' views go; the controllers are let go without being torn down (the screen's
    // view was unloaded).
    void forgetContentControllers();
    // An item's cell in the active controller, redrawn or found.
    void updatedFile(const std::shared_ptr<File>& file);
    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) const;

    // --- Inset ---

    // The content's inset: below the translucent or layered navigation bar, the segmented
    // container's header and the header view, above the iPhone's toolbar; or the screen's fixed
    // inset when it set one.
    fnd::EdgeInsets contentInset();
    void setFixedContentInset(std::function<fnd::EdgeInsets()> inset) { fixedInset_ = std::move(inset); }
    // How much further the content starts while its header view is collapsed into it.
    double extraHeaderHeight();
    void setHeaderInitiallyCollapsed(bool collapsed) { headerInitiallyCollapsed_ = collapsed; }
    void updateContentInset(bool animated);

    // --- The account's stored choices and the scroll position ---

    // Sort mode, order and view style from the account's stored state (a screen without a grid
    // shows its list for a stored grid).
    void restoreViewOptions();
    // Writes them back, unless the screen keeps its choices out of the account (search results).
    void saveViewOptions();
    void setKeepsViewOptions(bool keeps) { keepsViewOptions_ = keeps; }
    // The active controller's scroll position.
    double currentUIPosition() const;
    // A position to scroll to once the items have loaded (the saved navigation).
    double restoreScrollPosition() const { return restoreScrollPosition_; }
    void setRestoreScrollPosition(double position) { restoreScrollPosition_ = position; }
    void checkRestoreScrollPosition();
    // A header left half collapsed snaps open or shut.
    void sanitiseCurrentOffset(bool animated);

    // --- Where the screen stands ---

    bool viewHasAppeared() const { return viewHasAppeared_; }
    bool viewIsAppeared() const { return viewIsAppeared_; }
    void setAppeared(bool appeared) {
        viewIsAppeared_ = appeared;
        viewHasAppeared_ = viewHasAppeared_ || appeared;
    }
    bool inPopOver() const { return inPopOver_; }
    void setInPopOver(bool in) { inPopOver_ = in; }

private:
    void teardownList();
    void teardownGrid();

    int viewStyle_ = 0;
    std::shared_ptr<FileListViewController> list_;
    std::shared_ptr<CollectionViewController> grid_;
    std::function<fnd::EdgeInsets()> fixedInset_;
    bool headerInitiallyCollapsed_ = false;
    bool keepsViewOptions_ = true;
    double restoreScrollPosition_ = 0;
    bool viewHasAppeared_ = false;
    bool viewIsAppeared_ = false;
    bool inPopOver_ = false;
};
