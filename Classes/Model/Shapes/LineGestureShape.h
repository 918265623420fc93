#pragma once
// A line gesture: where the stroke started and ended.
//
// Keyed archive: "startPoint", "endPoint" (points).

#include "Classes/Model/Shapes/GestureShape.h"
#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <string>

class LineGestureShape : public GestureShape {
    FND_OBJECT()
public:
    LineGestureShape() = default;
    LineGestureShape(fnd::Point startPoint, fnd::Point endPoint)
        : startPoint_(startPoint), endPoint_(endPoint) {}
    explicit LineGestureShape(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Joins the shape registry; GestureShape calls it once before the first recognition.
    static void load();
    // A new line recognised from the trace, or null.
    static std::shared_ptr<GestureShape> shapeFromTouches(const TouchPoints& points);

    std::string description() const override;
    bool roughlyMatchesShape(const GestureShape& other) const override;
    fnd::Point badgePosition() const override;

    fnd::Point startPoint() const { return startPoint_; }
    void setStartPoint(fnd::Point point) { startPoint_ = point; }
    fnd::Point endPoint() const { return endPoint_; }
    void setEndPoint(fnd::Point point) { endPoint_ = point; }

protected:
    void drawShapeFigure(gfx::Context& context) override;

private:
    fnd::Point startPoint_;
    fnd::Point endPoint_;
};
