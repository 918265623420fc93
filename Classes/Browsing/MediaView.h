#pragma once
// The root view of every browsing screen: a background, the current content controller's view, a
// header (a filter bar or similar) laid over the top of the content, and over them all the black
// strip behind the status bar (iPhone layout). On the iPhone layout the header waits while a
// search bar above the content scrolls away, then moves up with the content and fades; it can
// also be hidden above the view or collapsed to no height. A loading or empty screen shows
// neither its content nor its header.
//
// The position and transparency rules are plain functions (headerY, headerAlpha) so that they can
// be checked without a screen.
//
// Main thread only.

#include "Platform/Foundation/Geometry.h"
#include "Platform/UIKit/View.h"

#include <memory>

class BackgroundView;

class MediaView : public ui::View {
    FND_OBJECT()
public:
    explicit MediaView(gfx::Rect frame = {});
    ~MediaView() override;

    // --- The rules ---------------------------------------------------------------------------------

    // Where a header of height h sits for a content scrolled to offsetY: its rest position
    // (insetTop, or -h when hidden), moved up one point per point scrolled beyond the search bar
    // when it follows the content, and never more than 2h above the view.
    static double headerY(double h, bool hidden, double insetTop, double parentInsetTop, bool hideOnScroll,
                          double offsetY);
    // The header's opacity: 0 while loading, 0 while empty (unless kept), 1 when it does not fade,
    // else how far the content has moved back down over it; capped at 1.
    static double headerAlpha(bool loading, bool empty, bool keepOnEmpty, bool hideOnScroll, bool noAlphaAdjust,
                              double h, double insetTop, double parentInsetTop, double offsetY);

    // --- Views -------------------------------------------------------------------------------------

    const std::shared_ptr<BackgroundView>& backgroundView() const { return backgroundView_; }
    const ui::View::Ptr& statusBarBackgroundColorView() const { return statusBarBackgroundColorView_; }
    void setStatusBarBackgroundColorView(ui::View::Ptr view) { statusBarBackgroundColorView_ = std::move(view); }
    ui::View::Ptr contentControllerView() const { return contentControllerView_.lock(); }
    void setContentControllerView(const ui::View::Ptr& view) { contentControllerView_ = view; }
    const ui::View::Ptr& headerView() const { return headerView_; }
    void setHeaderView(ui::View::Ptr view) { headerView_ = std::move(view); }

    // --- Header state ----------------------------------------------------------------------------

    double headerInsetTop() const { return headerInsetTop_; }
    void setHeaderInsetTop(double top) { headerInsetTop_ = top; }
    double parentInsetTop() const { return parentInsetTop_; }
    void setParentInsetTop(double top) { parentInsetTop_ = top; }
    bool headerHidden() const { return headerHidden_; }
    // Stores the flag without laying the header out.
    void setHeaderHidden(bool hidden) { headerHidden_ = hidden; }
    void setHeaderHidden(bool hidden, bool animated) { setHeaderHidden(hidden, animated, false); }
    // Over 0.3 s when animated. `shrink` with `hidden` collapses the header to height 0 where it
    // stands instead of moving it away.
    void setHeaderHidden(bool hidden, bool animated, bool shrink);
    bool hideHeaderOnScroll() const { return hideHeaderOnScroll_; }
    void setHideHeaderOnScroll(bool on) { hideHeaderOnScroll_ = on; }
    bool disableHeaderAlphaAdjust() const { return disableHeaderAlphaAdjust_; }
    void setDisableHeaderAlphaAdjust(bool on) { disableHeaderAlphaAdjust_ = on; }
    bool disableStatusBarView() const { return disableStatusBarView_; }
    void setDisableStatusBarView(bool on) { disableStatusBarView_ = on; }
    bool disableHideHeaderOnEmpty() const { return disableHideHeaderOnEmpty_; }
    void setDisableHideHeaderOnEmpty(bool on) { disableHideHeaderOnEmpty_ = on; }
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    bool isEmpty() const { return isEmpty_; }
    void setIsEmpty(bool empty);
    fnd::Point contentScrollOffset() const { return contentScrollOffset_; }
    void setContentScrollOffset(fnd::Point offset) { contentScrollOffset_ = offset; }

    // --- Layout ------------------------------------------------------------------------------------

    void layoutHeader(bool scrolling);
    // The content moved: the header follows it and fades.
    void contentScrollUpdated(fnd::Point offset);
    void updateHeaderAlpha();
    // Capped at 1; set only when it changes.
    void setHeaderAlpha(double alpha);

protected:
    void layoutSubviews() override;

private:
    void showContent(bool show);
    void keepStatusStripInFront();

    std::shared_ptr<BackgroundView> backgroundView_;
    ui::View::Ptr statusBarBackgroundColorView_;
    std::weak_ptr<ui::View> contentControllerView_;
    ui::View::Ptr headerView_;
    double headerInsetTop_ = 0;
    double parentInsetTop_ = 0;
    bool headerHidden_ = false;
    bool hideHeaderOnScroll_ = true;
    bool disableHeaderAlphaAdjust_ = false;
    bool disableStatusBarView_ = false;
    bool disableHideHeaderOnEmpty_ = false;
    bool isLoading_ = false;
    bool isEmpty_ = false;
    fnd::Point contentScrollOffset_;
    bool ignoreHeaderLayout_ = false;
};
