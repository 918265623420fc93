#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordShapeView.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"

FND_DEFINE_CLASS(PhotoPasswordShapeView, "PhotoPasswordShapeView", ui::View, c) {}

PhotoPasswordShapeView::PhotoPasswordShapeView(ui::Rect frame, std::shared_ptr<GestureShape> shape,
                                               std::optional<gfx::Color> color)
    : ui::View(frame), shape_(std::move(shape)),
      color_(color ? *color : colorWithHexString("cfcfcf").value_or(gfx::Color::rgb8(0xcf, 0xcf, 0xcf))) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
}

void PhotoPasswordShapeView::drawRect(gfx::Context& context, const ui::Rect&) {
    if (!shape_) return;
    shape_->setRenderColor(color_);
    shape_->drawShapeInContext(context);
}
