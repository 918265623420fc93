#pragma once
// A drawing path: subpaths of lines and cubic curves in user-space points. Arcs follow the
// platform's drawing convention: angles in radians from the +x axis towards +y, `clockwise`
// meaning decreasing angles.

#include "Platform/Graphics/AffineTransform.h"

#include <cstddef>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

class Path {
public:
    enum class Op { Move, Line, Curve, Close };
    struct Element {
        Op op;
        Point p[3]; // Move/Line use p[0]; Curve uses control 1, control 2, end
    };

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point end);
    void quadCurveTo(Point c, Point end);
    void close();
    // An arc around centre; a line joins the current point to the arc's start.
    void addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise);
    // A corner arc tangent to the lines current→p1 and p1→p2 (the platform's arc-to-point).
    void addArcToPoint(Point p1, Point p2, double radius);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    // A rectangle with round corners, begun at the middle of the left edge.
    void addRoundedRect(const Rect& r, double radius);
    // A closed polygon through the points.
    void addPolygon(const std::vector<Point>& points);
    void addPath(const Path& other, const AffineTransform& t = {});

    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);

    bool isEmpty() const { return elements_.empty(); }
    std::optional<Point> currentPoint() const;
    // Bounds of all points, control points included (the null rectangle when empty).
    Rect boundingBox() const;
    const std::vector<Element>& elements() const { return elements_; }
    Path transformed(const AffineTransform& t) const;
    // Adds the elements from `first` on to a Cairo context's current path.
    void appendTo(cairo_t* cr, std::size_t first = 0) const;

private:
    std::vector<Element> elements_;
    Point start_; // start of the current subpath
    Point current_;
    bool hasCurrent_ = false;
};

} // namespace gfx
