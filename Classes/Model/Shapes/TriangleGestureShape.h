#pragma once
// A triangle gesture: its centre and three corners.
//
// Keyed archive: "centerPoint", "pointA", "pointB", "pointC" (points).

#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <string>

class TriangleGestureShape : public GestureShape {
    FND_OBJECT()
public:
    TriangleGestureShape() = default;
    TriangleGestureShape(fnd::Point centerPoint, fnd::Point pointA, fnd::Point pointB, fnd::Point pointC)
        : centerPoint_(centerPoint), pointA_(pointA), pointB_(pointB), pointC_(pointC) {}
    explicit TriangleGestureShape(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Joins the shape registry; GestureShape calls it once before the first recognition.
    static void load();
    // A new triangle recognised from the trace, or null.
    static std::shared_ptr<GestureShape> shapeFromTouches(const TouchPoints& points);

    std::string description() const override;
    bool roughlyMatchesShape(const GestureShape& other) const override;
    fnd::Point badgePosition() const override;

    fnd::Point centerPoint() const { return centerPoint_; }
    void setCenterPoint(fnd::Point point) { centerPoint_ = point; }
    fnd::Point pointA() const { return pointA_; }
    void setPointA(fnd::Point point) { pointA_ = point; }
    fnd::Point pointB() const { return pointB_; }
    void setPointB(fnd::Point point) { pointB_ = point; }
    fnd::Point pointC() const { return pointC_; }
    void setPointC(fnd::Point point) { pointC_ = point; }

protected:
    void drawShapeFigure(gfx::Context& context) override;

private:
    fnd::Point centerPoint_;
    fnd::Point pointA_;
    fnd::Point pointB_;
    fnd::Point pointC_;
};
