#pragma once
// One recognised gesture drawn over the photo password's picture, in the colour given (a light
// grey when none is). It takes no touches.

#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>

class PhotoPasswordShapeView : public ui::View {
    FND_OBJECT()
public:
    PhotoPasswordShapeView(ui::Rect frame, std::shared_ptr<GestureShape> shape, std::optional<gfx::Color> color);

    const std::shared_ptr<GestureShape>& shape() const { return shape_; }
    const gfx::Color& color() const { return color_; }

protected:
    // Paints the shape in this view's colour; the shape keeps that colour afterwards.
    void drawRect(gfx::Context& context, const ui::Rect& rect) override;

private:
    std::shared_ptr<GestureShape> shape_;
    gfx::Color color_;
};
