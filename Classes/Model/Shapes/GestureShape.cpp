#include "Classes/Model/Shapes/GestureShape.h"

#include "Classes/Model/Shapes/CircleGestureShape.h"
#include "Classes/Model/Shapes/DotGestureShape.h"
#include "Classes/Model/Shapes/LineGestureShape.h"
#include "Classes/Model/Shapes/TriangleGestureShape.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Graphics/Context.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

FND_DEFINE_CLASS(GestureShape, "GestureShape", fnd::Object, c) {}

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

struct ShapeRegistry {
    std::vector<std::string> names;
    std::map<std::string, GestureShape::Recogniser, std::less<>> recognisers;
};

ShapeRegistry& registry() {
    static ShapeRegistry shared;
    return shared;
}

// The system's own kinds join before anything is recognised, in the order that settles ties.
// Registering them here rather than from each file's static initialiser keeps that order fixed
// whatever order the linker puts the files in.
void registerBuiltInShapes() {
    static std::once_flag once;
    std::call_once(once, [] {
        CircleGestureShape::load();
        DotGestureShape::load();
        LineGestureShape::load();
        TriangleGestureShape::load();
    });
}

} // namespace

// --- Registry ------------------------------------------------------------------------------------

void GestureShape::registerShapeClassName(const std::string& name) {
    ShapeRegistry& shared = registry();
    if (shared.names.empty()) shared.names.reserve(4);
    shared.names.push_back(name);
}

void GestureShape::registerRecogniser(const std::string& name, Recogniser recogniser) {
    registry().recognisers[name] = std::move(recogniser);
}

std::vector<std::string> GestureShape::registeredShapeClassNames() {
    registerBuiltInShapes();
    return registry().names;
}

std::shared_ptr<GestureShape> GestureShape::shapeForTouches(const TouchPoints& points) {
    registerBuiltInShapes();
    if (points.empty()) return nullptr;
    const bool firstMatch = [] {
        fnd::Dictionary properties = Relaymark::sharedInstance().applicationProperties();
        auto found = properties.find("photoPasswordFirstMatch");
        return found != properties.end() && found->second.boolValue();
    }();
    std::shared_ptr<GestureShape> best;
    const ShapeRegistry& shared = registry();
    for (const std::string& name : shared.names) {
        auto recogniser = shared.recognisers.find(name);
        if (recogniser == shared.recognisers.end() || !recogniser->second) continue;
        std::shared_ptr<GestureShape> shape = recogniser->second(points);
        if (!shape) continue;
        if (best && !(shape->score() > best->score())) continue;
        if (firstMatch) return shape;
        best = std::move(shape);
    }
    return best;
}

std::shared_ptr<GestureShape> GestureShape::shapeFromTouches(const TouchPoints&) { return nullptr; }

// --- Geometry ------------------------------------------------------------------------------------

float GestureShape::distanceFromPointA(fnd::Point a, fnd::Point b) {
    const float dx = static_cast<float>(b.x) - static_cast<float>(a.x);
    const float dy = static_cast<float>(b.y) - static_cast<float>(a.y);
    return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

float GestureShape::angleFromPointA(fnd::Point a, fnd::Point b) {
    const float dx = static_cast<float>(b.x) - static_cast<float>(a.x);
    const float dy = static_cast<float>(b.y) - static_cast<float>(a.y);
    // A point seen from itself has no bearing; 0/0 would make every later test false, so it
    // reads as the bearing of a vanishing step (90 by the first quadrant's rule).
    const double m = (dx == 0 && dy == 0)
                         ? 0.0
                         : std::fabs(std::atan(static_cast<double>(dy) / static_cast<double>(dx))) * kDegreesPerRadian;
    double bearing;
    if (dx >= 0 && dy <= 0)
        bearing = 90 - m;
    else if (dx >= 0 && dy >= 0)
        bearing = 90 + m;
    else if (dx <= 0 && dy >= 0)
        bearing = 270 - m;
    else
        bearing = 270 + m;
    return static_cast<float>(bearing);
}

float GestureShape::angleBetweenLineA(fnd::Point a1, fnd::Point a2, fnd::Point b1, fnd::Point b2) {
    const double ax = static_cast<float>(a2.x) - static_cast<float>(a1.x);
    const double ay = static_cast<float>(a2.y) - static_cast<float>(a1.y);
    const double bx = static_cast<float>(b2.x) - static_cast<float>(b1.x);
    const double by = static_cast<float>(b2.y) - static_cast<float>(b1.y);
    const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    // Traces repeat points: a segment of no length runs straight on rather than giving 0/0, and
    // rounding may put the ratio a hair outside acos's domain.
    if (lengths == 0) return 0;
    const double ratio = std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(ratio) * kDegreesPerRadian);
}

namespace {

// The turning angle at points[i] between its neighbours: 0 straight on, 180 reversing.
float turningAngle(const GestureShape::TouchPoints& points, std::size_t i) {
    return GestureShape::angleBetweenLineA(points[i + 1], points[i], points[i], points[i - 1]);
}

} // namespace

unsigned GestureShape::straightEdgeCountForTouches(const TouchPoints& points, std::vector<fnd::Point>* cornerResults,
                                                   float minCornerAngle, float maxEdgeAngle,
                                                   float minEdgeDistancePercent, bool cornerAtEnd) {
    if (points.empty()) return 0;
    float pathLength = 0;
    for (std::size_t j = 1; j < points.size(); ++j) pathLength += distanceFromPointA(points[j - 1], points[j]);
    const float minEdge = pathLength * minEdgeDistancePercent;

    float edgeLength = 0;
    unsigned edgeSegments = 0;
    float cornerAngle = 0;
    unsigned edges = 0;
    const fnd::Point last = points.back();
    for (std::size_t j = 2; j < points.size(); ++j) {
        const float turn = turningAngle(points, j - 1);
        if (turn < maxEdgeAngle) {
            edgeLength += distanceFromPointA(points[j - 1], points[j]);
            edgeSegments += 1;
            cornerAngle = 0;
        } else {
            cornerAngle += turn;
        }
        if (cornerAngle >= minCornerAngle) {
            if (points[j] == last) continue; // a corner at the very end is the end, not a corner
            if (edgeSegments > 0 && edgeLength >= minEdge) {
                if (cornerResults) cornerResults->push_back(points[j]);
                edges += 1;
            }
            edgeLength = 0;
            edgeSegments = 0;
        }
    }
    if (edgeSegments > 0 && edgeLength >= minEdge) {
        edges += 1;
        if (cornerResults && cornerAtEnd) cornerResults->push_back(last);
    }
    if (edgeLength < minEdge && cornerResults && !cornerResults->empty()) cornerResults->pop_back();
    return edges;
}

void GestureShape::recognitionDebug(const std::string&) {}

// --- Instances -----------------------------------------------------------------------------------

GestureShape::GestureShape() : renderColor_(gfx::Color::rgb(1, 0, 0)) {}

std::string GestureShape::description() const {
    FND_ASSERT(false, "GestureShape descendant needs to implement selector 'description' method");
    return {};
}

bool GestureShape::roughlyMatchesShape(const GestureShape&) const {
    FND_ASSERT(false, "GestureShape descendant needs to implement selector 'roughlyMatchesShape:'");
    return false;
}

void GestureShape::drawShapeInContext(gfx::Context& context) {
    if (renderAlpha_ <= 0) return;
    context.save();
    context.setLineWidth(10);
    context.setStrokeColor(gfx::Color::black());
    context.setFillColor(gfx::Color::black());
    drawShapeFigure(context);
    context.setLineWidth(8);
    context.setStrokeColor(renderColor_);
    context.setFillColor(renderColor_);
    drawShapeFigure(context);
    if (badgeImage_) {
        const fnd::Point centre = badgePosition();
        const fnd::Size size = badgeImage_->size();
        context.setBlendMode(gfx::BlendMode::Normal);
        context.setAlpha(renderAlpha_);
        badgeImage_->draw(context, {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
    }
    context.restore();
}

void GestureShape::drawShapeFigure(gfx::Context& context) {
    context.setBlendMode(gfx::BlendMode::Normal);
    context.setLineCap(gfx::LineCap::Round);
    context.setAlpha(renderAlpha_);
}

void GestureShape::drawDirectionArrowInContext(gfx::Context& context, fnd::Point point, fnd::Point direction) {
    const double length = std::hypot(direction.x, direction.y);
    if (length == 0) return; // no direction to point along
    const double ux = direction.x / length, uy = direction.y / length;
    const double backX = point.x - ux * 12, backY = point.y - uy * 12;
    const gfx::BlendMode blend = context.blendMode();
    // Erase what lies beneath first, so the head stands clear of the figure's stroke.
    for (gfx::BlendMode mode : {gfx::BlendMode::Clear, gfx::BlendMode::Normal}) {
        context.setBlendMode(mode);
        context.beginPath();
        context.moveTo(point.x, point.y);
        context.lineTo(backX - uy * 6, backY + ux * 6);
        context.lineTo(backX + uy * 6, backY - ux * 6);
        context.closePath();
        context.strokePath();
    }
    context.setBlendMode(blend);
}
