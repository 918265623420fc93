#pragma once
// A dot gesture: one tapped point.
//
// Keyed archive: "dotPoint" (point).

#include "Classes/Keypads/Photo Password/Core/Shapes/GestureShape.h"
#include "Platform/Foundation/Geometry.h"

class DotGestureShape : public GestureShape {
    FND_OBJECT()
public:
    DotGestureShape() = default;
    explicit DotGestureShape(fnd::Point dotPoint) : dotPoint_(dotPoint) {}
    explicit DotGestureShape(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    fnd::Point dotPoint() const { return dotPoint_; }
    void setDotPoint(fnd::Point point) { dotPoint_ = point; }

private:
    fnd::Point dotPoint_;
};
