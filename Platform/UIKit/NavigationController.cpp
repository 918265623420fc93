#include "Platform/UIKit/NavigationController.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/UIKit/ViewControllerWrapperView.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::NavigationController, "UINavigationController", ui::ViewController, c) {
    c.factory();
    c.setter("setNavigationBarHidden:animated:", &ui::NavigationController::setNavigationBarHidden);
    c.setter("setToolbarHidden:animated:", &ui::NavigationController::setToolbarHidden);
}

namespace ui {

namespace {

bool contains(const NavigationController::Controllers& list, const std::shared_ptr<ViewController>& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

} // namespace

NavigationController::NavigationController() {
    navigationBar_ = std::make_shared<NavigationBar>(Rect(0, 0, 320, NavigationBar::kHeight));
    toolbar_ = std::make_shared<Toolbar>(Rect(0, 0, 320, Toolbar::kHeight));
    toolbar_->setHidden(true);
}

NavigationController::~NavigationController() = default;

NavigationController::Ptr
NavigationController::withRootViewController(const std::shared_ptr<ViewController>& root) {
    auto nav = std::make_shared<NavigationController>();
    if (root) nav->setViewControllers({root}, false);
    return nav;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return controllers_.empty() ? nullptr : controllers_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    if (auto presented = top->presentedViewController()) return presented;
    return top;
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    if (!controller) return;
    FND_ASSERT(!contains(controllers_, controller),
               "Pushing the same view controller instance more than once");
    FND_ASSERT(!std::dynamic_pointer_cast<NavigationController>(controller),
               "Pushing a navigation controller is not supported");
    if (contains(controllers_, controller) || std::dynamic_pointer_cast<NavigationController>(controller))
        return;
    Controllers stack = controllers_;
    stack.push_back(controller);
    transition(std::move(stack), Kind::Push, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (controllers_.size() < 2) return nullptr;
    auto popped = controllers_.back();
    Controllers stack(controllers_.begin(), controllers_.end() - 1);
    transition(std::move(stack), Kind::Pop, animated);
    return popped;
}

NavigationController::Controllers NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (controllers_.empty()) return {};
    return popToViewController(controllers_.front(), animated);
}

NavigationController::Controllers
NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it == controllers_.end() || it + 1 == controllers_.end()) return {};
    Controllers popped(it + 1, controllers_.end());
    Controllers stack(controllers_.begin(), it + 1);
    transition(std::move(stack), Kind::Pop, animated);
    return popped;
}

void NavigationController::setViewControllers(Controllers controllers, bool animated) {
    std::erase(controllers, nullptr);
    Controllers unique;
    for (auto& c : controllers)
        if (!contains(unique, c)) unique.push_back(std::move(c));
    const bool push = !unique.empty() && !contains(controllers_, unique.back());
    transition(std::move(unique), push ? Kind::Push : Kind::Replace, animated);
}

void NavigationController::transition(Controllers stack, Kind kind, bool animated) {
    finishTransition();
    auto self = sharedSelf<NavigationController>();
    auto from = topViewController();
    const Controllers old = controllers_;
    Controllers added, removed;
    for (const auto& c : stack)
        if (!contains(old, c)) added.push_back(c);
    for (const auto& c : old)
        if (!contains(stack, c)) removed.push_back(c);

    for (const auto& c : added) {
        if (auto parent = c->parentViewController(); parent && parent != self)
            c->removeFromParentViewController();
        addChildViewController(c);
    }
    for (const auto& c : removed)
        c->willMoveToParentViewController(nullptr);
    controllers_ = std::move(stack);
    auto to = topViewController();

    std::vector<NavigationItem::Ptr> items;
    for (const auto& c : controllers_)
        items.push_back(c->navigationItem());
    const bool visible = onScreen_ && isViewLoaded() && view()->window();
    animated = animated && visible && from && to && from != to && View::areAnimationsEnabled();
    navigationBar_->setItems(std::move(items), animated);
    updateToolbarItems(animated);

    auto settle = [self, removed, added] {
        for (const auto& c : removed)
            c->removeFromParentViewController();
        for (const auto& c : added)
            c->didMoveToParentViewController(self);
    };
    if (from == to) {
        settle();
        return;
    }

    auto delegate = delegate_.lock();
    if (delegate && to && visible) delegate->navigationControllerWillShowViewController(*this, to, animated);
    if (visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }

    if (isViewLoaded() && to) {
        View::Ptr v = to->view();
        v->setFrame(contentFrame());
        container_->addSubview(v);
    }

    std::weak_ptr<ViewController> weakFrom = from, weakTo = to;
    transitioning_ = true;
    finishTransition_ = [this, self, weakFrom, weakTo, visible, animated, settle] {
        auto from = weakFrom.lock();
        auto to = weakTo.lock();
        if (from && from->isViewLoaded() && from != topViewController()) from->view()->removeFromSuperview();
        if (to && to->isViewLoaded()) to->view()->setFrame(contentFrame());
        if (visible) {
            if (from) from->endAppearanceTransition();
            if (to) to->endAppearanceTransition();
        }
        settle();
        if (to && visible) {
            shownTop_ = to;
            if (auto d = delegate_.lock()) d->navigationControllerDidShowViewController(*this, to, animated);
        }
    };

    if (!animated) {
        finishTransition();
        return;
    }

    // Slide: a push brings the new view in from the right, a pop takes the old one out there.
    const Rect frame = contentFrame();
    const double w = frame.width();
    View::Ptr fromView = from->view(), toView = to->view();
    if (kind == Kind::Pop) {
        container_->insertSubviewBelowSubview(toView, fromView);
        toView->setFrame(gfx::offset(frame, -w / 3, 0));
    } else {
        toView->setFrame(gfx::offset(frame, w, 0));
    }
    View::animateWithDuration(
        kTransitionDuration, 0, ViewAnimationOptionCurveEaseInOut,
        [&] {
            if (kind == Kind::Pop) {
                fromView->setFrame(gfx::offset(frame, w, 0));
                toView->setFrame(frame);
            } else {
                fromView->setFrame(gfx::offset(frame, -w / 3, 0));
                toView->setFrame(frame);
            }
        },
        [weak = std::weak_ptr<NavigationController>(self)](bool) {
            if (auto nav = weak.lock()) nav->finishTransition();
        });
}

void NavigationController::finishTransition() {
    if (!finishTransition_) return;
    auto finish = std::move(finishTransition_);
    finishTransition_ = nullptr;
    transitioning_ = false;
    finish();
}

bool NavigationController::navigationBarShouldPopItem(NavigationBar& bar, const NavigationItem::Ptr& item) {
    (void)bar;
    // The bar asks only when its back button is pressed: our own changes set the bar's items.
    auto top = topViewController();
    if (top && top->navigationItem() == item) popViewControllerAnimated(true);
    return false;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (navigationBarHidden_ == hidden) return;
    navigationBarHidden_ = hidden;
    if (!isViewLoaded()) return;
    if (animated && View::areAnimationsEnabled()) {
        navigationBar_->setHidden(false);
        View::animateWithDuration(
            0.2, [this] { layoutChrome(); },
            [weak = weakSelf<NavigationController>()](bool) {
                if (auto nav = weak.lock()) nav->navigationBar_->setHidden(nav->navigationBarHidden_);
            });
    } else {
        layoutChrome();
        navigationBar_->setHidden(hidden);
    }
}

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
    if (toolbarHidden_ == hidden) return;
    toolbarHidden_ = hidden;
    if (!isViewLoaded()) {
        toolbar_->setHidden(hidden);
        return;
    }
    if (animated && View::areAnimationsEnabled()) {
        toolbar_->setHidden(false);
        View::animateWithDuration(
            0.2, [this] { layoutChrome(); },
            [weak = weakSelf<NavigationController>()](bool) {
                if (auto nav = weak.lock()) nav->toolbar_->setHidden(nav->toolbarHidden_);
            });
    } else {
        layoutChrome();
        toolbar_->setHidden(hidden);
    }
}

void NavigationController::childToolbarItemsChanged(const ViewController& child, bool animated) {
    if (topViewController().get() == &child) updateToolbarItems(animated);
}

void NavigationController::updateToolbarItems(bool animated) {
    auto top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<BarButtonItem::Ptr>{}, animated);
}

void NavigationController::loadView() {
    ViewController::loadView();
    View::Ptr v = view();
    container_ = std::make_shared<ViewControllerWrapperView>(v->bounds());
    container_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    v->addSubview(container_);
    navigationBar_->setDelegate(sharedSelf<NavigationController>());
    v->addSubview(navigationBar_);
    v->addSubview(toolbar_);
    layoutChrome();
    if (auto top = topViewController()) {
        View::Ptr tv = top->view();
        tv->setFrame(contentFrame());
        container_->addSubview(tv);
    }
}

Size NavigationController::contentSizeForViewInPopover() const {
    auto top = topViewController();
    if (hasOwnContentSizeForViewInPopover() || !top) return ViewController::contentSizeForViewInPopover();
    Size size = top->contentSizeForViewInPopover();
    if (!navigationBarHidden_) size.height += navigationBar_->sizeThatFits(size).height;
    if (!toolbarHidden_) size.height += Toolbar::kHeight;
    return size;
}

void NavigationController::layoutChrome() {
    if (!isViewLoaded()) return;
    const Rect b = view()->bounds();
    const double barHeight = navigationBar_->sizeThatFits(b.size).height;
    navigationBar_->setFrame(Rect(0, navigationBarHidden_ ? -barHeight : 0, b.width(), barHeight));
    toolbar_->setFrame(
        Rect(0, toolbarHidden_ ? b.height() : b.height() - Toolbar::kHeight, b.width(), Toolbar::kHeight));
    container_->setFrame(b);
    if (auto top = topViewController(); top && top->isViewLoaded() && !transitioning_)
        top->view()->setFrame(contentFrame());
}

Rect NavigationController::contentFrame() const {
    if (!container_) return {};
    const Rect b = container_->bounds();
    double top = 0, bottom = b.height();
    // Content runs under a translucent bar; an opaque one takes its room.
    if (!navigationBarHidden_ && !navigationBar_->isTranslucent()) top = navigationBar_->frame().height();
    if (!toolbarHidden_ && !toolbar_->isTranslucent()) bottom -= Toolbar::kHeight;
    return Rect(0, top, b.width(), std::max(0.0, bottom - top));
}

void NavigationController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    layoutChrome();
}

void NavigationController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto top = topViewController();
    if (!top) return;
    // The first showing of a top controller is news to the delegate too.
    if (shownTop_.lock() != top)
        if (auto d = delegate_.lock()) d->navigationControllerWillShowViewController(*this, top, animated);
    top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    onScreen_ = true;
    auto top = topViewController();
    if (!top) return;
    top->endAppearanceTransition();
    if (shownTop_.lock() != top) {
        shownTop_ = top;
        if (auto d = delegate_.lock()) d->navigationControllerDidShowViewController(*this, top, animated);
    }
}

void NavigationController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    finishTransition();
    if (auto top = topViewController()) top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    onScreen_ = false;
    if (auto top = topViewController()) top->endAppearanceTransition();
}

} // namespace ui
