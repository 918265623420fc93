#include "External/libraries/HXUI/Widgets/TBStackView.h"

#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Graphics/Context.h"

#include <cmath>
#include <numbers>

FND_DEFINE_CLASS(TBStackView, "TBStackView", ui::View, c) {
    c.factory();
}

TBStackView::TBStackView(gfx::Rect frame) : View(frame), backgroundImage_(gfx::Image::named("ipad-stack.png")) {}

void TBStackView::setBackgroundImage(gfx::Image::Ptr image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

void TBStackView::setThumbnail(gfx::Image::Ptr image) {
    thumbnail_ = std::move(image);
    setNeedsDisplay();
}

void TBStackView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    if (!backgroundImage_) return;
    const gfx::Size b = rawImageSize(*backgroundImage_);
    if (b.width <= 0 || b.height <= 0) return;
    const double sx = rect.width() / b.width;
    const double sy = rect.height() / b.height;
    backgroundImage_->draw(context, rect);
    if (!thumbnail_) return;
    const gfx::Size t = rawImageSize(*thumbnail_);
    if (t.height <= 0) return;
    const double w = std::round(sx * 178);
    const double h = std::round(sy * 128);
    const double hc = std::round(h - h / t.height * 34);
    context.save();
    context.rotate(std::numbers::pi / 40);
    context.clipToRect(gfx::Rect(sx * 22, sy * 9, w, hc));
    thumbnail_->draw(context, gfx::Rect(sx * 22, sy * 9, w, h));
    context.restore();
}
