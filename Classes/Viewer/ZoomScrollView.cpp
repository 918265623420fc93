#include "Classes/Viewer/ZoomScrollView.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/Touch.h"

FND_DEFINE_CLASS(ZoomScrollView, "ZoomScrollView", ui::ScrollView, c) { (void)c; }

std::shared_ptr<ZoomScrollView> ZoomScrollView::make(ui::Rect frame) {
    auto view = std::make_shared<ZoomScrollView>(frame);
    view->becomeOwnDelegate();
    return view;
}

ZoomScrollView::ZoomScrollView(ui::Rect frame) : ui::ScrollView(frame) {}

ZoomScrollView::~ZoomScrollView() {
    slideShowDelegate_.reset();
}

void ZoomScrollView::becomeOwnDelegate() {
    setDelegate(weakSelf<ZoomScrollView>());
}

ui::Rect ZoomScrollView::zoomRectForScale(double scale, ui::Point center) const {
    ui::Rect f = frame();
    double w = f.width() / scale, h = f.height() / scale;
    return ui::Rect(center.x - w / 2, center.y - h / 2, w, h);
}

void ZoomScrollView::nudgeZoom() {
    nudging_ = true;
    setZoomScale(1.01, false);
    setZoomScale(1.0, true);
    nudging_ = false;
}

void ZoomScrollView::zoomOutAnimated(bool animated) {
    zoomingAnimated_ = true;
    setZoomScale(1.0, animated);
}

void ZoomScrollView::zoomOutView(const ui::View::Ptr& view, bool animated) {
    (void)view;
    zoomingAnimated_ = true;
    setZoomScale(1.0, animated);
}

void ZoomScrollView::zoomInView(const ui::View::Ptr& view, const ui::TouchSet& touches) {
    if (!view || touches.empty()) return;
    ui::Point centre = touches.front()->locationInView(view.get());
    zoomingAnimated_ = true;
    zoomToRect(zoomRectForScale(2.0, centre), true);
}

bool ZoomScrollView::exitZoomToLeft() {
    auto owner = superview();
    if (!owner) return false;
    return contentSize().width > owner->frame().width() && contentOffset().x <= -kExitDistance;
}

bool ZoomScrollView::exitZoomToRight() {
    auto owner = superview();
    if (!owner) return false;
    double ownerWidth = owner->frame().width();
    double right = contentInset().right;
    return contentSize().width + right > ownerWidth &&
           contentSize().width + right - contentOffset().x - ownerWidth < -kExitDistance;
}

void ZoomScrollView::scrollViewDidEndZooming(ui::ScrollView& scrollView, const ui::View::Ptr& view, double scale) {
    (void)view;
    (void)scale;
    lastScale_ = scrollView.zoomScale();
}

void ZoomScrollView::scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) {
    if (scrollView.zoomScale() <= 1.0) return;
    auto d = slideShowDelegate();
    if (!d) return;
    if (exitZoomToLeft())
        d->zoomScrollViewExitToLeft();
    else if (exitZoomToRight())
        d->zoomScrollViewExitToRight();
}

void ZoomScrollView::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    if (!touches.empty() && touches.back()->tapCount() == 2 && event) {
        auto zoom = viewForZoomingInScrollView(*this);
        if (zoom && event->touchesForView(zoom.get()).size() == 1) {
            if (lastScale_ != 1.0)
                zoomOutView(zoom, true);
            else
                zoomInView(zoom, touches);
        }
    }
    if (auto d = slideShowDelegate()) d->zoomScrollViewTouchesBegan(touches, event);
    ui::ScrollView::touchesBegan(touches, event);
}

void ZoomScrollView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    if (auto d = slideShowDelegate()) d->zoomScrollViewTouchesEnded(touches, event);
}
