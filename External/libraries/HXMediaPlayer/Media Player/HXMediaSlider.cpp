#include "External/libraries/HXMediaPlayer/Media Player/HXMediaSlider.h"

#include <cmath>

FND_DEFINE_CLASS(HXMediaSlider, "HXMediaSlider", ui::Slider, c) {
    c.factory();
}

HXMediaSlider::HXMediaSlider(gfx::Rect frame, HXTheme::Ptr theme) : ui::Slider(frame), theme_(std::move(theme)) {}

void HXMediaSlider::willMoveToSuperview(const ui::View::Ptr& newSuperview) {
    ui::Slider::willMoveToSuperview(newSuperview);
    if (!newSuperview || !theme_) return;
    if (auto full = theme_->imageNamed("player-seek-full.png")) min_ = full->stretchable(5, 0);
    if (auto empty = theme_->imageNamed("player-seek-empty.png"))
        max_ = empty->stretchable(int(empty->size().width) - 5, 0);
    thumb_ = theme_->imageNamed("player-seek-grip.png");
    resetImages();
}

void HXMediaSlider::setImagesForState(unsigned state) {
    setThumbImage(thumb_, state);
    setMaximumTrackImage(max_, state);
    setMinimumTrackImage(min_, state);
}

void HXMediaSlider::resetImages() {
    for (unsigned state : {unsigned(ui::ControlStateNormal), unsigned(ui::ControlStateDisabled),
                           unsigned(ui::ControlStateHighlighted), unsigned(ui::ControlStateSelected)})
        setImagesForState(state);
}

void HXMediaSlider::setDisabled(bool disabled) {
    disabled_ = disabled;
    setUserInteractionEnabled(!disabled);
    if (auto parent = superview()) parent->setNeedsLayout();
    setNeedsLayout();
}

void HXMediaSlider::setFrame(const gfx::Rect& frame) {
    if (frame.size.width == 0 || frame.size.height == 0 || std::isnan(frame.size.height)) return;
    ui::Slider::setFrame(frame);
}

void HXMediaSlider::setValue(double value, bool animated) {
    if (std::isnan(value)) return;
    ui::Slider::setValue(value, animated);
}

void HXMediaSlider::layoutSubviews() {
    ui::Slider::layoutSubviews();
    // A hidden slider (alpha 0) stays hidden.
    if (alpha() != 0) setAlpha(disabled_ ? 0.5 : 1.0);
}

gfx::Rect HXMediaSlider::minimumValueImageRectForBounds(const gfx::Rect&) const {
    return {{0, 0}, min_ ? min_->size() : gfx::Size{}};
}

gfx::Rect HXMediaSlider::maximumValueImageRectForBounds(const gfx::Rect&) const {
    return {{0, 0}, max_ ? max_->size() : gfx::Size{}};
}
