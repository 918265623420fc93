#include "Classes/Model/Shapes/CircleGestureShape.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Graphics/Context.h"

#include <cmath>
#include <cstddef>
#include <numbers>

FND_DEFINE_CLASS(CircleGestureShape, "CircleGestureShape", GestureShape, c) {
    c.factory();
    c.decoder();
}

CircleGestureShape::CircleGestureShape(fnd::Coder& coder)
    : centerPoint_(coder.decodePoint("centerPoint")), radius_(coder.decodeFloat("radius")),
      direction_(coder.decodeInt("direction")) {}

void CircleGestureShape::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodePoint(centerPoint_, "centerPoint");
    coder.encodeFloat(radius_, "radius");
    coder.encodeInt(direction_, "direction");
}

void CircleGestureShape::load() {
    registerShapeClassName("CircleGestureShape");
    registerRecogniser("CircleGestureShape", &CircleGestureShape::shapeFromTouches);
}

std::shared_ptr<GestureShape> CircleGestureShape::shapeFromTouches(const TouchPoints& points) {
    const std::size_t n = points.size();
    if (n <= 5) {
        recognitionDebug("!Circle! less than 6 points");
        return nullptr;
    }
    const fnd::Point start = points.front();
    const float closeness = distanceFromPointA(start, points.back());
    if (closeness > 150) {
        recognitionDebug(fnd::format("!Circle! Start and End points too far away, %4.1f", closeness));
        return nullptr;
    }

    float minX = static_cast<float>(start.x), maxX = minX;
    float minY = static_cast<float>(start.y), maxY = minY;
    std::size_t iMinX = 0, iMaxX = 0, iMinY = 0, iMaxY = 0;
    for (std::size_t j = 1; j < n; ++j) {
        const float x = static_cast<float>(points[j].x), y = static_cast<float>(points[j].y);
        if (x < minX) minX = x, iMinX = j;
        if (x > maxX) maxX = x, iMaxX = j;
        if (y < minY) minY = y, iMinY = j;
        if (y > maxY) maxY = y, iMaxY = j;
    }
    const fnd::Point centre{minX + (maxX - minX) * 0.5f, maxY + (minY - maxY) * 0.5f};
    const float radius = distanceFromPointA(start, centre);
    if (radius < 10) {
        recognitionDebug(fnd::format("!Circle! radius too small %4.1f", radius));
        return nullptr;
    }
    // Fifteen radii either way: only a point far outside the drawn loop fails roundness; the
    // turning angles below do the real work.
    const float minRadius = radius - 15 * radius;
    const float maxRadius = radius + 15 * radius;
    const float maxSegment = static_cast<float>(2 * std::numbers::pi * radius * 0.25);

    float prevAngle = 0;
    bool falling = false, closing = false;
    int joins = 0, totalBad = 0, runBad = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const float d = distanceFromPointA(centre, points[j]);
        if (d < minRadius || d > maxRadius) {
            recognitionDebug(fnd::format(
                "!Circle! not round enough for a circle (minRadius %4.1f, maxRadius %4.1f) distance %4.1f", minRadius,
                maxRadius, d));
            return nullptr;
        }
        const float angle = angleBetweenLineA(start, centre, points[j], centre);
        // Unsigned on purpose: a short trace (under ten points) has no grace at its end.
        if (angle > prevAngle && falling && j < n - 10) {
            recognitionDebug(fnd::format(
                "!Circle! sequence of angles is wrong for circle. prevAngle %4.1f currentAngle %4.1f", prevAngle,
                angle));
            return nullptr;
        }
        if (angle < prevAngle) {
            falling = true;
            if (angle < 90) closing = true;
        }
        if (j >= 2) {
            const float turn = angleBetweenLineA(points[j], points[j - 1], points[j - 1], points[j - 2]);
            recognitionDebug(fnd::format("CIRCLE lineJoinAngle %4.1f", turn));
            joins += 1;
            if (turn > 80 || turn < 8) {
                recognitionDebug(fnd::format(turn > 80 ? "-Circle- bad angle...too sharp %4.1f"
                                                       : "-Circle- bad angle...too shallow %4.1f",
                                             turn));
                runBad += 1;
                totalBad += 1;
            } else {
                runBad = 0;
            }
        }
        if (j >= 1) {
            const float segment = distanceFromPointA(points[j - 1], points[j]);
            if (segment > maxSegment) {
                recognitionDebug(
                    fnd::format("!Circle! bad angle...line segment length too long %4.1f/%4.1f", segment, maxSegment));
                return nullptr;
            }
        }
        prevAngle = angle;
    }
    if (!closing) {
        recognitionDebug(fnd::format(
            "!Circle! has not gone around the loop enough to be considered a circle (last angle %4.1f - needs to be "
            "%d or under",
            prevAngle, 90));
        return nullptr;
    }
    const int allowed = static_cast<int>(joins * 0.65);
    if (totalBad > allowed) {
        recognitionDebug(fnd::format("!Circle! too many total bad angles %d/%d!", totalBad, allowed));
        return nullptr;
    }
    if (runBad > static_cast<int>(joins * 0.2)) {
        recognitionDebug(fnd::format("!Circle! too many consecutive bad angles %d/%f!", runBad, 0.2));
        return nullptr;
    }
    const unsigned edges = straightEdgeCountForTouches(points, nullptr, 45, 10, 0.3f, false);
    recognitionDebug(fnd::format("-Circle- straightEdges %d/%d!", edges, 2));
    if (edges >= 3) {
        recognitionDebug(fnd::format("!Circle! too many straightEdges %d/%d!", edges, 2));
        return nullptr;
    }

    // The order in which the trace first reached its four extremes tells the sense of travel.
    std::int32_t direction;
    if ((iMinX > iMaxY && iMaxY > iMaxX) || (iMaxY > iMaxX && iMaxX > iMinY) || (iMaxX > iMinY && iMinY > iMinX))
        direction = 0;
    else
        direction = (iMinX <= iMaxY || iMinY <= iMinX) ? 1 : 0;

    auto shape = std::make_shared<CircleGestureShape>(centre, radius, direction);
    float score = edges < 2 ? 0.75f : 0.5f;
    if (totalBad <= allowed / 2) score += 0.25f;
    shape->setScore(score);
    recognitionDebug("CIRCLE DETECTED");
    return shape;
}

std::string CircleGestureShape::description() const {
    return fnd::format("%@ center %4.1f,%4.1f radius %4.1f score %1.1f", std::string(className()), centerPoint_.x,
                       centerPoint_.y, radius_, score());
}

bool CircleGestureShape::roughlyMatchesShape(const GestureShape& other) const {
    if (&other.classInfo() != &classInfo()) return false;
    const auto& circle = static_cast<const CircleGestureShape&>(other);
    return direction_ == circle.direction_ && distanceFromPointA(centerPoint_, circle.centerPoint_) <= 75 &&
           std::fabs(radius_ - circle.radius_) <= 75;
}

fnd::Point CircleGestureShape::badgePosition() const { return centerPoint_; }

void CircleGestureShape::drawShapeFigure(gfx::Context& context) {
    GestureShape::drawShapeFigure(context);
    const double cx = centerPoint_.x, cy = centerPoint_.y, r = radius_;
    context.beginPath();
    context.addEllipse({cx - r, cy - r, 2 * r, 2 * r});
    context.strokePath();
    // Clockwise on the screen: right at the top, down at the right, left at the bottom, up at the left.
    const double sense = direction_ == 0 ? 1 : -1;
    drawDirectionArrowInContext(context, {cx, cy - r}, {sense, 0});
    drawDirectionArrowInContext(context, {cx + r, cy}, {0, sense});
    drawDirectionArrowInContext(context, {cx, cy + r}, {-sense, 0});
    drawDirectionArrowInContext(context, {cx - r, cy}, {0, -sense});
}
