#pragma once
// A dot gesture: one tapped point.
//
// Keyed archive: "dotPoint" (point).

#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <string>

class DotGestureShape : public GestureShape {
    FND_OBJECT()
public:
    DotGestureShape() = default;
    explicit DotGestureShape(fnd::Point dotPoint) : dotPoint_(dotPoint) {}
    explicit DotGestureShape(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Joins the shape registry; GestureShape calls it once before the first recognition.
    static void load();
    // A new dot recognised from the trace, or null.
    static std::shared_ptr<GestureShape> shapeFromTouches(const TouchPoints& points);

    std::string description() const override;
    bool roughlyMatchesShape(const GestureShape& other) const override;
    fnd::Point badgePosition() const override;

    fnd::Point dotPoint() const { return dotPoint_; }
    void setDotPoint(fnd::Point point) { dotPoint_ = point; }

protected:
    void drawShapeFigure(gfx::Context& context) override;

private:
    fnd::Point dotPoint_;
};
