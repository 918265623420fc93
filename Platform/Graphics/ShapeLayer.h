#pragma once
// A layer that draws a path in its bounds' space: filled (black by default, none when the fill
// colour is none) and stroked (not by default), above its background and contents.

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Layer.h"

#include <vector>

namespace gfx {

class ShapeLayer : public Layer {
    FND_OBJECT()
public:
    ShapeLayer() = default;
    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

    const std::optional<Path>& path() const { return path_; }
    void setPath(std::optional<Path> p);
    const std::optional<Color>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> c);
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule r);
    const std::optional<Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> c);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap c);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin j);
    const std::vector<double>& lineDashPattern() const { return dash_; }
    void setLineDashPattern(std::vector<double> d);

    void drawOwnContent(Context& context) const override;
    AnimationValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override;

protected:
    ShapeLayer(const ShapeLayer&) = default;
    Ptr makeCopy() const override { return Ptr(new ShapeLayer(*this)); }

private:
    std::optional<Path> path_;
    std::optional<Color> fillColor_ = Color::black();
    FillRule fillRule_ = FillRule::Winding;
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
    std::vector<double> dash_;
};

} // namespace gfx
