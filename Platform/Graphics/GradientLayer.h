#pragma once
// A layer that fills its bounds with a linear gradient: colours at locations (spread evenly when
// none are given) along the line from startPoint to endPoint, both in unit coordinates of the
// bounds (top middle to bottom middle by default).

#include "Platform/Graphics/Layer.h"

#include <vector>

namespace gfx {

class GradientLayer : public Layer {
    FND_OBJECT()
public:
    GradientLayer() = default;
    static std::shared_ptr<GradientLayer> make() { return std::make_shared<GradientLayer>(); }

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> c);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> l);
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point p);
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point p);

    void drawOwnContent(Context& context) const override;
    AnimationValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override;

protected:
    GradientLayer(const GradientLayer&) = default;
    Ptr makeCopy() const override { return Ptr(new GradientLayer(*this)); }

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
};

} // namespace gfx
