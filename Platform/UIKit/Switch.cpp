#include "Platform/UIKit/Switch.h"

FND_DEFINE_CLASS(ui::Switch, "UISwitch", ui::Control, c) {
    c.factory();
    c.setter("setOn:", [](ui::Switch& s, bool on) { s.setOn(on, false); });
    c.setter("setOnTintColor:", &ui::Switch::setOnTintColor);
}

namespace ui {
namespace {

const gfx::Color kDefaultOnTint = gfx::Color::rgb(0.0, 0.5, 0.92);
const gfx::Color kOffTrack = gfx::Color::white(0.93);
constexpr double kSwitchSlideDuration = 0.2;

} // namespace

Switch::Switch(Rect frame) : Control(Rect(frame.origin, kSize)) {
    layer()->setCornerRadius(kSize.height / 2);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(gfx::Color::white(0.7));
    layer()->setMasksToBounds(true);
    knob_ = std::make_shared<View>(Rect(0, 0, kSize.height, kSize.height));
    knob_->setUserInteractionEnabled(false);
    knob_->setBackgroundColor(gfx::Color::whiteColor());
    knob_->layer()->setCornerRadius(kSize.height / 2);
    knob_->layer()->setBorderWidth(1);
    knob_->layer()->setBorderColor(gfx::Color::white(0.6));
    addSubview(knob_);
    updateLook();
}

void Switch::setOn(bool on, bool animated) {
    if (on == on_) return;
    on_ = on;
    if (animated) {
        animateWithDuration(kSwitchSlideDuration, 0, ViewAnimationOptionBeginFromCurrentState, [this] {
            updateLook();
            layoutIfNeeded();
        });
    } else {
        updateLook();
    }
}

void Switch::setOnTintColor(std::optional<gfx::Color> color) {
    onTint_ = std::move(color);
    updateLook();
}

void Switch::updateLook() {
    setBackgroundColor(on_ ? onTint_.value_or(kDefaultOnTint) : kOffTrack);
    setNeedsLayout();
}

Size Switch::sizeThatFits(Size) const {
    return kSize;
}

void Switch::layoutSubviews() {
    Rect b = bounds();
    double side = b.height();
    knob_->setFrame(Rect(on_ ? b.maxX() - side : b.x(), b.y(), side, side));
}

void Switch::endTrackingWithTouch(const Touch*, const Event*) {
    if (!isTouchInside()) return;
    auto keep = sharedSelf<Switch>();
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

} // namespace ui
