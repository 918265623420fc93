#include "Platform/UIKit/CircularProgressView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

FND_DEFINE_CLASS(ui::CircularProgressView, "CircularProgressView", ui::View, c) {
    c.factory();
    c.setter("setProgress:", &ui::CircularProgressView::setProgress);
    c.setter("setTrackTintColor:", &ui::CircularProgressView::setTrackTintColor);
    c.setter("setProgressTintColor:", &ui::CircularProgressView::setProgressTintColor);
    c.setter("setThicknessRatio:", &ui::CircularProgressView::setThicknessRatio);
}

namespace ui {

CircularProgressView::CircularProgressView(Rect frame)
    : View(frame), trackTint_(gfx::Color(1, 1, 1, 0.35)), progressTint_(look::color("AccentColor")) {
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

void CircularProgressView::setProgress(double progress) {
    progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (progress == progress_) return;
    progress_ = progress;
    setNeedsDisplay();
}

void CircularProgressView::setTrackTintColor(gfx::Color color) {
    trackTint_ = color;
    setNeedsDisplay();
}

void CircularProgressView::setProgressTintColor(gfx::Color color) {
    progressTint_ = color;
    setNeedsDisplay();
}

void CircularProgressView::setThicknessRatio(double ratio) {
    thicknessRatio_ = std::clamp(ratio, 0.0, 1.0);
    setNeedsDisplay();
}

void CircularProgressView::drawRect(gfx::Context& c, const Rect&) {
    const Rect b = bounds();
    const double outer = std::min(b.width(), b.height()) / 2;
    if (outer <= 0) return;
    const double thickness = std::max(1.0, outer * thicknessRatio_);
    const double radius = outer - thickness / 2;
    const double cx = b.midX(), cy = b.midY();
    c.setLineWidth(thickness);
    c.setStrokeColor(trackTint_);
    c.beginPath();
    c.addArc(cx, cy, radius, 0, 2 * std::numbers::pi, false);
    c.strokePath();
    if (progress_ <= 0) return;
    // From the top, clockwise on screen (y grows downwards, so angles grow clockwise).
    const double start = -std::numbers::pi / 2;
    c.setStrokeColor(progressTint_);
    c.setLineCap(gfx::LineCap::Butt);
    c.beginPath();
    c.addArc(cx, cy, radius, start, start + 2 * std::numbers::pi * progress_, false);
    c.strokePath();
}

} // namespace ui
