#include "External/libraries/HXUI/HXNavigationController.h"

#include "External/libraries/Core/DeviceType.h"

FND_DEFINE_CLASS(HXNavigationController, "HXNavigationController", ui::NavigationController, c) {
    c.factory();
    c.setter("setAllowedOrientations:", &HXNavigationController::setAllowedOrientations);
}

std::shared_ptr<HXNavigationController> HXNavigationController::withRootViewController(
    const std::shared_ptr<ui::ViewController>& root) {
    auto nav = std::make_shared<HXNavigationController>();
    if (root) nav->setViewControllers({root});
    return nav;
}

unsigned HXNavigationController::supportedInterfaceOrientations() const {
    if (allowedOrientations_ != 0) return allowedOrientations_;
    return DeviceType::isiPadUI() ? ui::InterfaceOrientationMaskAll
                                  : ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
}
