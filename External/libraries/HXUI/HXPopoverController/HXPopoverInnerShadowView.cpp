#include "External/libraries/HXUI/HXPopoverController/HXPopoverInnerShadowView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Geometry.h"

HXPopoverInnerShadowView::HXPopoverInnerShadowView(gfx::Rect frame, float blurRadius, gfx::Size offset)
    : View(frame), blurRadius_(blurRadius), offset_(offset) {
    setBackgroundColor(gfx::Color::clear());
}

void HXPopoverInnerShadowView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    context.save();
    context.addRect(gfx::inset(rect, -20, -20));
    context.addRect(gfx::inset(rect, -5, -5));
    context.setLineWidth(10);
    context.setStrokeColor(gfx::Color::black());
    context.setShadow(offset_, blurRadius_, gfx::Color::black());
    context.strokePath();
    context.restore();
}
