#pragma once
// The base of the viewer's zoomable pages: a double tap zooms in to 2× about the tap or back out
// to 1×, and a zoomed page flung well past its left or right edge asks the slide show to page to
// the neighbour. Touches are reported to the slide show, which owns the page.
//
// Its own scroll-view delegate; subclasses extend the delegate operations. Main thread only.

#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/ScrollView.h"

#include <memory>
#include <optional>
#include <string>

class LargeScrollImage;

// What a page tells the slide show that owns it; sent without asking.
class ZoomScrollViewDelegate {
public:
    virtual ~ZoomScrollViewDelegate() = default;
    virtual void zoomScrollViewTouchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void zoomScrollViewTouchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
        (void)touches;
        (void)event;
    }
    virtual void zoomScrollViewDidZoom(double scale) { (void)scale; }
    virtual void zoomScrollViewExitToLeft() {}
    virtual void zoomScrollViewExitToRight() {}
    // The file to decode at high resolution for the page's picture, or none.
    virtual std::optional<std::string> scrollImageViewHiResImagePath(LargeScrollImage& view) {
        (void)view;
        return std::nullopt;
    }
};

class ZoomScrollView : public ui::ScrollView, public ui::ScrollViewDelegate {
    FND_OBJECT()
public:
    // How far, in points, a zoomed page must be pulled past an edge to hand over to a neighbour.
    static constexpr double kExitDistance = 95;

    static std::shared_ptr<ZoomScrollView> make(ui::Rect frame = {});
    explicit ZoomScrollView(ui::Rect frame = {});
    ~ZoomScrollView() override;

    double lastScale() const { return lastScale_; }
    void setLastScale(double scale) { lastScale_ = scale; }
    double compondedScale() const { return compondedScale_; }
    void setCompondedScale(double scale) { compondedScale_ = scale; }
    std::shared_ptr<ZoomScrollViewDelegate> slideShowDelegate() const { return slideShowDelegate_.lock(); }
    void setSlideShowDelegate(std::weak_ptr<ZoomScrollViewDelegate> d) { slideShowDelegate_ = std::move(d); }
    bool zoomingAnimated() const { return zoomingAnimated_; }
    void setZoomingAnimated(bool on) { zoomingAnimated_ = on; }
    bool isNudging() const { return nudging_; }

    // A rectangle of the zooming view's space that fills the view at `scale` about `center`.
    ui::Rect zoomRectForScale(double scale, ui::Point center) const;
    // A small zoom step and back, to make the scroll view settle its content again.
    void nudgeZoom();
    virtual void zoomOutAnimated(bool animated);
    void zoomOutView(const ui::View::Ptr& view, bool animated);
    void zoomInView(const ui::View::Ptr& view, const ui::TouchSet& touches);
    bool exitZoomToLeft();
    bool exitZoomToRight();

    void scrollViewDidEndZooming(ui::ScrollView& scrollView, const ui::View::Ptr& view, double scale) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    // Makes the view its own scroll-view delegate; the factories call it once the view is shared.
    void becomeOwnDelegate();

private:
    double lastScale_ = 1;
    double compondedScale_ = 1;
    std::weak_ptr<ZoomScrollViewDelegate> slideShowDelegate_;
    bool zoomingAnimated_ = false;
    bool nudging_ = false;
};
