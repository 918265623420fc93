#include "Classes/LayeredNavigationController/QNBaseViewController.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(QNBaseViewController, "QNBaseViewController", ui::ViewController, c) {}

namespace {

constexpr unsigned kFlexibleSize = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;

} // namespace

QNBaseViewController::QNBaseViewController() {
    setWantsFullScreenLayout(true);
}

QNBaseViewController::~QNBaseViewController() = default;

// Forwarding ----------------------------------------------------------------------------------------

bool QNBaseViewController::controllerHandlesViewEvents(const ui::ViewController& controller) {
    if (DeviceType::is6OrHigher()) return !controller.shouldAutomaticallyForwardAppearanceMethods();
    return !controller.automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers();
}

void QNBaseViewController::send(const ui::ViewController::Ptr& controller, Event event, bool animated) {
    if (!controller) return;
    // Each change happens once: a controller already on its way (or there) ignores the event.
    switch (event) {
    case Event::WillAppear:
        controller->beginAppearanceTransition(true, animated);
        break;
    case Event::WillDisappear:
        controller->beginAppearanceTransition(false, animated);
        break;
    case Event::DidAppear:
        if (controller->appearance() == Appearance::Appearing) controller->endAppearanceTransition();
        break;
    case Event::DidDisappear:
        if (controller->appearance() == Appearance::Disappearing) controller->endAppearanceTransition();
        break;
    }
    if (controllerHandlesViewEvents(*controller)) return;
    const bool appearing = event == Event::WillAppear || event == Event::DidAppear;
    const auto children = controller->childViewControllers();
    for (const auto& child : children) {
        // A child never laid out takes its parent's size before it shows.
        if (appearing && child->view()->bounds().width() == 0) child->view()->setFrame(controller->view()->bounds());
        send(child, event, animated);
    }
}

void QNBaseViewController::sendViewWillAppear(const ui::ViewController::Ptr& controller, bool animated) {
    send(controller, Event::WillAppear, animated);
}

void QNBaseViewController::sendViewDidAppear(const ui::ViewController::Ptr& controller, bool animated) {
    send(controller, Event::DidAppear, animated);
}

void QNBaseViewController::sendViewWillDisappear(const ui::ViewController::Ptr& controller, bool animated) {
    send(controller, Event::WillDisappear, animated);
}

void QNBaseViewController::sendViewDidDisappear(const ui::ViewController::Ptr& controller, bool animated) {
    send(controller, Event::DidDisappear, animated);
}

// Appearance ----------------------------------------------------------------------------------------

void QNBaseViewController::viewWillAppear(bool animated) {
    auto container = view();
    if (!backgroundImageView_) {
        backgroundImageView_ = std::make_shared<ui::ImageView>(container->bounds());
        backgroundImageView_->setImage(gfx::Image::named(kBackgroundImageName));
        backgroundImageView_->setUserInteractionEnabled(true);
        backgroundImageView_->setAutoresizingMask(kFlexibleSize);
        container->addSubview(backgroundImageView_);
    }
    ui::ViewController::viewWillAppear(animated);
    const auto children = childViewControllers();
    for (const auto& child : children) {
        child->view()->setFrame(container->bounds());
        sendViewWillAppear(child, animated);
    }
}

void QNBaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    const auto children = childViewControllers();
    for (const auto& child : children) sendViewDidAppear(child, animated);
}

void QNBaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    const auto children = childViewControllers();
    for (const auto& child : children) sendViewWillDisappear(child, animated);
}

void QNBaseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    const auto children = childViewControllers();
    for (const auto& child : children) sendViewDidDisappear(child, animated);
}

// Layers --------------------------------------------------------------------------------------------

void QNBaseViewController::addViewController(const ui::ViewController::Ptr& controller) {
    if (!controller) return;
    auto container = view();
    controller->view()->setFrame(container->bounds());
    controller->view()->setAutoresizingMask(kFlexibleSize);
    sendViewWillAppear(controller, false);
    container->addSubview(controller->view());
    addChildViewController(controller);
    sendViewDidAppear(controller, false);
}

void QNBaseViewController::removeViewController(const ui::ViewController::Ptr& controller) {
    if (!controller) return;
    auto keep = controller;
    sendViewWillDisappear(controller, false);
    controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
    sendViewDidDisappear(controller, false);
}

void QNBaseViewController::presentTransparentModalViewController(const ui::ViewController::Ptr& controller) {
    if (!controller) return;
    auto container = view();
    transparentModalViewController_ = controller;
    controller->view()->setAutoresizingMask(kFlexibleSize);
    controller->view()->setFrame(container->bounds());
    sendViewWillAppear(controller, false);
    addChildViewController(controller);
    container->addSubview(controller->view());
    sendViewDidAppear(controller, false);
}

void QNBaseViewController::dismissTransparentModalViewController() {
    if (!transparentModalViewController_) return;
    auto modal = std::move(transparentModalViewController_);
    transparentModalViewController_.reset();
    sendViewWillDisappear(modal, false);
    modal->removeFromParentViewController();
    modal->view()->removeFromSuperview();
    sendViewDidDisappear(modal, false);
}

void QNBaseViewController::resetBackground() {
    if (!backgroundImageView_) return;
    view()->insertSubviewAtIndex(backgroundImageView_, 0);
}

// Orientation ---------------------------------------------------------------------------------------

bool QNBaseViewController::automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers() const {
    if (!DeviceType::is6OrHigher()) return false;
    return ui::ViewController::automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers();
}

unsigned QNBaseViewController::supportedInterfaceOrientations() const {
    if (auto modal = presentedViewController(); modal && DeviceType::is6OrHigher())
        return modal->supportedInterfaceOrientations();
    if (!childViewControllers().empty()) return childViewControllers().back()->supportedInterfaceOrientations();
    return ui::InterfaceOrientationMaskAll;
}

std::optional<bool> QNBaseViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    return (supportedInterfaceOrientations() & (1u << static_cast<unsigned>(o))) != 0;
}

bool QNBaseViewController::shouldAutorotate() const {
    if (auto modal = presentedViewController()) return modal->shouldAutorotate();
    return checkChildrenCantRotate(*this);
}

bool QNBaseViewController::checkChildrenCantRotate(const ui::ViewController& controller) {
    for (const auto& child : controller.childViewControllers())
        if (!child->shouldAutorotate() || !checkChildrenCantRotate(*child)) return false;
    return true;
}

void QNBaseViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(o, duration);
    if (DeviceType::is6OrHigher()) return;
    for (const auto& child : childViewControllers()) child->willRotateToInterfaceOrientation(o, duration);
}

void QNBaseViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
    ui::ViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    if (DeviceType::is6OrHigher()) return;
    for (const auto& child : childViewControllers()) child->willAnimateRotationToInterfaceOrientation(o, duration);
}

void QNBaseViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    ui::ViewController::didRotateFromInterfaceOrientation(from);
    if (DeviceType::is6OrHigher()) return;
    for (const auto& child : childViewControllers()) child->didRotateFromInterfaceOrientation(from);
}
