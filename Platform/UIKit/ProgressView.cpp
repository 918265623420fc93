#include "Platform/UIKit/ProgressView.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::ProgressView, "UIProgressView", ui::View, c) {
    c.factory();
    c.setter("setProgressViewStyle:", &ui::ProgressView::setProgressViewStyle);
    c.setter("setProgress:", [](ui::ProgressView& p, double v) { p.setProgress(v, false); });
    c.setter("setProgressTintColor:", &ui::ProgressView::setProgressTintColor);
    c.setter("setTrackTintColor:", &ui::ProgressView::setTrackTintColor);
}

namespace ui {
namespace {

const gfx::Color kDefaultFill = gfx::Color::rgb(0.2, 0.45, 0.9);
const gfx::Color kDefaultTrack = gfx::Color::white(0.85);
const gfx::Color kBarTrack = gfx::Color::white(0.3);

} // namespace

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect(0, 0, 150, 9)), style_(style) {
    setUserInteractionEnabled(false);
    track_ = std::make_shared<ImageView>();
    fill_ = std::make_shared<ImageView>();
    addSubview(track_);
    addSubview(fill_);
    Rect f = frame();
    setFrame(Rect(f.x(), f.y(), f.width(), height()));
    updateLook();
}

void ProgressView::setProgressViewStyle(ProgressViewStyle style) {
    style_ = style;
    updateLook();
}

void ProgressView::setProgress(double progress, bool animated) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (animated) {
        animateWithDuration(kAnimationDuration, 0, ViewAnimationOptionBeginFromCurrentState,
                            [this] { layoutSubviews(); });
    } else {
        setNeedsLayout();
    }
}

void ProgressView::setProgressTintColor(std::optional<gfx::Color> color) {
    progressTint_ = std::move(color);
    updateLook();
}

void ProgressView::setTrackTintColor(std::optional<gfx::Color> color) {
    trackTint_ = std::move(color);
    updateLook();
}

void ProgressView::setProgressImage(gfx::Image::Ptr image) {
    progressImage_ = std::move(image);
    updateLook();
}

void ProgressView::setTrackImage(gfx::Image::Ptr image) {
    trackImage_ = std::move(image);
    updateLook();
}

void ProgressView::updateLook() {
    // Images win over tints; without either, the style's colours on rounded ends.
    auto apply = [&](ImageView& v, const gfx::Image::Ptr& image, const std::optional<gfx::Color>& tint,
                     gfx::Color fallback) {
        v.setImage(image);
        v.setBackgroundColor(image ? std::nullopt : std::optional<gfx::Color>(tint.value_or(fallback)));
        v.layer()->setCornerRadius(image ? 0 : height() / 2);
    };
    apply(*track_, trackImage_, trackTint_, style_ == ProgressViewStyle::Bar ? kBarTrack : kDefaultTrack);
    apply(*fill_, progressImage_, progressTint_, kDefaultFill);
    setNeedsLayout();
}

Size ProgressView::sizeThatFits(Size size) const {
    return {size.width, height()};
}

void ProgressView::layoutSubviews() {
    Rect b = bounds();
    track_->setFrame(b);
    fill_->setFrame(Rect(b.x(), b.y(), b.width() * progress_, b.height()));
}

} // namespace ui
