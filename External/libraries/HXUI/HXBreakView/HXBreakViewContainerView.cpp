#include "External/libraries/HXUI/HXBreakView/HXBreakViewContainerView.h"

FND_DEFINE_CLASS(HXBreakViewContainerView, "HXBreakViewContainerView", ui::View, c) {
    c.factory();
    c.setter("setBackgroundColorPatternImage:", [](HXBreakViewContainerView& v, std::shared_ptr<const gfx::Image> i) {
        v.setBackgroundColorPatternImage(std::move(i));
    });
}

void HXBreakViewContainerView::setBackgroundColorPatternImage(gfx::Image::Ptr image) {
    if (image) setBackgroundColor(gfx::Color::pattern(std::move(image)));
}
