#include "Classes/Model/Shapes/LineGestureShape.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Graphics/Context.h"

#include <cmath>
#include <cstddef>

FND_DEFINE_CLASS(LineGestureShape, "LineGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

LineGestureShape::LineGestureShape(fnd::Coder& coder)
    : startPoint_(coder.decodePoint("startPoint")), endPoint_(coder.decodePoint("endPoint")) {}

void LineGestureShape::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodePoint(startPoint_, "startPoint");
    coder.encodePoint(endPoint_, "endPoint");
}

void LineGestureShape::load() {
    registerShapeClassName("LineGestureShape");
    registerRecogniser("LineGestureShape", &LineGestureShape::shapeFromTouches);
}

std::shared_ptr<GestureShape> LineGestureShape::shapeFromTouches(const TouchPoints& points) {
    if (points.size() < 2) return nullptr;
    const fnd::Point start = points.front(), end = points.back();
    const float length = distanceFromPointA(start, end);
    if (length < 20) {
        recognitionDebug(fnd::format("!Line! start and end points too close together, %4.1f", length));
        return nullptr;
    }
    std::vector<fnd::Point> corners;
    const unsigned edges = straightEdgeCountForTouches(points, &corners, 55, 18, 0.7f, false);
    if (edges != 1) {
        recognitionDebug(fnd::format("!Line! straightEdgeCount incorrect %d/%d!", edges, 1));
        return nullptr;
    }
    if (!corners.empty()) {
        recognitionDebug(fnd::format("!Line! too many corners! %d/%d!", static_cast<int>(corners.size()), 0));
        return nullptr;
    }
    // Every inner point but the last two must lie within 30 degrees of the overall bearing. The
    // bearings are compared as they are, so a stroke straight up that wanders across the
    // vertical (359 against 1) is refused. Signed, so a short trace checks nothing.
    const float base = angleFromPointA(start, end);
    const std::ptrdiff_t lastChecked = static_cast<std::ptrdiff_t>(points.size()) - 3;
    for (std::ptrdiff_t i = 1; i <= lastChecked; ++i) {
        const float variance = std::fabs(angleFromPointA(start, points[static_cast<std::size_t>(i)]) - base);
        if (variance > 30) {
            recognitionDebug(fnd::format("!line! angle variance is too large, %4.1f", variance));
            return nullptr;
        }
    }
    auto shape = std::make_shared<LineGestureShape>(
        fnd::Point{static_cast<float>(start.x), static_cast<float>(start.y)},
        fnd::Point{static_cast<float>(end.x), static_cast<float>(end.y)});
    shape->setScore(0.75f);
    recognitionDebug("LINE DETECTED");
    return shape;
}

std::string LineGestureShape::description() const {
    return fnd::format("%@ startPoint %4.1f,%4.1f endPoint %4.1f,%4.1f score %1.1f", std::string(className()),
                       startPoint_.x, startPoint_.y, endPoint_.x, endPoint_.y, score());
}

bool LineGestureShape::roughlyMatchesShape(const GestureShape& other) const {
    if (&other.classInfo() != &classInfo()) return false;
    const auto& line = static_cast<const LineGestureShape&>(other);
    return distanceFromPointA(startPoint_, line.startPoint_) <= 100 &&
           distanceFromPointA(endPoint_, line.endPoint_) <= 100;
}

fnd::Point LineGestureShape::badgePosition() const {
    return {(startPoint_.x + endPoint_.x) / 2, (startPoint_.y + endPoint_.y) / 2};
}

void LineGestureShape::drawShapeFigure(gfx::Context& context) {
    GestureShape::drawShapeFigure(context);
    context.beginPath();
    context.moveTo(startPoint_.x, startPoint_.y);
    context.lineTo(endPoint_.x, endPoint_.y);
    context.strokePath();
    drawDirectionArrowInContext(context, badgePosition(),
                                {endPoint_.x - startPoint_.x, endPoint_.y - startPoint_.y});
}
