#include "Classes/Model/Shapes/DotGestureShape.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Graphics/Context.h"

FND_DEFINE_CLASS(DotGestureShape, "DotGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

DotGestureShape::DotGestureShape(fnd::Coder& coder) : dotPoint_(coder.decodePoint("dotPoint")) {}

void DotGestureShape::encodeWithCoder(fnd::Coder& coder) const { coder.encodePoint(dotPoint_, "dotPoint"); }

void DotGestureShape::load() {
    registerShapeClassName("DotGestureShape");
    registerRecogniser("DotGestureShape", &DotGestureShape::shapeFromTouches);
}

std::shared_ptr<GestureShape> DotGestureShape::shapeFromTouches(const TouchPoints& points) {
    if (points.empty()) return nullptr;
    if (points.size() >= 3) {
        recognitionDebug(fnd::format("!Dot! too many touchPoints %d", static_cast<int>(points.size())));
        return nullptr;
    }
    const float d = points.size() == 2 ? distanceFromPointA(points[0], points[1]) : 0.0f;
    if (d > 15) {
        recognitionDebug(fnd::format("!Dot! distance is too long %4.1f", d));
        return nullptr;
    }
    auto shape = std::make_shared<DotGestureShape>(
        fnd::Point{static_cast<float>(points[0].x), static_cast<float>(points[0].y)});
    shape->setScore(d <= 7 ? 1.0f : 0.8f);
    recognitionDebug("DOT DETECTED");
    return shape;
}

std::string DotGestureShape::description() const {
    return fnd::format("%@ dotpoint %4.1f,%4.1f  score %1.1f", std::string(className()), dotPoint_.x, dotPoint_.y,
                       score());
}

bool DotGestureShape::roughlyMatchesShape(const GestureShape& other) const {
    if (&other.classInfo() != &classInfo()) return false;
    return distanceFromPointA(dotPoint_, static_cast<const DotGestureShape&>(other).dotPoint_) <= 50;
}

fnd::Point DotGestureShape::badgePosition() const { return dotPoint_; }

void DotGestureShape::drawShapeFigure(gfx::Context& context) {
    GestureShape::drawShapeFigure(context);
    context.beginPath();
    context.addEllipse({dotPoint_.x - 3, dotPoint_.y - 3, 5, 5});
    context.drawPath(gfx::PathDrawingMode::FillStroke);
}
