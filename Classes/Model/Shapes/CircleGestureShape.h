#pragma once
// A circle gesture: its centre, radius and the direction it was drawn in.
//
// Keyed archive: "centerPoint" (point), "radius" (float), "direction" (integer).

#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <string>

#include <cstdint>

class CircleGestureShape : public GestureShape {
    FND_OBJECT()
public:
    CircleGestureShape() = default;
    CircleGestureShape(fnd::Point centerPoint, float radius, std::int32_t direction)
        : centerPoint_(centerPoint), radius_(radius), direction_(direction) {}
    explicit CircleGestureShape(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Joins the shape registry; GestureShape calls it once before the first recognition.
    static void load();
    // A new circle recognised from the trace, or null.
    static std::shared_ptr<GestureShape> shapeFromTouches(const TouchPoints& points);

    std::string description() const override;
    bool roughlyMatchesShape(const GestureShape& other) const override;
    fnd::Point badgePosition() const override;

    fnd::Point centerPoint() const { return centerPoint_; }
    void setCenterPoint(fnd::Point point) { centerPoint_ = point; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    std::int32_t direction() const { return direction_; }
    void setDirection(std::int32_t direction) { direction_ = direction; }

protected:
    void drawShapeFigure(gfx::Context& context) override;

private:
    fnd::Point centerPoint_;
    float radius_ = 0;
    std::int32_t direction_ = 0;
};
