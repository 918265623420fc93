#include "Platform/Graphics/GradientLayer.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Context.h"

FND_DEFINE_CLASS(gfx::GradientLayer, "CAGradientLayer", gfx::Layer, c) {
    c.factory();
}

namespace gfx {

void GradientLayer::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    changed();
}

void GradientLayer::setLocations(std::vector<double> l) {
    locations_ = std::move(l);
    changed();
}

void GradientLayer::setStartPoint(Point p) {
    startPoint_ = p;
    changed();
}

void GradientLayer::setEndPoint(Point p) {
    endPoint_ = p;
    changed();
}

void GradientLayer::drawOwnContent(Context& context) const {
    if (colors_.empty()) return;
    std::vector<Color> colors = colors_;
    if (colors.size() == 1) colors.push_back(colors.front());
    std::vector<double> locations = locations_;
    if (locations.size() != colors.size()) {
        locations.clear();
        for (std::size_t i = 0; i < colors.size(); ++i)
            locations.push_back(double(i) / double(colors.size() - 1));
    }
    Gradient g = Gradient::make(std::move(colors), std::move(locations));
    if (!g.isValid()) return;
    Rect b = bounds();
    auto at = [&](Point u) { return Point{b.x() + u.x * b.width(), b.y() + u.y * b.height()}; };
    context.save();
    context.clipToRect(b);
    context.drawLinearGradient(g, at(startPoint_), at(endPoint_), true, true);
    context.restore();
}

AnimationValue GradientLayer::valueForKeyPath(std::string_view keyPath) const {
    if (keyPath == "startPoint") return startPoint_;
    if (keyPath == "endPoint") return endPoint_;
    return Layer::valueForKeyPath(keyPath);
}

bool GradientLayer::setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) {
    auto p = std::get_if<Point>(&value);
    if (keyPath == "startPoint" && p) return setStartPoint(*p), true;
    if (keyPath == "endPoint" && p) return setEndPoint(*p), true;
    return Layer::setValueForKeyPath(keyPath, value);
}

} // namespace gfx
