#include "External/libraries/HXUI/ApplicationTabBarController.h"

#include "Platform/Foundation/UserDefaults.h"

FND_DEFINE_CLASS(ApplicationTabBarController, "ApplicationTabBarController", ui::TabBarController, c) {
    c.factory(&ApplicationTabBarController::make);
}

using ui::Rect;

ApplicationTabBarController::ApplicationTabBarController() = default;

ApplicationTabBarController::~ApplicationTabBarController() = default;

ApplicationTabBarController::Ptr ApplicationTabBarController::make() {
    auto controller = std::make_shared<ApplicationTabBarController>();
    controller->setDelegate(std::static_pointer_cast<ui::TabBarControllerDelegate>(controller));
    return controller;
}

void ApplicationTabBarController::loadView() {
    ui::TabBarController::loadView();
    if (customTabBarView_) view()->addSubview(customTabBarView_);
}

void ApplicationTabBarController::setCustomTabBarView(ui::View::Ptr bar) {
    if (customTabBarView_ && customTabBarView_ != bar) customTabBarView_->removeFromSuperview();
    customTabBarView_ = std::move(bar);
    tabBar()->setHidden(customTabBarView_ != nullptr);
    if (!customTabBarView_) return;
    auto v = view();
    v->addSubview(customTabBarView_);
    customTabBarView_->layoutIfNeeded();
    const Rect b = v->bounds();
    customTabBarView_->setFrame(
        Rect(0, b.height() - customTabBarView_->frame().height(), b.width(), kBarHeight));
    if (selectedIndex() >= 0 && customTabBarView_->respondsToSelector("setSelectedItemIndex:"))
        customTabBarView_->perform("setSelectedItemIndex:", {std::any(int(selectedIndex()))});
}

void ApplicationTabBarController::setTabBarOffset(double offset, bool animated) {
    offset_ = offset;
    if (!isViewLoaded()) return;
    if (animated)
        ui::View::animateWithDuration(1.0, [this] { applyOffset(); });
    else
        applyOffset();
}

void ApplicationTabBarController::applyOffset() {
    auto v = view();
    const Rect V = v->frame();
    for (const auto& sub : v->subviews()) {
        const Rect f = sub->frame();
        auto bar = std::dynamic_pointer_cast<ui::TabBar>(sub);
        if (sub == customTabBarView_ || bar) {
            sub->setFrame(Rect(f.x(), V.height() - kBarHeight + offset_, V.width(), kBarHeight - offset_));
            if (bar)
                for (const auto& item : bar->items()) item->setTitlePositionAdjustment(ui::Offset{0, offset_});
        } else {
            sub->setFrame(Rect(f.x(), f.y(), V.width(), V.height() - kBarHeight + offset_));
        }
    }
}

void ApplicationTabBarController::viewWillLayoutSubviews() {
    ui::TabBarController::viewWillLayoutSubviews();
    applyOffset();
}

void ApplicationTabBarController::setViewControllers(Controllers controllers, bool animated) {
    ui::TabBarController::setViewControllers(std::move(controllers), animated);
    if (!autoTabRestore_) return;
    setSelectedIndex(int(fnd::UserDefaults::standard().integerForKey(kSelectedIndexKey)));
}

void ApplicationTabBarController::setSelectedIndex(int index) {
    ui::TabBarController::setSelectedIndex(index);
    if (customTabBarView_ && customTabBarView_->respondsToSelector("setSelectedItemIndex:"))
        customTabBarView_->perform("setSelectedItemIndex:", {std::any(int(selectedIndex()))});
    fnd::UserDefaults::standard().setInteger(selectedIndex(), kSelectedIndexKey);
}

void ApplicationTabBarController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                           double duration) {
    ui::TabBarController::willAnimateRotationToInterfaceOrientation(o, duration);
    currentOrientation_ = o;
    if (ui::isLandscape(o)) {
        static constexpr double kLandscapeOffsets[] = {0, kBarHeight, kHalfProfileOffset};
        if (landscapeStyle_ >= 0 && landscapeStyle_ <= 2) setTabBarOffset(kLandscapeOffsets[landscapeStyle_], false);
    } else {
        setTabBarOffset(0, false);
    }
}

bool ApplicationTabBarController::shouldAutorotate() const {
    auto selected = selectedViewController();
    return selected ? selected->shouldAutorotate() : true;
}

std::optional<bool> ApplicationTabBarController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    auto selected = selectedViewController();
    if (!selected) return std::nullopt;
    return selected->allowsInterfaceOrientation(o);
}
