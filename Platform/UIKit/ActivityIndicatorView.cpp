#include "Platform/UIKit/ActivityIndicatorView.h"

#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/Context.h"

#include <cmath>
#include <numbers>

FND_DEFINE_CLASS(ui::ActivityIndicatorView, "UIActivityIndicatorView", ui::View, c) {
    c.factory();
    c.setter("setActivityIndicatorViewStyle:", &ui::ActivityIndicatorView::setActivityIndicatorViewStyle);
    c.setter("setHidesWhenStopped:", &ui::ActivityIndicatorView::setHidesWhenStopped);
    c.setter("setColor:", &ui::ActivityIndicatorView::setColor);
}

namespace ui {
namespace {

constexpr const char* kSpinKey = "ui.spin";

Size styleSize(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

} // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect(Point{}, styleSize(style))), style_(style) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    Point c = center();
    setBounds(Rect(Point{}, styleSize(style)));
    setCenter(c);
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(std::optional<gfx::Color> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    if (!animating_) setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    auto spin = gfx::BasicAnimation::make("transform.rotation.z");
    spin->setFromValue(0.0);
    spin->setToValue(2 * std::numbers::pi);
    spin->setDuration(kTurnDuration);
    spin->setRepeatCount(gfx::Animation::kForever);
    spin->setCumulative(false);
    layer()->addAnimation(spin, kSpinKey);
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    layer()->removeAnimationForKey(kSpinKey);
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return styleSize(style_);
}

void ActivityIndicatorView::drawRect(gfx::Context& context, const Rect&) {
    Rect b = bounds();
    gfx::Color base = color_.value_or(style_ == ActivityIndicatorViewStyle::Gray ? gfx::Color::white(0.4)
                                                                                 : gfx::Color::whiteColor());
    double r = std::min(b.width(), b.height()) / 2;
    double width = std::max(2.0, r * 0.2);
    context.setLineWidth(width);
    context.setLineCap(gfx::LineCap::Round);
    // Twelve spokes fading round the circle: the brightest leads.
    for (int i = 0; i < 12; ++i) {
        double angle = i * std::numbers::pi / 6;
        double cs = std::cos(angle), sn = std::sin(angle);
        context.setStrokeColor(base.withAlpha(base.alpha() * (0.25 + 0.75 * (i + 1) / 12.0)));
        context.strokeLineSegments({{b.midX() + cs * r * 0.5, b.midY() + sn * r * 0.5},
                                    {b.midX() + cs * (r - width / 2), b.midY() + sn * (r - width / 2)}});
    }
}

} // namespace ui
