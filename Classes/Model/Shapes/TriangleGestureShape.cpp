#include "Classes/Model/Shapes/TriangleGestureShape.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Graphics/Context.h"

FND_DEFINE_CLASS(TriangleGestureShape, "TriangleGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

TriangleGestureShape::TriangleGestureShape(fnd::Coder& coder)
    : centerPoint_(coder.decodePoint("centerPoint")), pointA_(coder.decodePoint("pointA")),
      pointB_(coder.decodePoint("pointB")), pointC_(coder.decodePoint("pointC")) {}

void TriangleGestureShape::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodePoint(centerPoint_, "centerPoint");
    coder.encodePoint(pointA_, "pointA");
    coder.encodePoint(pointB_, "pointB");
    coder.encodePoint(pointC_, "pointC");
}

void TriangleGestureShape::load() {
    registerShapeClassName("TriangleGestureShape");
    registerRecogniser("TriangleGestureShape", &TriangleGestureShape::shapeFromTouches);
}

std::shared_ptr<GestureShape> TriangleGestureShape::shapeFromTouches(const TouchPoints& points) {
    if (points.size() <= 5) {
        recognitionDebug("!Triangle! less than 6 points");
        return nullptr;
    }
    const fnd::Point start = points.front();
    const float closeness = distanceFromPointA(start, points.back());
    if (closeness > 100) {
        recognitionDebug(fnd::format("!Triangle! Start and End points too far away, %4.1f", closeness));
        return nullptr;
    }
    std::vector<fnd::Point> corners;
    const unsigned edges = straightEdgeCountForTouches(points, &corners, 40, 15, 0.05f, true);
    if (edges != 3 || corners.size() < 2) {
        recognitionDebug(fnd::format("!Triangle! straightEdgeCount incorrect %d!", edges));
        return nullptr;
    }
    // A and B are the first two corners in drawing order; C is where the trace began, so the
    // same triangle drawn from another corner is another password.
    const auto asFloat = [](fnd::Point p) { return fnd::Point{static_cast<float>(p.x), static_cast<float>(p.y)}; };
    const fnd::Point a = asFloat(corners[0]), b = asFloat(corners[1]), c = asFloat(start);
    const fnd::Point centre{(static_cast<float>(a.x) + static_cast<float>(b.x) + static_cast<float>(c.x)) / 3.0f,
                            (static_cast<float>(a.y) + static_cast<float>(b.y) + static_cast<float>(c.y)) / 3.0f};
    auto shape = std::make_shared<TriangleGestureShape>(centre, a, b, c);
    shape->setScore(closeness <= 50 ? 0.75f : 0.5f);
    recognitionDebug("TRIANGLE DETECTED");
    return shape;
}

std::string TriangleGestureShape::description() const {
    return fnd::format("%@ center %4.1f,%4.1f - A %4.1f,%4.1f B %4.1f,%4.1f C %4.1f,%4.1f  score %1.1f",
                       std::string(className()), centerPoint_.x, centerPoint_.y, pointA_.x, pointA_.y, pointB_.x,
                       pointB_.y, pointC_.x, pointC_.y, score());
}

bool TriangleGestureShape::roughlyMatchesShape(const GestureShape& other) const {
    if (&other.classInfo() != &classInfo()) return false;
    const auto& triangle = static_cast<const TriangleGestureShape&>(other);
    return distanceFromPointA(centerPoint_, triangle.centerPoint_) <= 70 &&
           distanceFromPointA(pointA_, triangle.pointA_) <= 70 && distanceFromPointA(pointB_, triangle.pointB_) <= 70 &&
           distanceFromPointA(pointC_, triangle.pointC_) <= 70;
}

fnd::Point TriangleGestureShape::badgePosition() const { return centerPoint_; }

void TriangleGestureShape::drawShapeFigure(gfx::Context& context) {
    GestureShape::drawShapeFigure(context);
    context.beginPath();
    context.moveTo(pointA_.x, pointA_.y);
    context.lineTo(pointB_.x, pointB_.y);
    context.lineTo(pointC_.x, pointC_.y);
    context.closePath();
    context.strokePath();
    const auto arrow = [&](fnd::Point from, fnd::Point to) {
        drawDirectionArrowInContext(context, {(from.x + to.x) / 2, (from.y + to.y) / 2},
                                    {to.x - from.x, to.y - from.y});
    };
    arrow(pointA_, pointB_);
    arrow(pointB_, pointC_);
    arrow(pointC_, pointA_);
    // The start mark: where the trace began decides the password, so it stands out.
    const gfx::BlendMode blend = context.blendMode();
    for (gfx::BlendMode mode : {gfx::BlendMode::Clear, gfx::BlendMode::Normal}) {
        context.setBlendMode(mode);
        context.beginPath();
        context.addEllipse({pointC_.x - 6, pointC_.y - 6, 12, 12});
        context.drawPath(gfx::PathDrawingMode::FillStroke);
    }
    context.setBlendMode(blend);
}
