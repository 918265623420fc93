#pragma once
// A scroll view: a window onto content larger than itself. The content offset is the origin of
// its bounds; the content size and the inset around the content bound how far it scrolls. A
// finger drags the content (its own pan recogniser); on release the content decelerates on
// fnd::Clock, settles on a page when paging, and springs back when it was pulled past an edge
// (bounces). Two fingers zoom the view the delegate names for zooming, between the minimum and
// maximum scale (its own pinch recogniser).
//
// The delegate hears, in this order for a drag: will begin dragging, did scroll (for every
// change of the offset), will end dragging (with the velocity in points per millisecond and a
// target offset it may rewrite), did end dragging (with whether deceleration follows), then will
// begin decelerating, did scroll..., did end decelerating. A programmatic animated scroll ends
// with did end scrolling animation; a zoom sends did zoom as it changes and did end zooming once
// settled.
//
// Main thread only.

#include "Platform/UIKit/View.h"

#include <memory>

namespace fnd {
class Timer;
}

namespace ui {

class GestureRecognizer;
class GestureRecognizerDelegate;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

// Every operation is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // velocity in points per millisecond; the target offset may be changed.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity,
                                           Point& targetContentOffset) {
        (void)scrollView;
        (void)velocity;
        (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) {
        (void)scrollView;
        (void)decelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
    virtual View::Ptr viewForZoomingInScrollView(ScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, const View::Ptr& view, double scale) {
        (void)scrollView;
        (void)view;
        (void)scale;
    }
};

enum class ScrollViewIndicatorStyle { Default = 0, Black = 1, White = 2 };

inline constexpr double ScrollViewDecelerationRateNormal = 0.998;
inline constexpr double ScrollViewDecelerationRateFast = 0.99;

class ScrollView : public View {
    FND_OBJECT()
public:
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset moves there over 0.3 s, then did end scrolling animation.
    void setContentOffset(Point offset, bool animated);
    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(gfx::EdgeInsets inset);
    gfx::EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(gfx::EdgeInsets inset) { indicatorInsets_ = inset; }
    // Scrolls as little as needed to show the rectangle (content space).
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
    bool canCancelContentTouches() const;
    void setCanCancelContentTouches(bool on);
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontalIndicator_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVerticalIndicator_ = on; }
    ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style);
    // Shows the indicators for a moment.
    void flashScrollIndicators();

    // Zoom.
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);
    // Zooms so that the rectangle (in the zooming view's space) fills the bounds as far as the
    // scale limits allow, centred.
    void zoomToRect(const Rect& rect, bool animated);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }

    // State.
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return zoomBouncing_; }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

    // The range of offsets the content rests in.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // For the recognisers.
    void fingersDown();
    void fingersUp();

protected:
    void layoutSubviews() override;
    // Called after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetChanged() {}

private:
    struct Motion;
    void panned();
    void pinched();
    void endDrag();
    void startMotion(Point to, double scale, int kind);
    void stopMotion();
    void tick();
    void applyZoom(double scale, Point offset);
    View::Ptr zoomView();
    Point clampOffset(Point offset) const;
    Point pageTarget(Point from, Point velocity) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void updateIndicators();
    void setIndicatorsShown(bool shown);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::shared_ptr<GestureRecognizerDelegate> recognizerDelegate_;
    View::Ptr horizontalIndicator_;
    View::Ptr verticalIndicator_;
    std::shared_ptr<fnd::Timer> timer_;
    std::unique_ptr<Motion> motion_;

    Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    double decelerationRate_ = ScrollViewDecelerationRateNormal;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;

    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool bouncesZoom_ = true;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    bool zoomBouncing_ = false;

    // Drag state.
    Point dragStart_;
    int lockedAxis_ = 0; // 0 none, 1 horizontal, 2 vertical
    // Pinch state.
    double pinchStartScale_ = 1;
    Point pinchAnchor_; // in the zooming view's own space
};

} // namespace ui
