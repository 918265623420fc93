#pragma once
// A circle gesture: its centre, radius and the direction it was drawn in.
//
// Keyed archive: "centerPoint" (point), "radius" (float), "direction" (integer).

#include "Classes/Keypads/Photo Password/Core/Shapes/GestureShape.h"
#include "Platform/Foundation/Geometry.h"

#include <cstdint>

class CircleGestureShape : public GestureShape {
    FND_OBJECT()
public:
    CircleGestureShape() = default;
    CircleGestureShape(fnd::Point centerPoint, float radius, std::int32_t direction)
        : centerPoint_(centerPoint), radius_(radius), direction_(direction) {}
    explicit CircleGestureShape(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    fnd::Point centerPoint() const { return centerPoint_; }
    void setCenterPoint(fnd::Point point) { centerPoint_ = point; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    std::int32_t direction() const { return direction_; }
    void setDirection(std::int32_t direction) { direction_ = direction; }

private:
    fnd::Point centerPoint_;
    float radius_ = 0;
    std::int32_t direction_ = 0;
};
