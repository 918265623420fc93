#include "External/libraries/HXUI/Widgets/TBBreadcrumbItem.h"

FND_DEFINE_CLASS(TBBreadcrumbItem, "TBBreadcrumbItem", ui::Button, c) {
    c.factory();
}

TBBreadcrumbItem::TBBreadcrumbItem(gfx::Rect frame) : Button(frame) {
    setAdjustsImageWhenHighlighted(false);
    setBackgroundColor(gfx::Color::clear());
    titleLabel()->setBackgroundColor(gfx::Color::clear());
}
