#include "Classes/Viewer/SystemTray.h"

#include "Classes/Viewer/SystemTrayControlBrightness.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>

FND_DEFINE_CLASS(SystemTray, "SystemTray", ui::View, c) {}

SystemTray::SystemTray(gfx::Rect frame) : ui::View(frame) {
    setClipsToBounds(true);
    setUserInteractionEnabled(true);
    setBackgroundColor(gfx::Color::clear());
    contentView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, kTrayHeight));
    contentView_->setClipsToBounds(true);
    // Red shows only if a picture is missing: a tray without its artwork is plainly broken.
    contentView_->setBackgroundColor(gfx::Color(1, 0, 0));
    addSubview(contentView_);
    backgroundImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named("system-tray-bg.png"));
    contentView_->addSubview(backgroundImageView_);
    controlBrightness_ = std::make_shared<SystemTrayControlBrightness>();
    contentView_->addSubview(controlBrightness_);
    shadowImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named("system-tray-shadow.png"));
    contentView_->addSubview(shadowImageView_);
    dismissButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    dismissButton_->setBackgroundColor(gfx::Color::black());
    dismissButton_->setAlpha(0);
    fnd::NotificationCenter::defaultCenter().addObserver(this, ui::ApplicationDidChangeStatusBarOrientationNotification,
                                                          nullptr,
                                                          [this](const fnd::Notification&) { statusBarOrientationDidChange(); });
}

SystemTray::~SystemTray() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto parent = parentView_.lock(); parent && panGesture_) parent->removeGestureRecognizer(panGesture_);
    if (panGesture_) panGesture_->setDelegate({});
    dismissButton_->removeFromSuperview();
}

void SystemTray::attachToView(const std::shared_ptr<ui::View>& view) {
    if (parentView_.lock()) unattachFromView();
    if (!view) return;
    auto self = sharedSelf<SystemTray>();
    if (!wired_) {
        wired_ = true;
        dismissButton_->addTarget(fnd::TargetAction(self, "actionDismiss:", &SystemTray::actionDismiss),
                                  ui::ControlEventTouchUpInside);
    }
    panGesture_ = std::make_shared<ui::PanGestureRecognizer>(
        fnd::TargetAction(self, "panGesture:", &SystemTray::panGesture));
    panGesture_->setDelaysTouchesBegan(true);
    panGesture_->setDelegate(self);
    view->addGestureRecognizer(panGesture_);
    parentView_ = view;
}

void SystemTray::unattachFromView() {
    if (panGesture_) {
        if (auto parent = parentView_.lock()) parent->removeGestureRecognizer(panGesture_);
        panGesture_->setDelegate({});
        panGesture_.reset();
    }
    removeFromSuperview();
    parentView_.reset();
}

gfx::Rect SystemTray::parentRestingFrame() const {
    auto parent = parentView_.lock();
    if (!parent) return {};
    // The frame leaving out the transform: the tray pushes the parent by its transform only.
    const gfx::Rect b = parent->bounds();
    const gfx::Point c = parent->center();
    return {c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height()};
}

void SystemTray::layoutContentView(double t) {
    const gfx::Rect parent = parentRestingFrame();
    const double open = std::fabs(t);
    setFrame({parent.x(), parent.maxY() + t, parent.width(), open});
    contentView_->setFrame({0, open - kTrayHeight, parent.width(), kTrayHeight});
    const double shadowHeight = shadowImageView_->image() ? shadowImageView_->image()->size().height : 0;
    shadowImageView_->setFrame({0, t + kTrayHeight - 1, contentView_->bounds().width(), shadowHeight});
}

void SystemTray::layoutSubviews() {
    backgroundImageView_->setFrame({0, 0, bounds().width(), kTrayHeight});
    controlBrightness_->setFrame(contentView_->bounds());
}

void SystemTray::panGesture(ui::PanGestureRecognizer* recognizer) {
    auto parent = parentView_.lock();
    if (!recognizer || !parent) return;
    contentView_->setHidden(false);
    using State = ui::GestureRecognizer::State;
    switch (recognizer->state()) {
    case State::Began:
        if (isExpanded_) return;
        controlBrightness_->update();
        dismissButton_->setAlpha(0);
        dismissButton_->setFrame(parent->bounds());
        parent->addSubview(dismissButton_);
        if (auto above = parent->superview()) above->addSubview(sharedSelf<SystemTray>());
        layoutContentView(0);
        break;
    case State::Changed: {
        double t = recognizer->translationInView(parent.get()).y;
        // A closed tray is never pulled down.
        if (!isExpanded_ && t > 0) return;
        if (isExpanded_) t -= kTrayHeight;
        t = std::clamp(t, -kTrayHeight, 0.0);
        parent->setTransform(gfx::AffineTransform::makeTranslation(0, t));
        layoutContentView(t);
        dismissButton_->setAlpha(std::fabs(t) / kTrayHeight * kDismissAlpha);
        break;
    }
    case State::Ended:
    case State::Cancelled:
        // Any release decides again, also from open: beyond 35 points up it opens.
        expand(recognizer->translationInView(parent.get()).y < -kOpenBeyond, true, true);
        break;
    default:
        break;
    }
}

void SystemTray::expand(bool expand, bool animated, bool force) {
    if (expand == isExpanded_ && !force) return;
    isExpanded_ = expand;
    auto self = sharedSelf<SystemTray>();
    if (expand) {
        Relaymark::sharedInstance().registerEvent("action-brightness");
        // Opened without a pull (by a caller): the tray and its cover still go in place.
        if (auto parent = parentView_.lock(); parent && dismissButton_->superview() != parent) {
            dismissButton_->setFrame(parent->bounds());
            parent->addSubview(dismissButton_);
            if (auto above = parent->superview()) above->addSubview(self);
        }
    }
    ui::View::animateWithDuration(
        animated ? kSlideDuration : 0, 0, 0,
        [self, expand] {
            auto parent = self->parentView_.lock();
            self->dismissButton_->setAlpha(expand ? kDismissAlpha : 0);
            if (parent)
                parent->setTransform(expand ? gfx::AffineTransform::makeTranslation(0, -kTrayHeight)
                                            : gfx::AffineTransform::identity());
            self->layoutContentView(expand ? -kTrayHeight : 0);
        },
        [self](bool) {
            if (!self->isExpanded_) self->dismissButton_->removeFromSuperview();
        });
}

void SystemTray::actionDismiss(ui::Button*) { expand(false, true); }

void SystemTray::statusBarOrientationDidChange() {
    expand(false, false);
    contentView_->setHidden(true);
}

bool SystemTray::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    auto parent = parentView_.lock();
    if (!parent) return false;
    const gfx::Point p = touch.locationInView(parent.get());
    const gfx::Rect f = parent->frame();
    return gfx::Rect(0, f.height() - kStripHeight, f.width(), kStripHeight).contains(p);
}

bool SystemTray::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return false;
    const gfx::Point t = pan->translationInView(contentView_.get());
    return std::fabs(t.y) > std::fabs(t.x);
}
