#include "Platform/UIKit/Slider.h"

#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::Slider, "UISlider", ui::Control, c) {
    c.factory();
    c.setter("setValue:", [](ui::Slider& s, double v) { s.setValue(v, false); });
    c.setter("setMinimumValue:", &ui::Slider::setMinimumValue);
    c.setter("setMaximumValue:", &ui::Slider::setMaximumValue);
    c.setter("setContinuous:", &ui::Slider::setContinuous);
    c.setter("setMinimumTrackTintColor:", &ui::Slider::setMinimumTrackTintColor);
    c.setter("setMaximumTrackTintColor:", &ui::Slider::setMaximumTrackTintColor);
    c.setter("setThumbTintColor:", &ui::Slider::setThumbTintColor);
    c.setter("setThumbImage:forState:", [](ui::Slider& s, std::shared_ptr<const gfx::Image> i, unsigned st) {
        s.setThumbImage(std::move(i), st);
    });
    c.setter("setMinimumTrackImage:forState:", [](ui::Slider& s, std::shared_ptr<const gfx::Image> i,
                                                  unsigned st) { s.setMinimumTrackImage(std::move(i), st); });
    c.setter("setMaximumTrackImage:forState:", [](ui::Slider& s, std::shared_ptr<const gfx::Image> i,
                                                  unsigned st) { s.setMaximumTrackImage(std::move(i), st); });
}

namespace ui {
namespace {

constexpr double kTrackHeight = 9;
constexpr Size kDefaultThumb{23, 23};
constexpr double kValueImageGap = 5;
const gfx::Color kMinimumTrack = gfx::Color::rgb(0.2, 0.45, 0.9);
const gfx::Color kMaximumTrack = gfx::Color::whiteColor();

} // namespace

Slider::Slider(Rect frame)
    : Control(Rect(frame.origin, Size{frame.width(), frame.height() > 0 ? frame.height() : kHeight})) {
    minimumImageView_ = std::make_shared<ImageView>();
    maximumImageView_ = std::make_shared<ImageView>();
    minimumTrack_ = std::make_shared<ImageView>();
    maximumTrack_ = std::make_shared<ImageView>();
    thumb_ = std::make_shared<ImageView>();
    for (const auto& v : {minimumImageView_, maximumImageView_, minimumTrack_, maximumTrack_, thumb_})
        addSubview(v);
    updateLook();
}

// Values ----------------------------------------------------------------------------------------

void Slider::setValue(double value, bool animated) {
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (animated) {
        animateWithDuration(kAnimationDuration, 0, ViewAnimationOptionBeginFromCurrentState,
                            [this] { layoutSubviews(); });
    } else {
        setNeedsLayout();
    }
}

void Slider::setMinimumValue(double v) {
    minimum_ = v;
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
}

void Slider::setMaximumValue(double v) {
    maximum_ = v;
    if (minimum_ > maximum_) minimum_ = maximum_;
    setValue(value_);
}

// Looks -----------------------------------------------------------------------------------------

void Slider::setMinimumValueImage(gfx::Image::Ptr image) {
    minimumValueImage_ = std::move(image);
    updateLook();
}
void Slider::setMaximumValueImage(gfx::Image::Ptr image) {
    maximumValueImage_ = std::move(image);
    updateLook();
}
void Slider::setMinimumTrackTintColor(std::optional<gfx::Color> color) {
    minimumTint_ = std::move(color);
    updateLook();
}
void Slider::setMaximumTrackTintColor(std::optional<gfx::Color> color) {
    maximumTint_ = std::move(color);
    updateLook();
}
void Slider::setThumbTintColor(std::optional<gfx::Color> color) {
    thumbTint_ = std::move(color);
    updateLook();
}

void Slider::setThumbImage(gfx::Image::Ptr image, unsigned state) {
    images_[{Thumb, state}] = std::move(image);
    updateLook();
}
void Slider::setMinimumTrackImage(gfx::Image::Ptr image, unsigned state) {
    images_[{MinimumTrack, state}] = std::move(image);
    updateLook();
}
void Slider::setMaximumTrackImage(gfx::Image::Ptr image, unsigned state) {
    images_[{MaximumTrack, state}] = std::move(image);
    updateLook();
}

gfx::Image::Ptr Slider::imageFor(Part part, unsigned state) const {
    if (auto it = images_.find({part, state}); it != images_.end() && it->second) return it->second;
    if (auto it = images_.find({part, ControlStateNormal}); it != images_.end()) return it->second;
    return nullptr;
}

gfx::Image::Ptr Slider::thumbImageForState(unsigned state) const {
    return imageFor(Thumb, state);
}
gfx::Image::Ptr Slider::minimumTrackImageForState(unsigned state) const {
    return imageFor(MinimumTrack, state);
}
gfx::Image::Ptr Slider::maximumTrackImageForState(unsigned state) const {
    return imageFor(MaximumTrack, state);
}

void Slider::stateDidChange() {
    Control::stateDidChange();
    updateLook();
}

void Slider::updateLook() {
    auto dress = [](ImageView& v, const gfx::Image::Ptr& image, std::optional<gfx::Color> colour,
                    double radius) {
        v.setImage(image);
        v.setBackgroundColor(image ? std::nullopt : colour);
        v.layer()->setCornerRadius(image ? 0 : radius);
        v.layer()->setBorderWidth(image ? 0 : 1);
        v.layer()->setBorderColor(gfx::Color::white(0.6));
    };
    unsigned s = state();
    dress(*minimumTrack_, currentMinimumTrackImage(), minimumTint_.value_or(kMinimumTrack), kTrackHeight / 2);
    dress(*maximumTrack_, currentMaximumTrackImage(), maximumTint_.value_or(kMaximumTrack), kTrackHeight / 2);
    dress(*thumb_, thumbImageForState(s), thumbTint_.value_or(gfx::Color::whiteColor()),
          kDefaultThumb.width / 2);
    minimumImageView_->setImage(minimumValueImage_);
    minimumImageView_->setHidden(!minimumValueImage_);
    maximumImageView_->setImage(maximumValueImage_);
    maximumImageView_->setHidden(!maximumValueImage_);
    setAlpha(isEnabled() ? 1 : 0.5);
    setNeedsLayout();
}

// Geometry --------------------------------------------------------------------------------------

Size Slider::thumbSize() const {
    auto image = currentThumbImage();
    return image ? image->size() : kDefaultThumb;
}

Rect Slider::minimumValueImageRectForBounds(const Rect& b) const {
    if (!minimumValueImage_) return Rect(b.x(), b.midY(), 0, 0);
    Size s = minimumValueImage_->size();
    return Rect(b.x(), b.y() + std::round((b.height() - s.height) / 2), s.width, s.height);
}

Rect Slider::maximumValueImageRectForBounds(const Rect& b) const {
    if (!maximumValueImage_) return Rect(b.maxX(), b.midY(), 0, 0);
    Size s = maximumValueImage_->size();
    return Rect(b.maxX() - s.width, b.y() + std::round((b.height() - s.height) / 2), s.width, s.height);
}

Rect Slider::trackRectForBounds(const Rect& b) const {
    double left = b.x(), right = b.maxX();
    if (minimumValueImage_) left = minimumValueImageRectForBounds(b).maxX() + kValueImageGap;
    if (maximumValueImage_) right = maximumValueImageRectForBounds(b).x() - kValueImageGap;
    auto image = currentMinimumTrackImage();
    double h = image ? image->size().height : kTrackHeight;
    return Rect(left, b.y() + std::round((b.height() - h) / 2), std::max(0.0, right - left), h);
}

Rect Slider::thumbRectForBounds(const Rect& b, const Rect& track, double value) const {
    Size t = thumbSize();
    double span = maximum_ - minimum_;
    double fraction = span > 0 ? (value - minimum_) / span : 0;
    double travel = std::max(0.0, track.width() - t.width);
    return Rect(track.x() + std::round(fraction * travel), b.y() + std::round((b.height() - t.height) / 2),
                t.width, t.height);
}

Size Slider::sizeThatFits(Size size) const {
    return {size.width, std::max(kHeight, thumbSize().height)};
}

void Slider::layoutSubviews() {
    Rect b = bounds();
    Rect track = trackRectForBounds(b);
    Rect thumb = thumbRectForBounds(b, track, value_);
    minimumImageView_->setFrame(minimumValueImageRectForBounds(b));
    maximumImageView_->setFrame(maximumValueImageRectForBounds(b));
    double split = thumb.midX();
    minimumTrack_->setFrame(Rect(track.x(), track.y(), std::max(0.0, split - track.x()), track.height()));
    maximumTrack_->setFrame(Rect(split, track.y(), std::max(0.0, track.maxX() - split), track.height()));
    thumb_->setFrame(thumb);
}

// Tracking --------------------------------------------------------------------------------------

bool Slider::beginTrackingWithTouch(const Touch& touch, const Event*) {
    Rect b = bounds();
    Rect thumb = thumbRectForBounds(b, trackRectForBounds(b), value_);
    Point p = touch.locationInView(this);
    // Only the thumb (with some room around it for a finger) takes a drag.
    if (!gfx::inset(thumb, -10, -10).contains(p)) return false;
    grabOffset_ = p.x - thumb.midX();
    startValue_ = value_;
    return true;
}

void Slider::moveTo(const Touch& touch) {
    Rect b = bounds();
    Rect track = trackRectForBounds(b);
    Size t = thumbSize();
    double travel = track.width() - t.width;
    if (travel <= 0) return;
    double x = touch.locationInView(this).x - grabOffset_ - track.x() - t.width / 2;
    double v = minimum_ + std::clamp(x / travel, 0.0, 1.0) * (maximum_ - minimum_);
    if (v == value_) return;
    setValue(v);
    layoutIfNeeded();
    if (continuous_) sendActionsForControlEvents(ControlEventValueChanged);
}

bool Slider::continueTrackingWithTouch(const Touch& touch, const Event*) {
    moveTo(touch);
    return true;
}

void Slider::endTrackingWithTouch(const Touch* touch, const Event*) {
    if (touch) moveTo(*touch);
    // A slider that is not continuous tells once, when the finger lifts.
    if (!continuous_ && value_ != startValue_) sendActionsForControlEvents(ControlEventValueChanged);
}

} // namespace ui
