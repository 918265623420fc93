#include "Classes/Import/Browser/BrowserEditOverlayView.h"

#include "Platform/UIKit/Touch.h"

FND_DEFINE_CLASS(BrowserEditOverlayView, "BrowserEditOverlayView", ui::View, c) {}

BrowserEditOverlayView::BrowserEditOverlayView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::rgb8(0, 0, 0, 0.5));
}

void BrowserEditOverlayView::showDataView(const ui::View::Ptr& view) {
    hideDataView();
    if (!view) return;
    view->setFrame(bounds());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    addSubview(view);
}

void BrowserEditOverlayView::hideDataView() {
    const auto children = subviews();
    for (const auto& child : children) child->removeFromSuperview();
}

ui::View::Ptr BrowserEditOverlayView::hitTest(ui::Point point, const ui::Event* event) {
    auto hit = ui::View::hitTest(point, event);
    if (hit && touchAction_) touchAction_();
    return hit;
}

void BrowserEditOverlayView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    for (const auto& touch : touches)
        if (touch->view().get() == this && selectedAction_) {
            selectedAction_();
            return;
        }
    ui::View::touchesEnded(touches, event);
}
