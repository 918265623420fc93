#include "Classes/Viewer/SystemTray.h"

FND_DEFINE_CLASS(SystemTray, "SystemTray", ui::View, c) {}

SystemTray::SystemTray(gfx::Rect frame) : ui::View(frame) {}

SystemTray::~SystemTray() { unattachFromView(); }

void SystemTray::attachToView(const std::shared_ptr<ui::View>& view) {
    unattachFromView();
    if (!view) return;
    if (!pan_) pan_ = std::make_shared<ui::PanGestureRecognizer>();
    view->addGestureRecognizer(pan_);
    attachedView_ = view;
}

void SystemTray::unattachFromView() {
    if (auto view = attachedView_.lock(); view && pan_) view->removeGestureRecognizer(pan_);
    attachedView_.reset();
}
