#include "Classes/Keypads/iPad/KeypadChromeAccountItemView.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>

FND_DEFINE_CLASS(KeypadChromeAccountItemView, "KeypadChromeAccountItemView", ui::View, c) { c.factory(); }

namespace {

constexpr double kInset = 5;
constexpr double kCornerRadius = 4;

gfx::Rect inset(const gfx::Rect& r, double by) {
    return gfx::Rect(r.x() + by, r.y() + by, std::max(0.0, r.width() - 2 * by), std::max(0.0, r.height() - 2 * by));
}

} // namespace

KeypadChromeAccountItemView::KeypadChromeAccountItemView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
}

void KeypadChromeAccountItemView::setImage(gfx::Image::Ptr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void KeypadChromeAccountItemView::drawRoundedRect(const gfx::Rect& r, gfx::Context& context, double radius) {
    const double minX = r.x(), minY = r.y(), maxX = r.x() + r.width(), maxY = r.y() + r.height();
    gfx::Path path;
    path.moveTo({minX, minY + r.height() / 2});
    path.addArcToPoint({minX, minY}, {minX + r.width() / 2, minY}, radius);
    path.addArcToPoint({maxX, minY}, {maxX, minY + r.height() / 2}, radius);
    path.addArcToPoint({maxX, maxY}, {minX + r.width() / 2, maxY}, radius);
    path.addArcToPoint({minX, maxY}, {minX, minY + r.height() / 2}, radius);
    path.close();
    context.addPath(path);
}

void KeypadChromeAccountItemView::drawGloss(gfx::Context& context, const gfx::Rect& r) {
    context.save();
    drawRoundedRect(r, context, kCornerRadius);
    context.clip();
    const double w = r.width();
    gfx::Path ellipse;
    ellipse.addEllipse(gfx::Rect(-w / 4, -w / 3, 1.75 * w, w));
    context.addPath(ellipse);
    context.clip();
    auto gradient = gfx::Gradient::make({gfx::Color::whiteColor().withAlpha(0.56), gfx::Color::whiteColor().withAlpha(0.1)});
    context.drawLinearGradient(gradient, {r.x(), r.y()}, {r.x(), r.height()});
    context.restore();
}

void KeypadChromeAccountItemView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    context.clearRect(rect);
    context.setShouldAntialias(true);
    context.setAlpha(1);
    const gfx::Rect tile = inset(rect, kInset);
    context.save();
    context.setShadow({0, 0}, 5);
    context.setFillColor(gfx::Color::white(1.0 / 3));
    // Three fills deepen the shadow.
    for (int i = 0; i < 3; ++i)
        context.fillRect(inset(tile, 2));
    context.restore();
    if (image_) {
        context.save();
        drawRoundedRect(tile, context, kCornerRadius);
        context.clip();
        image_->draw(context, tile);
        context.restore();
    }
    drawGloss(context, tile);
}

void KeypadChromeAccountItemView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    ui::View::touchesEnded(touches, event);
    if (touches.empty()) return;
    const gfx::Point p = touches.front()->locationInView(this);
    if (!pointInside(p, event)) return;
    if (auto d = delegate()) d->accountItemSelected(*this);
}
