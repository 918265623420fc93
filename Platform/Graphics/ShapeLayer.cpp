#include "Platform/Graphics/ShapeLayer.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(gfx::ShapeLayer, "CAShapeLayer", gfx::Layer, c) {
    c.factory();
}

namespace gfx {

#define GFX_SHAPE_SETTER(Name, field, Type)                                                                  \
    void ShapeLayer::Name(Type v) {                                                                          \
        field = std::move(v);                                                                                \
        changed();                                                                                           \
    }
GFX_SHAPE_SETTER(setPath, path_, std::optional<Path>)
GFX_SHAPE_SETTER(setFillColor, fillColor_, std::optional<Color>)
GFX_SHAPE_SETTER(setFillRule, fillRule_, FillRule)
GFX_SHAPE_SETTER(setStrokeColor, strokeColor_, std::optional<Color>)
GFX_SHAPE_SETTER(setLineCap, lineCap_, LineCap)
GFX_SHAPE_SETTER(setLineJoin, lineJoin_, LineJoin)
GFX_SHAPE_SETTER(setLineDashPattern, dash_, std::vector<double>)
#undef GFX_SHAPE_SETTER

void ShapeLayer::setLineWidth(double w) {
    lineWidth_ = std::max(0.0, w);
    changed();
}

void ShapeLayer::drawOwnContent(Context& context) const {
    if (!path_ || path_->isEmpty()) return;
    context.save();
    if (fillColor_ && (fillColor_->alpha() > 0 || fillColor_->isPattern())) {
        context.setFillColor(*fillColor_);
        context.beginPath();
        context.addPath(*path_);
        context.fillPath(fillRule_);
    }
    if (strokeColor_ && lineWidth_ > 0) {
        context.setStrokeColor(*strokeColor_);
        context.setLineWidth(lineWidth_);
        context.setLineCap(lineCap_);
        context.setLineJoin(lineJoin_);
        if (!dash_.empty()) context.setLineDash(0, dash_);
        context.beginPath();
        context.addPath(*path_);
        context.strokePath();
    }
    context.restore();
}

AnimationValue ShapeLayer::valueForKeyPath(std::string_view keyPath) const {
    if (keyPath == "lineWidth") return lineWidth_;
    if (keyPath == "fillColor") return fillColor_ ? AnimationValue(*fillColor_) : Color::clear();
    if (keyPath == "strokeColor") return strokeColor_ ? AnimationValue(*strokeColor_) : Color::clear();
    return Layer::valueForKeyPath(keyPath);
}

bool ShapeLayer::setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) {
    if (keyPath == "lineWidth") {
        if (auto d = std::get_if<double>(&value)) return setLineWidth(*d), true;
        return false;
    }
    if (keyPath == "fillColor" || keyPath == "strokeColor") {
        auto c = std::get_if<Color>(&value);
        if (!c) return false;
        (keyPath == "fillColor" ? fillColor_ : strokeColor_) = *c;
        changed();
        return true;
    }
    return Layer::setValueForKeyPath(keyPath, value);
}

} // namespace gfx
