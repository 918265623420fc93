#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"

#include "External/libraries/UIKit/Popover/PopoverController/PopoverControllerSourceViewProtocol.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverParentView.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/TargetAction.h"

FND_DEFINE_CLASS(PopoverController, "PopoverController", fnd::Object, c) {}

namespace {

int& shownCount() {
    static int count = 0;
    return count;
}

} // namespace

PopoverController::Ptr PopoverController::make(const std::shared_ptr<ui::ViewController>& content) {
    Ptr p(new PopoverController());
    p->setContentViewController(content);
    p->observe();
    return p;
}

PopoverController::~PopoverController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (dismissButton_) dismissButton_->removeFromSuperview();
    if (view_) view_->removeFromSuperview();
}

void PopoverController::observe() {
    std::weak_ptr<PopoverController> weak = sharedSelf<PopoverController>();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kCurrentPopOverResizeToContentNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->resizeToContent();
    });
    center.addObserver(this, kCurrentPopOverCloseNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->actionDismiss(nullptr);
    });
}

void PopoverController::setContentViewController(const std::shared_ptr<ui::ViewController>& controller) {
    content_ = controller;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controller))
        nav->setDelegate(std::static_pointer_cast<ui::NavigationControllerDelegate>(sharedSelf<PopoverController>()));
    popoverContentSize_ = determineContentSize(controller);
}

gfx::Size PopoverController::determineContentSize(const std::shared_ptr<ui::ViewController>& controller) const {
    std::shared_ptr<ui::ViewController> asked = controller;
    // Contents that measure themselves do so when their view loads; a navigation controller
    // answers for the controller it shows, with its bar on top.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controller)) asked = nav->topViewController();
    if (asked) asked->view();
    gfx::Size size = controller ? controller->contentSizeForViewInPopover() : gfx::Size{};
    if (size.width == 0) size = {250, 100};
    return size;
}

gfx::Rect PopoverController::displayAreaForView(const ui::View& view) {
    if (auto* parent = dynamic_cast<const PopoverParentView*>(&view))
        if (auto area = parent->displayAreaForPopover()) return *area;
    return gfx::Rect(0, 0, view.bounds().width(), view.bounds().height());
}

PopoverContainerViewProperties::Ptr PopoverController::defaultContainerViewProperties() const {
    auto p = std::make_shared<PopoverContainerViewProperties>();
    if (popoverContentSize_.height < 60) {
        p->bgImageName = "popover-bg-small.png";
        p->leftBgMargin = p->rightBgMargin = 10;
        p->topBgMargin = p->bottomBgMargin = 15;
        p->leftBgCapSize = 37;
        p->topBgCapSize = 42;
    } else {
        p->bgImageName = "popover-bg.png";
        p->leftBgMargin = p->rightBgMargin = 20;
        p->topBgMargin = p->bottomBgMargin = 28;
        p->leftBgCapSize = 75;
        p->topBgCapSize = 84;
    }
    p->leftContentMargin = p->rightContentMargin = p->topContentMargin = p->bottomContentMargin = 7;
    p->upArrowImageName = upArrowImageName_;
    p->downArrowImageName = downArrowImageName_;
    p->leftArrowImageName = leftArrowImageName_;
    p->rightArrowImageName = rightArrowImageName_;
    p->contentImageName = contentImageName_;
    p->includeBorder = includeBorder_;
    p->includeShadow = includeShadow_;
    p->clipsToBounds = clipsToBounds_;
    return p;
}

void PopoverController::presentPopoverFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view,
                                               unsigned permitted, bool animated) {
    if (!view) return;
    presentPopoverFromRect(rect, displayAreaForView(*view), view, permitted, animated);
}

void PopoverController::presentPopoverInRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view, bool animated) {
    presentPopoverFromRect(gfx::Rect(), rect, view, 0, animated);
}

void PopoverController::presentPopoverFromView(const std::shared_ptr<ui::View>& fromView,
                                               const std::shared_ptr<ui::View>& inView, unsigned permitted,
                                               bool animated) {
    fromView_ = fromView;
    inView_ = inView;
    FND_ASSERT(fromView, "fromView is nil");
    FND_ASSERT(inView, "inView is nil");
    if (!fromView || !inView) return;
    presentPopoverFromRect(getSourceViewRect(), inView, permitted, animated);
}

gfx::Rect PopoverController::getSourceViewRect() const {
    gfx::Rect r = fromView_->bounds();
    if (auto* source = dynamic_cast<const PopoverControllerSourceViewProtocol*>(fromView_.get()))
        r = source->popOverRect();
    return fromView_->convertRectToView(r, inView_.get());
}

void PopoverController::presentPopoverFromRect(gfx::Rect rect, gfx::Rect displayArea,
                                               const std::shared_ptr<ui::View>& view, unsigned permitted,
                                               bool animated) {
    if (!view || !content_) return;
    auto keep = sharedSelf<PopoverController>();
    // A fade-out still running ends now, so that its report cannot reach the new bubble.
    if (dismissing_ && view_) finishDismissal();
    if (view_) dismissPopoverAnimated(false);

    if (!doesNotRequireDismiss_) {
        dismissButton_ = std::make_shared<ui::Button>(view->bounds());
        dismissButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight |
                                            ui::ViewAutoresizingFlexibleLeftMargin |
                                            ui::ViewAutoresizingFlexibleRightMargin);
        dismissButton_->addTarget(keep, fnd::Selector("actionDismiss:"), &PopoverController::actionDismiss,
                                  ui::ControlEventTouchUpInside);
        view->addSubview(dismissButton_);
    }
    auto skin = containerViewProperties_ ? containerViewProperties_ : defaultContainerViewProperties();
    auto bubble = PopoverContainerView::make(popoverContentSize_, rect, displayArea, permitted, skin,
                                             showFromTargetCenter_, centraliseInScreen_);
    bubble->setRepositionForKeyboard(repositionForKeyboard_);
    popoverArrowDirection_ = bubble->arrowDirection();
    view->addSubview(bubble);
    bubble->setContentView(content_->view());
    bubble->setTag(tag_);
    const bool nav = std::dynamic_pointer_cast<ui::NavigationController>(content_) != nullptr;
    if (skin->contentCornerRadius > 0 && !nav) {
        bubble->contentView()->layer()->setCornerRadius(skin->contentCornerRadius);
        bubble->contentView()->setClipsToBounds(true);
    }
    view_ = bubble;
    self_ = keep;
    content_->beginAppearanceTransition(true, animated);
    if (animated) {
        bubble->setUserInteractionEnabled(false);
        bubble->setAlpha(0);
        std::weak_ptr<PopoverController> weak = keep;
        std::weak_ptr<PopoverContainerView> weakBubble = bubble;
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
    }
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverDidAppearNotification, this);
    ++shownCount();
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    // Checked before marking the fade, so a call with nothing shown cannot block later dismissals.
    if (dismissing_ || !view_) return;
    auto keep = sharedSelf<PopoverController>();
    if (animated) dismissing_ = true;
    if (delegate_) delegate_->popoverControllerWillDismissPopover(*this);
    content_->beginAppearanceTransition(false, animated);
    fnd::NotificationCenter::defaultCenter().post(kCurrentPopOverDidDisappearNotification, this);
    if (shownCount() > 0) --shownCount();
    if (animated) {
        auto bubble = view_;
        bubble->setUserInteractionEnabled(false);
        std::weak_ptr<PopoverController> weak = keep;
        std::weak_ptr<PopoverContainerView> weakBubble = bubble;
        ui::View::animateWithDuration(kFadeDuration, [&] { bubble->setAlpha(0); }, [weak, weakBubble](bool) {
            auto self = weak.lock();
            if (!self || !self->dismissing_ || self->view_ != weakBubble.lock()) return;
            self->finishDismissal();
        });
    } else {
        finishDismissal();
    }
}

void PopoverController::finishDismissal() {
    auto keep = sharedSelf<PopoverController>();
    if (dismissButton_) dismissButton_->removeFromSuperview();
    dismissButton_.reset();
    popoverVisible_ = false;
    content_->endAppearanceTransition();
    if (view_) view_->removeFromSuperview();
    view_.reset();
    // The delegate is let go once it has heard of the dismissal: an owner that is also the
    // delegate must not be kept alive by its own popover.
    auto delegate = std::move(delegate_);
    delegate_.reset();
    if (delegate) delegate->popoverControllerDidDismissPopover(*this);
    dismissing_ = false;
    self_.reset();
}

void PopoverController::actionDismiss(fnd::Object*) {
    if (doesNotRequireDismiss_) return;
    if (delegate_) {
        auto should = delegate_->popoverControllerShouldDismissPopover(*this);
        if (should && !*should) return;
    }
    dismissPopoverAnimated(true);
}

void PopoverController::resizeToContentAnimated(bool animated) {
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

void PopoverController::navigationControllerWillShowViewController(ui::NavigationController& nav,
                                                                   const std::shared_ptr<ui::ViewController>& controller,
                                                                   bool) {
    auto skin = containerViewProperties_ ? containerViewProperties_ : defaultContainerViewProperties();
    if (skin->contentCornerRadius > 0 && controller) {
        controller->view()->layer()->setCornerRadius(skin->contentCornerRadius);
        controller->view()->setClipsToBounds(true);
    }
    if (preventResizeWhenNoArrow_) return;
    // The navigation controller still lists its old top while it announces the new one.
    gfx::Size size = controller ? controller->contentSizeForViewInPopover() : gfx::Size{};
    if (size.width == 0) size = {250, 100};
    (void)nav;
    if (size == popoverContentSize_) return;
    popoverContentSize_ = size;
    if (!view_) return;
    auto bubble = view_;
    ui::View::animateWithDuration(kResizeDuration, [&] { bubble->updateToSize(size); });
}

void PopoverController::repositionPopoverFromRect(gfx::Rect rect, unsigned permitted) {
    if (!view_) return;
    auto superview = view_->superview();
    const gfx::Rect area = superview ? displayAreaForView(*superview) : gfx::Rect();
    view_->updatePositionWithAnchorRect(rect, area, permitted);
    popoverArrowDirection_ = view_->arrowDirection();
}

void PopoverController::repositionPopover() {
    if (!view_) return;
    if (fromView_ && inView_) repositionPopoverFromRect(getSourceViewRect(), popoverArrowDirection_);
    if (auto superview = view_->superview()) {
        gfx::Rect f = view_->frame();
        const double h = superview->bounds().height();
        if (f.maxY() > h) {
            f.origin.y = h - f.height();
            view_->setFrame(f);
        }
    }
}

void PopoverController::readdToView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    if (dismissButton_) view->addSubview(dismissButton_);
    if (view_) view->addSubview(view_);
}

void PopoverController::removeView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->removeFromSuperview();
    if (view == view_) view_.reset();
    if (view == dismissButton_) dismissButton_.reset();
}

void PopoverController::setTag(int tag) {
    tag_ = tag;
    if (view_) view_->setTag(tag);
}

void PopoverController::setRepositionForKeyboard(bool on) {
    repositionForKeyboard_ = on;
    if (view_) view_->setRepositionForKeyboard(on);
}

bool PopoverController::popOverIsVisible() {
    return shownCount() > 0;
}

int PopoverController::shownCountForTesting() {
    return shownCount();
}

void PopoverController::resetForTesting() {
    shownCount() = 0;
}
