#include "External/libraries/HXUI/DividerView.h"

#include "Platform/Graphics/Context.h"

FND_DEFINE_CLASS(DividerView, "DividerView", ui::View, c) {
    c.factory();
    c.setter("setTopColor:", [](DividerView& v, gfx::Color c) { v.setTopColor(c); });
    c.setter("setBottomColor:", [](DividerView& v, gfx::Color c) { v.setBottomColor(c); });
}

void DividerView::setTopColor(std::optional<gfx::Color> color) {
    topColor_ = std::move(color);
    setNeedsDisplay();
}

void DividerView::setBottomColor(std::optional<gfx::Color> color) {
    bottomColor_ = std::move(color);
    setNeedsDisplay();
}

void DividerView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    (void)rect;
    const double w = bounds().width();
    context.setShouldAntialias(false);
    context.setLineWidth(1);
    // A one-point line at y covers the row between y - 0.5 and y + 0.5 of the pixel grid: the
    // rows [0.5, 1.5) and [1.5, 2.5) at scale 1 round to rows 1 and 2.
    if (topColor_) {
        context.setStrokeColor(*topColor_);
        context.strokeLineSegments({{0, 1}, {w, 1}});
    }
    if (bottomColor_) {
        context.setStrokeColor(*bottomColor_);
        context.strokeLineSegments({{0, 2}, {w, 2}});
    }
}
