#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"

#include "External/libraries/HXUI/HXPopoverController/HXPopoverControllerSourceViewProtocol.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverNavigationLabel.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverParentView.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(HXPopoverController, "HXPopoverController", fnd::Object, c) {}

HXPopoverController::Ptr HXPopoverController::make(const std::shared_ptr<ui::ViewController>& content) {
    Ptr p(new HXPopoverController());
    p->setContentViewController(content);
    p->observe();
    return p;
}

HXPopoverController::~HXPopoverController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (dismissView_) dismissView_->removeFromSuperview();
    if (view_) view_->removeFromSuperview();
}

void HXPopoverController::observe() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    std::weak_ptr<HXPopoverController> weak = sharedSelf<HXPopoverController>();
    center.addObserver(this, HXPopoverAdjustForRotationNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->adjustForRotation();
    });
    // The interface turns on both devices; once it has laid itself out for the new orientation,
    // the popover follows its anchor (the iPad's frame also asks during its own turn).
    center.addObserver(this, ui::ApplicationDidChangeStatusBarOrientationNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           fnd::RunLoop::main().perform([weak] {
                               if (auto self = weak.lock()) self->adjustForRotation();
                           });
                       });
    center.addObserver(this, kCurrentPopOverResizeToContentNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->resizeToContent();
    });
    center.addObserver(this, kCurrentPopOverDismissNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->forceDismiss();
    });
}

void HXPopoverController::setContentViewController(const std::shared_ptr<ui::ViewController>& controller) {
    content_ = controller;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controller))
        nav->setDelegate(std::static_pointer_cast<ui::NavigationControllerDelegate>(sharedSelf<HXPopoverController>()));
    popoverContentSize_ = determineContentSize(controller);
}

gfx::Size HXPopoverController::determineContentSize(const std::shared_ptr<ui::ViewController>& controller) const {
    std::shared_ptr<ui::ViewController> asked = controller;
    // Contents that measure themselves do so when their view loads; a navigation controller
    // answers for the controller it shows, with its bar on top.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controller)) asked = nav->topViewController();
    if (asked) asked->view();
    gfx::Size size = controller ? controller->contentSizeForViewInPopover() : gfx::Size{};
    if (size.width == 0) size = {250, 100};
    return size;
}

std::shared_ptr<ui::View> HXPopoverController::firstRootView() {
    auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty()) return nullptr;
    auto root = windows.front()->rootViewController();
    return root ? root->view() : nullptr;
}

gfx::Rect HXPopoverController::displayAreaForView(const ui::View& view) {
    if (auto* parent = dynamic_cast<const HXPopoverParentView*>(&view))
        if (auto area = parent->displayAreaForPopover()) return *area;
    return gfx::Rect(0, 0, view.bounds().width(), view.bounds().height());
}

gfx::Rect HXPopoverController::getSourceViewRect() const {
    if (!fromView_) return {};
    if (auto* source = dynamic_cast<const HXPopoverControllerSourceViewProtocol*>(fromView_.get()))
        return source->popOverRect();
    return fromView_->bounds();
}

void HXPopoverController::presentPopoverFromView(const std::shared_ptr<ui::View>& fromView,
                                                 const std::shared_ptr<ui::View>& inView, unsigned permitted,
                                                 bool animated) {
    fromView_ = fromView;
    inView_ = inView ? inView : firstRootView();
    FND_ASSERT(fromView_, "fromView is nil");
    FND_ASSERT(inView_, "inView is nil");
    if (!fromView_ || !inView_) return;
    presentPopoverFromRect(fromView_->convertRectToView(getSourceViewRect(), inView_.get()), inView_, permitted,
                           animated);
}

void HXPopoverController::presentPopoverFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& inView,
                                                 unsigned permitted, bool animated) {
    auto view = inView ? inView : firstRootView();
    if (!view) return;
    presentPopoverFromRect(rect, displayAreaForView(*view), view, permitted, animated);
}

void HXPopoverController::presentPopoverInRect(gfx::Rect rect, const std::shared_ptr<ui::View>& inView, bool animated) {
    presentPopoverFromRect(gfx::Rect(), rect, inView, 0, animated);
}

void HXPopoverController::presentPopoverFromRect(gfx::Rect rect, gfx::Rect displayArea,
                                                 const std::shared_ptr<ui::View>& view, unsigned permitted,
                                                 bool animated) {
    if (!inView_) inView_ = firstRootView();
    if (!view || !content_) return;
    auto keep = sharedSelf<HXPopoverController>();
    self_ = keep;
    // A fade-out still running ends now, so its end cannot touch the new bubble.
    if (dismissing_ && view_) finishDismissal();
    if (view_) dismissPopoverAnimated(false);
    self_ = keep;
    // Every presentation listens again: a popover shown a second time must still close when the
    // account resigns.
    observe();

    if (!doesNotRequireDismiss_) {
        dismissView_ = std::make_shared<ui::View>(view->bounds());
        dismissView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleWidth |
                                          ui::ViewAutoresizingFlexibleRightMargin | ui::ViewAutoresizingFlexibleHeight);
        dismissView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::TargetAction(keep, fnd::Selector("actionDismiss:"), &HXPopoverController::actionDismiss)));
        view->addSubview(dismissView_);
    }
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(content_)) {
        nav->navigationBar()->setTintColor(gfx::Color::black());
        nav->navigationBar()->setBackgroundImage(gfx::Image::make(gfx::Bitmap::make(1, 1)), ui::BarMetrics::Default);
    }
    auto bubble = std::make_shared<HXPopoverContainerView>(popoverContentSize_, rect, displayArea, permitted,
                                                           showFromCenter_, includeBorder_);
    bubble->setRepositionForKeyboard(repositionForKeyboard_);
    view->addSubview(bubble);
    bubble->setContentView(content_->view());
    bubble->setTag(tag_);
    popoverArrowDirection_ = bubble->arrowDirection();
    view_ = bubble;
    content_->beginAppearanceTransition(true, animated);
    if (animated) {
        bubble->setUserInteractionEnabled(false);
        bubble->setAlpha(0);
        std::weak_ptr<HXPopoverController> weak = keep;
        std::weak_ptr<HXPopoverContainerView> weakBubble = bubble;
        ui::View::animateWithDuration(kFadeDuration, [&] { bubble->setAlpha(1); }, [weak, weakBubble](bool) {
            auto self = weak.lock();
            auto shown = weakBubble.lock();
            if (!self || !shown || self->view_ != shown || self->dismissing_) return;
            shown->setUserInteractionEnabled(true);
            self->popoverVisible_ = true;
            self->content_->endAppearanceTransition();
        });
    } else {
        popoverVisible_ = true;
        content_->endAppearanceTransition();
        dismissing_ = false;
    }
}

void HXPopoverController::dismissPopoverAnimated(bool animated) {
    if (dismissing_ || !view_) return;
    auto keep = sharedSelf<HXPopoverController>();
    dismissing_ = true;
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (delegate_) delegate_->popoverControllerWillDismissPopover(*this);
    content_->beginAppearanceTransition(false, animated);
    if (animated) {
        auto bubble = view_;
        bubble->setUserInteractionEnabled(false);
        std::weak_ptr<HXPopoverController> weak = keep;
        std::weak_ptr<HXPopoverContainerView> weakBubble = bubble;
        ui::View::animateWithDuration(kFadeDuration, [&] { bubble->setAlpha(0); }, [weak, weakBubble](bool) {
            auto self = weak.lock();
            if (!self || !self->dismissing_ || self->view_ != weakBubble.lock()) return;
            self->finishDismissal();
        });
    } else {
        finishDismissal();
    }
}

void HXPopoverController::finishDismissal() {
    auto keep = sharedSelf<HXPopoverController>();
    if (dismissView_) dismissView_->removeFromSuperview();
    dismissView_.reset();
    popoverVisible_ = false;
    content_->endAppearanceTransition();
    if (view_) view_->removeFromSuperview();
    view_.reset();
    if (auto delegate = delegate_) delegate->popoverControllerDidDismissPopover(*this);
    dismissing_ = false;
    self_.reset();
}

void HXPopoverController::actionDismiss(fnd::Object*) {
    if (doesNotRequireDismiss_) return;
    dismissPopoverAnimated(true);
}

void HXPopoverController::resizeToContentAnimated(bool animated) {
    if (!content_) return;
    const gfx::Size size = content_->contentSizeForViewInPopover();
    if (size == popoverContentSize_) return;
    popoverContentSize_ = size;
    if (!view_) return;
    auto bubble = view_;
    if (animated)
        ui::View::animateWithDuration(kResizeDuration, [&] { bubble->updateToSize(size); });
    else
        bubble->updateToSize(size);
}

void HXPopoverController::navigationControllerWillShowViewController(
    ui::NavigationController& nav, const std::shared_ptr<ui::ViewController>& controller, bool) {
    if (!controller) return;
    auto item = controller->navigationItem();
    if (!item->titleView()) {
        auto label = std::make_shared<HXPopoverNavigationLabel>(gfx::Rect(0, 0, 320, 44));
        label->setTitleText(item->title());
        item->setTitleView(label);
    }
    const bool root = !nav.viewControllers().empty() && nav.viewControllers().front() == controller;
    if (!root) updatePopoverContentForNavigationController(nav, controller);
}

void HXPopoverController::navigationControllerDidShowViewController(
    ui::NavigationController& nav, const std::shared_ptr<ui::ViewController>& controller, bool) {
    const bool root = !nav.viewControllers().empty() && nav.viewControllers().front() == controller;
    if (root) updatePopoverContentForNavigationController(nav, controller);
}

void HXPopoverController::updatePopoverContentForNavigationController(
    ui::NavigationController& nav, const std::shared_ptr<ui::ViewController>& showing) {
    const gfx::Size size = determineContentSize(std::static_pointer_cast<ui::ViewController>(
        nav.sharedSelf<ui::NavigationController>()));
    if (size != popoverContentSize_) {
        popoverContentSize_ = size;
        if (auto bubble = view_) ui::View::animateWithDuration(kResizeDuration, [&] { bubble->updateToSize(size); });
    }
    if (view_ && showing) {
        view_->setCornerViewContentSize(showing->contentSizeForViewInPopover());
        view_->setCornerView(showing->view());
    }
}

void HXPopoverController::adjustForRotation() {
    if (!view_) return;
    // The turned interface lays itself out first, so the anchor is judged where it now is.
    if (inView_)
        if (auto window = inView_->window()) window->layoutIfNeeded();
    if (auto superview = view_->superview()) readdToView(superview);
    resizeToContentAnimated(false);
    repositionPopover();
}

bool HXPopoverController::anchorIsShown() const {
    if (!fromView_ || !inView_) return true; // shown from a rect: nothing to lose
    if (!fromView_->window() || fromView_->window() != inView_->window()) return false;
    for (const ui::View* v = fromView_.get(); v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0) return false;
    const gfx::Rect anchor = fromView_->convertRectToView(getSourceViewRect(), inView_.get());
    const gfx::Rect cut = gfx::intersection(anchor, inView_->bounds());
    return !gfx::isNull(cut) && !cut.isEmpty();
}

void HXPopoverController::repositionPopover() {
    if (!view_) return;
    // A turn that took the anchor away (off the screen, hidden, out of its window) would leave
    // the popover pointing at nothing: it goes instead.
    if (!anchorIsShown()) {
        dismissPopoverAnimated(false);
        return;
    }
    if (fromView_ && inView_)
        repositionPopoverFromRect(fromView_->convertRectToView(getSourceViewRect(), inView_.get()),
                                  popoverArrowDirection_);
    if (auto superview = view_->superview()) {
        gfx::Rect f = view_->frame();
        const double h = superview->frame().height();
        if (f.maxY() > h) {
            f.origin.y = h - f.height();
            view_->setFrame(f);
        }
    }
}

void HXPopoverController::repositionPopoverFromRect(gfx::Rect rect, unsigned permitted) {
    if (!view_) return;
    auto superview = view_->superview();
    view_->updatePositionWithAnchorRect(rect, superview ? displayAreaForView(*superview) : gfx::Rect(), permitted);
    popoverArrowDirection_ = view_->arrowDirection();
}

void HXPopoverController::readdToView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    if (dismissView_) view->addSubview(dismissView_);
    if (view_) view->addSubview(view_);
}

void HXPopoverController::removeView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->removeFromSuperview();
    if (view == view_) view_.reset();
    if (view == dismissView_) dismissView_.reset();
}

void HXPopoverController::setTag(int tag) {
    tag_ = tag;
    if (view_) view_->setTag(tag);
}

void HXPopoverController::setRepositionForKeyboard(bool on) {
    repositionForKeyboard_ = on;
    if (view_) view_->setRepositionForKeyboard(on);
}

void HXPopoverController::setupDefaultTheme() {
    auto proxy = HXAppearance::appearanceForClass(HXPopoverContainerView::staticClassInfo());
    struct Row {
        const char* direction;
        const char* image;
        gfx::EdgeInsets margin, content;
    };
    const Row rows[] = {
        {"Down", "hx-popover-bg-arrow-down.png", {22, 25, 22, 23}, {10, 10, 26, 11}},
        {"Up", "hx-popover-bg-arrow-up.png", {22, 26, 44, 26}, {25, 10, 12, 10}},
        {"Left", "hx-popover-bg-arrow-left.png", {32, 21, 30, 25}, {17, 26, 17, 14}},
        {"Right", "hx-popover-bg-arrow-right.png", {30, 25, 30, 22}, {17, 14, 17, 26}},
    };
    for (const Row& r : rows) {
        const std::string d = r.direction;
        proxy->record("setBgArrow" + d + "Image:", {std::any(gfx::Image::named(r.image))});
        proxy->record("setBgArrow" + d + "Margin:", {std::any(r.margin)});
        proxy->record("setBgArrow" + d + "ContentMargin:", {std::any(r.content)});
    }
}
