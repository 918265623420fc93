#include "Platform/UIKit/ViewController.h"

#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TabBarItem.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <numbers>

FND_DEFINE_CLASS(ui::ViewController, "UIViewController", ui::Responder, c) {
    c.factory();
    c.setter("setTitle:", &ui::ViewController::setTitle);
    c.setter("setEditing:", [](ui::ViewController& vc, bool on) { vc.setEditing(on, false); });
    c.setter("setContentSizeForViewInPopover:", &ui::ViewController::setContentSizeForViewInPopover);
    c.setter("setWantsFullScreenLayout:", &ui::ViewController::setWantsFullScreenLayout);
    c.setter("setModalPresentationStyle:", &ui::ViewController::setModalPresentationStyle);
    c.setter("setModalTransitionStyle:", &ui::ViewController::setModalTransitionStyle);
}

namespace ui {
namespace {

bool isPad() {
    return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
}

constexpr Size kFormSheetSize{540, 620};
constexpr double kPageSheetWidth = 768;
constexpr double kDimmingAlpha = 0.4;

} // namespace

ViewController::~ViewController() {
    if (view_) view_->viewController_.reset();
}

// The view --------------------------------------------------------------------------------------

View::Ptr ViewController::view() {
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        loading_ = false;
        if (!view_) setView(std::make_shared<View>());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const View::Ptr& view) {
    if (view_ == view) return;
    if (view_) view_->viewController_.reset();
    view_ = view;
    if (view_) view_->viewController_ = weakSelf<ViewController>();
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Screen::mainScreen()->applicationFrame());
    v->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    setView(v);
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    return view_ ? view_->superview() : nullptr;
}

// Appearance ------------------------------------------------------------------------------------

bool ViewController::childShowing(const ViewController& child) const {
    return view_ && child.view_ && child.view_->isDescendantOfView(view_.get());
}

void ViewController::forwardToChildren(const std::function<void(ViewController&)>& call) const {
    auto children = children_;
    for (const auto& child : children)
        call(*child);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = sharedSelf<ViewController>();
    if (appearing) {
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        view();
        viewWillAppear(animated);
        if (shouldAutomaticallyForwardAppearanceMethods())
            forwardToChildren([&](ViewController& c) {
                if (childShowing(c)) c.beginAppearanceTransition(true, animated);
            });
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
        if (shouldAutomaticallyForwardAppearanceMethods())
            forwardToChildren([&](ViewController& c) { c.beginAppearanceTransition(false, animated); });
    }
}

void ViewController::endAppearanceTransition() {
    auto keep = sharedSelf<ViewController>();
    bool animated = appearanceAnimated_;
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        return;
    }
    if (shouldAutomaticallyForwardAppearanceMethods())
        forwardToChildren([](ViewController& c) {
            if (c.appearance_ == Appearance::Appearing || c.appearance_ == Appearance::Disappearing)
                c.endAppearanceTransition();
        });
}

void ViewController::viewWillMoveToWindow(bool toWindow) {
    auto parent = parent_.lock();
    if (!parent || !parent->shouldAutomaticallyForwardAppearanceMethods()) return;
    if (toWindow && parent->appearance_ == Appearance::Appeared &&
        (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing)) {
        autoAppearing_ = true;
        beginAppearanceTransition(true, false);
    } else if (!toWindow && (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)) {
        autoAppearing_ = true;
        beginAppearanceTransition(false, false);
    }
}

void ViewController::viewDidMoveToWindow() {
    if (!autoAppearing_) return;
    autoAppearing_ = false;
    endAppearanceTransition();
}

// Containment -----------------------------------------------------------------------------------

void ViewController::addChildViewController(const Ptr& child) {
    if (!child || child.get() == this) return;
    auto self = sharedSelf<ViewController>();
    if (child->parent_.lock() == self) return;
    if (child->parent_.lock()) child->removeFromParentViewController();
    child->willMoveToParentViewController(self);
    child->parent_ = self;
    children_.push_back(child);
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    auto keep = sharedSelf<ViewController>();
    std::erase(parent->children_, keep);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

ViewController::Ptr ViewController::navigationController() const {
    for (auto vc = std::const_pointer_cast<ViewController>(sharedSelf<ViewController>()); vc;
         vc = vc->parentViewController())
        if (vc->isKindOfClass("UINavigationController")) return vc;
    return nullptr;
}

// Presentation ----------------------------------------------------------------------------------

ViewController::Ptr ViewController::presentationRoot() {
    Ptr vc = sharedSelf<ViewController>();
    while (auto p = vc->parentViewController())
        vc = p;
    return vc;
}

ViewController::Ptr ViewController::presentingViewController() const {
    if (auto p = presenting_.lock()) return p;
    // A child of a presented controller is presented by the same controller.
    if (auto parent = parentViewController()) return parent->presentingViewController();
    return nullptr;
}

Rect ViewController::fullScreenFrame(const Window& window, InterfaceOrientation o, bool wantsFullScreen) {
    Rect b = window.bounds();
    Application& app = Application::sharedApplication();
    if (wantsFullScreen || app.isStatusBarHidden()) return b;
    constexpr double h = Application::kStatusBarHeight;
    Rect screen = window.screen() ? window.screen()->bounds() : b;
    if (window.screen() && !window.screen()->isMain()) return b;
    // The status bar's strip of the screen, in the window's space.
    Rect wf = window.frame();
    Rect bar;
    switch (o) {
    case InterfaceOrientation::Portrait:
        bar = Rect(0, 0, screen.width(), h);
        break;
    case InterfaceOrientation::PortraitUpsideDown:
        bar = Rect(0, screen.height() - h, screen.width(), h);
        break;
    case InterfaceOrientation::LandscapeLeft:
        bar = Rect(screen.width() - h, 0, h, screen.height());
        break;
    case InterfaceOrientation::LandscapeRight:
        bar = Rect(0, 0, h, screen.height());
        break;
    }
    bar = gfx::offset(bar, -wf.x(), -wf.y());
    Rect cut = gfx::intersection(b, bar);
    if (gfx::isNull(cut) || cut.isEmpty()) return b;
    if (cut.width() >= b.width()) { // a strip along the top or bottom
        if (cut.y() <= b.y()) return Rect(b.x(), cut.maxY(), b.width(), b.maxY() - cut.maxY());
        return Rect(b.x(), b.y(), b.width(), cut.y() - b.y());
    }
    if (cut.x() <= b.x()) return Rect(cut.maxX(), b.y(), b.maxX() - cut.maxX(), b.height());
    return Rect(b.x(), b.y(), cut.x() - b.x(), b.height());
}

gfx::AffineTransform ViewController::rotationTransform(InterfaceOrientation o) {
    constexpr double pi = std::numbers::pi;
    switch (o) {
    case InterfaceOrientation::Portrait:
        return gfx::AffineTransform();
    case InterfaceOrientation::PortraitUpsideDown:
        return gfx::AffineTransform::makeRotation(pi);
    case InterfaceOrientation::LandscapeLeft:
        return gfx::AffineTransform::makeRotation(pi / 2);
    case InterfaceOrientation::LandscapeRight:
        return gfx::AffineTransform::makeRotation(-pi / 2);
    }
    return gfx::AffineTransform();
}

namespace {

// Places a view over an area of the window, turned for the orientation: `size` is the view's own
// (interface) size, centred on the area.
void placeTurned(View& v, const Rect& area, Size size, InterfaceOrientation o) {
    v.setTransform(ViewController::rotationTransform(o));
    v.setBounds(Rect(0, 0, size.width, size.height));
    v.setCenter({area.midX(), area.midY()});
}

Size interfaceSize(const Rect& area, InterfaceOrientation o) {
    return isLandscape(o) ? Size{area.height(), area.width()} : area.size;
}

// The interface size of a presented view over `area`: the whole area, or a sheet's on the iPad.
Size presentedSize(const Rect& area, InterfaceOrientation o, bool sheet, ModalPresentationStyle style) {
    Size size = interfaceSize(area, o);
    if (!sheet) return size;
    if (style == ModalPresentationStyle::FormSheet)
        return {std::min(size.width, kFormSheetSize.width), std::min(size.height, kFormSheetSize.height)};
    size.width = std::min(size.width, kPageSheetWidth);
    return size;
}

} // namespace

void ViewController::placePresentedView(const Ptr& controller, Window& window) {
    View::Ptr v = controller->view();
    InterfaceOrientation o = orientation_;
    Rect area = fullScreenFrame(window, o, controller->wantsFullScreenLayout());
    Size size = presentedSize(area, o, controller->presentedAsSheet_, controller->presentationStyle_);
    if (controller->presentedAsSheet_) {
        dimmingView_ = std::make_shared<View>(window.bounds());
        dimmingView_->setBackgroundColor(gfx::Color(0, 0, 0, kDimmingAlpha));
        dimmingView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
        window.addSubview(dimmingView_);
    }
    placeTurned(*v, area, size, o);
    // A sheet is a card of its own: what moves inside it (a navigation's push) stays on the card.
    if (controller->presentedAsSheet_) v->setClipsToBounds(true);
    window.addSubview(v);
}

void ViewController::presentViewController(const Ptr& controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller || controller.get() == this) return;
    Ptr root = presentationRoot();
    // One presentation at a time from a controller, of a controller that is not shown already.
    if (root->presented_ || root->transitioning_ || controller->presenting_.lock() ||
        controller->parent_.lock())
        return;
    auto window = root->view_ ? root->view_->window() : nullptr;
    if (!window) return;
    bool sheet = isPad() && (controller->presentationStyle_ == ModalPresentationStyle::PageSheet ||
                             controller->presentationStyle_ == ModalPresentationStyle::FormSheet);
    root->presented_ = controller;
    controller->presenting_ = root;
    controller->presentedAsSheet_ = sheet;
    controller->beingPresented_ = true;
    controller->orientation_ = root->orientation_;
    root->transitioning_ = true;

    // The view has its final size by the time it hears viewWillAppear, so what it lays out or
    // pictures there is of the screen it will cover.
    {
        const Rect area = fullScreenFrame(*window, root->orientation_, controller->wantsFullScreenLayout());
        placeTurned(*controller->view(), area,
                    presentedSize(area, root->orientation_, sheet, controller->presentationStyle_), root->orientation_);
    }
    if (!sheet) root->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    root->placePresentedView(controller, *window);
    if (!animated) return root->finishPresentation(controller, false, sheet, std::move(completion));

    View::Ptr v = controller->view();
    Application::sharedApplication().beginIgnoringInteractionEvents();
    bool slide = controller->transitionStyle_ == ModalTransitionStyle::CoverVertical;
    Point shown = v->center();
    if (slide) {
        // From below the interface's bottom edge, whichever way it is turned.
        Point down = rotationTransform(root->orientation_)
                         .apply(Point{0, window->bounds().height() + window->bounds().width()});
        v->setCenter({shown.x + down.x, shown.y + down.y});
    } else {
        v->setAlpha(0);
    }
    if (root->dimmingView_) root->dimmingView_->setAlpha(0);
    View::animateWithDuration(
        kPresentationDuration, 0, ViewAnimationOptionCurveEaseOut,
        [&] {
            if (slide)
                v->setCenter(shown);
            else
                v->setAlpha(1);
            if (root->dimmingView_) root->dimmingView_->setAlpha(1);
        },
        [root, controller, sheet, completion = std::move(completion)](bool) mutable {
            Application::sharedApplication().endIgnoringInteractionEvents();
            root->finishPresentation(controller, true, sheet, std::move(completion));
        });
}

void ViewController::finishPresentation(const Ptr& controller, bool, bool sheet,
                                        std::function<void()> completion) {
    auto keep = sharedSelf<ViewController>();
    controller->endAppearanceTransition();
    if (!sheet) {
        endAppearanceTransition();
        // The presenting view is out of sight under a full-screen presentation: it leaves the
        // window and comes back where it was on dismissal.
        if (view_) {
            if (auto super = view_->superview()) {
                const auto& subs = super->subviews();
                hiddenSuperview_ = super;
                hiddenIndex_ = std::size_t(std::find(subs.begin(), subs.end(), view_) - subs.begin());
                view_->removeFromSuperview();
            }
        }
    }
    controller->beingPresented_ = false;
    transitioning_ = false;
    if (completion) completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    Ptr root = presentationRoot();
    Ptr presenter = root->presented_ ? root : root->presenting_.lock();
    if (!presenter || presenter->transitioning_) return;
    Ptr controller = presenter->presented_;
    // Whatever the dismissed controller presents goes first, at once.
    if (controller->presented_) controller->dismissViewControllerAnimated(false);
    if (controller->presented_) return; // refused: still in a transition
    auto window = controller->view_ ? controller->view_->window() : nullptr;
    bool sheet = controller->presentedAsSheet_;
    controller->beingDismissed_ = true;
    presenter->transitioning_ = true;

    controller->beginAppearanceTransition(false, animated);
    if (!sheet) {
        if (auto super = presenter->hiddenSuperview_.lock(); super && presenter->view_) {
            super->insertSubviewAtIndex(presenter->view_, presenter->hiddenIndex_);
            if (window && super == window && window->rootViewController() == presenter)
                placeTurned(
                    *presenter->view_,
                    fullScreenFrame(*window, presenter->orientation_, presenter->wantsFullScreenLayout()),
                    interfaceSize(
                        fullScreenFrame(*window, presenter->orientation_, presenter->wantsFullScreenLayout()),
                        presenter->orientation_),
                    presenter->orientation_);
            // Back beneath the presented view while it leaves.
            if (controller->view_ && controller->view_->superview() == super)
                super->bringSubviewToFront(controller->view_);
        }
        presenter->hiddenSuperview_.reset();
        presenter->beginAppearanceTransition(true, animated);
    }
    if (!animated || !window)
        return presenter->finishDismissal(controller, false, sheet, std::move(completion));

    View::Ptr v = controller->view_;
    Application::sharedApplication().beginIgnoringInteractionEvents();
    bool slide = controller->transitionStyle_ == ModalTransitionStyle::CoverVertical;
    Point down = rotationTransform(presenter->orientation_)
                     .apply(Point{0, window->bounds().height() + window->bounds().width()});
    View::animateWithDuration(
        kPresentationDuration, 0, ViewAnimationOptionCurveEaseIn,
        [&] {
            if (slide)
                v->setCenter({v->center().x + down.x, v->center().y + down.y});
            else
                v->setAlpha(0);
            if (presenter->dimmingView_) presenter->dimmingView_->setAlpha(0);
        },
        [presenter, controller, sheet, completion = std::move(completion)](bool) mutable {
            Application::sharedApplication().endIgnoringInteractionEvents();
            presenter->finishDismissal(controller, true, sheet, std::move(completion));
        });
}

void ViewController::finishDismissal(const Ptr& controller, bool animated, bool sheet,
                                     std::function<void()> completion) {
    auto keep = sharedSelf<ViewController>();
    if (controller->view_) {
        controller->view_->removeFromSuperview();
        if (animated) controller->view_->setAlpha(1);
    }
    if (dimmingView_) dimmingView_->removeFromSuperview();
    dimmingView_.reset();
    controller->endAppearanceTransition();
    if (!sheet) endAppearanceTransition();
    presented_.reset();
    controller->presenting_.reset();
    controller->beingDismissed_ = false;
    controller->presentedAsSheet_ = false;
    transitioning_ = false;
    if (completion) completion();
}

// Rotation --------------------------------------------------------------------------------------

unsigned ViewController::supportedInterfaceOrientations() const {
    return isPad() ? InterfaceOrientationMaskAll : InterfaceOrientationMaskAllButUpsideDown;
}

bool ViewController::allowsInterfaceOrientation(InterfaceOrientation o) const {
    if (auto answer = shouldAutorotateToInterfaceOrientation(o)) return *answer;
    return shouldAutorotate() && (supportedInterfaceOrientations() & (1u << unsigned(o)));
}

bool ViewController::attemptRotationToDeviceOrientation() {
    auto window = Application::sharedApplication().keyWindow();
    Ptr root = window ? window->rootViewController() : nullptr;
    // An alert's window is key while it shows but holds no controller: the interface beneath it
    // (the topmost window that has one) still turns, and the alert follows the status bar.
    if (!root) {
        const auto& windows = Application::sharedApplication().windows();
        for (auto it = windows.rbegin(); it != windows.rend() && !root; ++it)
            if (!(*it)->isHidden()) root = (*it)->rootViewController();
    }
    if (!root) return false;
    InterfaceOrientation o;
    switch (Device::currentDevice().orientation()) {
    case DeviceOrientation::Portrait:
        o = InterfaceOrientation::Portrait;
        break;
    case DeviceOrientation::PortraitUpsideDown:
        o = InterfaceOrientation::PortraitUpsideDown;
        break;
    // Turning the device to the left puts its top to the left: the interface turns right.
    case DeviceOrientation::LandscapeLeft:
        o = InterfaceOrientation::LandscapeRight;
        break;
    case DeviceOrientation::LandscapeRight:
        o = InterfaceOrientation::LandscapeLeft;
        break;
    default:
        return false;
    }
    if (o == root->orientation_) return false;
    Ptr top = root;
    while (top->presented_)
        top = top->presented_;
    if (!top->allowsInterfaceOrientation(o) || root->transitioning_) return false;
    root->rotateToInterfaceOrientation(
        o, Application::sharedApplication().statusBarOrientationAnimationDuration());
    return true;
}

namespace {

// This controller, its children (where forwarded) and what it presents, parents first.
void collectForRotation(const ViewController::Ptr& vc, std::vector<ViewController::Ptr>& out) {
    out.push_back(vc);
    if (vc->shouldAutomaticallyForwardRotationMethods())
        for (const auto& child : vc->childViewControllers())
            collectForRotation(child, out);
    if (auto p = vc->presentedViewController()) collectForRotation(p, out);
}

} // namespace

void ViewController::rotateToInterfaceOrientation(InterfaceOrientation o, double duration) {
    InterfaceOrientation from = orientation_;
    if (o == from) return;
    std::vector<Ptr> all;
    collectForRotation(sharedSelf<ViewController>(), all);
    for (const auto& vc : all)
        vc->willRotateToInterfaceOrientation(o, duration);
    for (const auto& vc : all)
        vc->orientation_ = o;
    Application& app = Application::sharedApplication();
    // The window turning: this controller's, or (its view set aside under a full-screen
    // presentation) that of what it presents.
    std::shared_ptr<Window> turning;
    for (const auto& vc : all)
        if (!turning && vc->view_) turning = vc->view_->window();
    if (turning && turning->screen() == Screen::mainScreen()) app.setStatusBarOrientation(o);
    app.beginIgnoringInteractionEvents();
    View::animateWithDuration(
        duration, 0, 0,
        [&] {
            // Full-screen views of this controller and what it presents turn with the interface.
            for (const auto& vc : all) {
                auto window = vc->view_ ? vc->view_->window() : nullptr;
                bool ownsWindowSpace = window && (vc->view_->superview() == window) &&
                                       (vc->presenting_.lock() || !vc->parent_.lock());
                if (!ownsWindowSpace) continue;
                Rect area = fullScreenFrame(*window, o, vc->wantsFullScreenLayout());
                Size size = interfaceSize(area, o);
                if (vc->presentedAsSheet_) {
                    Size old = vc->view_->bounds().size;
                    size = {std::min(size.width, old.width), std::min(size.height, old.height)};
                }
                placeTurned(*vc->view_, area, size, o);
            }
            for (const auto& vc : all)
                vc->willAnimateRotationToInterfaceOrientation(o, duration);
        },
        [all, from](bool) {
            Application::sharedApplication().endIgnoringInteractionEvents();
            for (const auto& vc : all)
                vc->didRotateFromInterfaceOrientation(from);
        });
}

// Plain properties ------------------------------------------------------------------------------

void ViewController::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    if (navigationItem_) navigationItem_->setTitle(title_);
    if (tabBarItem_) tabBarItem_->setTitle(title_);
    auto observers = titleObservers_;
    for (auto& [token, observer] : observers)
        if (titleObservers_.count(token)) observer(*this);
}

int ViewController::addTitleObserver(std::function<void(ViewController&)> observer) {
    int token = nextObserver_++;
    titleObservers_[token] = std::move(observer);
    return token;
}

void ViewController::removeTitleObserver(int token) {
    titleObservers_.erase(token);
}

void ViewController::setEditing(bool editing, bool) {
    editing_ = editing;
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    toolbarItems_ = std::move(items);
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(navigationController()))
        nav->childToolbarItemsChanged(*this, animated);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr, 0);
    return tabBarItem_;
}

} // namespace ui
