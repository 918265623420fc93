#include "Platform/UIKit/TabBarController.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::TabBarController, "UITabBarController", ui::ViewController, c) {
    c.factory();
    c.setter("setSelectedIndex:", &ui::TabBarController::setSelectedIndex);
}

namespace ui {

TabBarController::TabBarController() {
    tabBar_ = std::make_shared<TabBar>(Rect(0, 0, 320, TabBar::kHeight));
}

TabBarController::~TabBarController() = default;

void TabBarController::setViewControllers(Controllers controllers, bool animated) {
    std::erase(controllers, nullptr);
    auto self = sharedSelf<TabBarController>();
    auto selected = selectedViewController();
    const bool visible = onScreen_ && isViewLoaded();

    Controllers removed;
    for (const auto& c : controllers_)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) removed.push_back(c);
    for (const auto& c : removed) {
        c->willMoveToParentViewController(nullptr);
        if (c == selected) {
            if (visible) c->beginAppearanceTransition(false, animated);
            if (c->isViewLoaded()) c->view()->removeFromSuperview();
            if (visible) c->endAppearanceTransition();
        }
        c->removeFromParentViewController();
    }
    Controllers added;
    for (const auto& c : controllers)
        if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end()) added.push_back(c);
    for (const auto& c : added)
        addChildViewController(c);
    controllers_ = std::move(controllers);

    std::vector<TabBarItem::Ptr> items;
    for (const auto& c : controllers_)
        items.push_back(c->tabBarItem());
    tabBar_->setItems(std::move(items), animated);
    for (const auto& c : added)
        c->didMoveToParentViewController(self);

    auto it = std::find(controllers_.begin(), controllers_.end(), selected);
    selectedIndex_ = -1;
    if (controllers_.empty()) {
        tabBar_->setSelectedItem(nullptr);
        return;
    }
    // The old selection keeps its place when still there; the view is already shown.
    if (it != controllers_.end()) {
        selectedIndex_ = int(it - controllers_.begin());
        tabBar_->setSelectedItem((*it)->tabBarItem());
        return;
    }
    select(0);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= int(controllers_.size())) return nullptr;
    return controllers_[std::size_t(selectedIndex_)];
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it != controllers_.end()) select(int(it - controllers_.begin()));
}

void TabBarController::setSelectedIndex(int index) {
    if (index >= 0 && index < int(controllers_.size())) select(index);
}

void TabBarController::select(int index) {
    if (index == selectedIndex_) return;
    auto from = selectedViewController();
    selectedIndex_ = index;
    auto to = selectedViewController();
    tabBar_->setSelectedItem(to ? to->tabBarItem() : nullptr);
    const bool visible = onScreen_ && isViewLoaded();
    if (visible) {
        if (from) from->beginAppearanceTransition(false, false);
        if (to) to->beginAppearanceTransition(true, false);
    }
    if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
    if (to && isViewLoaded()) {
        View::Ptr v = to->view();
        v->setFrame(contentFrame());
        container_->addSubview(v);
    }
    if (visible) {
        if (from) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
    }
}

void TabBarController::tabBarDidSelectItem(TabBar& bar, const TabBarItem::Ptr& item) {
    (void)bar;
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const auto& c) { return c->tabBarItem() == item; });
    if (it == controllers_.end()) return;
    auto controller = *it;
    auto delegate = delegate_.lock();
    if (delegate && !delegate->tabBarControllerShouldSelectViewController(*this, controller)) {
        // The bar moved its selection already: put it back.
        auto selected = selectedViewController();
        tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
        return;
    }
    select(int(it - controllers_.begin()));
    if (delegate) delegate->tabBarControllerDidSelectViewController(*this, controller);
}

void TabBarController::loadView() {
    ViewController::loadView();
    View::Ptr v = view();
    container_ = std::make_shared<View>(v->bounds());
    container_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    v->addSubview(container_);
    tabBar_->setDelegate(sharedSelf<TabBarController>());
    v->addSubview(tabBar_);
    layoutContent();
    if (auto selected = selectedViewController()) {
        View::Ptr sv = selected->view();
        sv->setFrame(contentFrame());
        container_->addSubview(sv);
    }
}

Rect TabBarController::contentFrame() const {
    if (!container_) return {};
    return container_->bounds();
}

void TabBarController::layoutContent() {
    if (!isViewLoaded()) return;
    const Rect b = view()->bounds();
    // The content stands above the bar, as the platform's transition view does.
    container_->setFrame(Rect(0, 0, b.width(), std::max(0.0, b.height() - TabBar::kHeight)));
    tabBar_->setFrame(Rect(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->view()->setFrame(contentFrame());
}

void TabBarController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    layoutContent();
}

void TabBarController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto selected = selectedViewController()) selected->beginAppearanceTransition(true, animated);
}

void TabBarController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    onScreen_ = true;
    if (auto selected = selectedViewController()) selected->endAppearanceTransition();
}

void TabBarController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto selected = selectedViewController()) selected->beginAppearanceTransition(false, animated);
}

void TabBarController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    onScreen_ = false;
    if (auto selected = selectedViewController()) selected->endAppearanceTransition();
}

} // namespace ui
