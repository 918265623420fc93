#include "Platform/Graphics/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace gfx {

void Path::moveTo(Point p) {
    elements_.push_back({Op::Move, {p}});
    start_ = current_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p) {
    if (!hasCurrent_) return moveTo(p);
    elements_.push_back({Op::Line, {p}});
    current_ = p;
}

void Path::curveTo(Point c1, Point c2, Point end) {
    if (!hasCurrent_) moveTo(c1);
    elements_.push_back({Op::Curve, {c1, c2, end}});
    current_ = end;
}

void Path::quadCurveTo(Point c, Point end) {
    if (!hasCurrent_) moveTo(c);
    Point p0 = current_;
    Point c1{p0.x + 2.0 / 3 * (c.x - p0.x), p0.y + 2.0 / 3 * (c.y - p0.y)};
    Point c2{end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)};
    curveTo(c1, c2, end);
}

void Path::close() {
    if (!hasCurrent_) return;
    elements_.push_back({Op::Close, {}});
    current_ = start_;
}

void Path::addArc(Point c, double r, double a0, double a1, bool clockwise) {
    // Normalise the sweep to the arc's direction, as the platform does (a full turn at most).
    double sweep = a1 - a0;
    const double twoPi = 2 * M_PI;
    if (!clockwise) {
        if (sweep < 0) sweep = std::fmod(sweep, twoPi) + twoPi;
        if (a1 - a0 >= twoPi) sweep = twoPi;
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, twoPi) - twoPi;
        if (a0 - a1 >= twoPi) sweep = -twoPi;
    }
    Point p0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    if (hasCurrent_)
        lineTo(p0);
    else
        moveTo(p0);
    if (r == 0 || sweep == 0) return;
    int segments = std::max(1, int(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
    double step = sweep / segments;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = a0;
    for (int i = 0; i < segments; ++i) {
        double b = a + step;
        double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        curveTo({c.x + r * (ca - k * sa), c.y + r * (sa + k * ca)},
                {c.x + r * (cb + k * sb), c.y + r * (sb - k * cb)}, {c.x + r * cb, c.y + r * sb});
        a = b;
    }
}

void Path::addArcToPoint(Point p1, Point p2, double radius) {
    if (!hasCurrent_) moveTo(p1);
    Point p0 = current_;
    double ux = p0.x - p1.x, uy = p0.y - p1.y, vx = p2.x - p1.x, vy = p2.y - p1.y;
    double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || radius == 0) return lineTo(p1);
    double cross = (ux * vy - uy * vx) / (lu * lv);
    if (std::abs(cross) < 1e-12) return lineTo(p1); // straight on: no corner to round
    ux /= lu, uy /= lu, vx /= lv, vy /= lv;
    double cosTheta = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    double theta = std::acos(cosTheta); // angle between the two lines at p1
    double dist = radius / std::tan(theta / 2);
    Point t0{p1.x + ux * dist, p1.y + uy * dist};
    Point t1{p1.x + vx * dist, p1.y + vy * dist};
    // Centre lies along the bisector, radius away from both lines.
    double bx = ux + vx, by = uy + vy, bl = std::hypot(bx, by);
    double cd = radius / std::sin(theta / 2);
    Point centre{p1.x + bx / bl * cd, p1.y + by / bl * cd};
    double a0 = std::atan2(t0.y - centre.y, t0.x - centre.x);
    double a1 = std::atan2(t1.y - centre.y, t1.x - centre.x);
    // The corner arc is always the short way round (less than half a turn).
    double sweep = std::remainder(a1 - a0, 2 * M_PI);
    bool clockwise = sweep < 0;
    addArc(centre, radius, a0, a0 + sweep, clockwise);
}

void Path::addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addEllipse(const Rect& r) {
    double cx = r.midX(), cy = r.midY(), rx = std::abs(r.width()) / 2, ry = std::abs(r.height()) / 2;
    const double k = 0.5522847498307936;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    close();
}

void Path::addRoundedRect(const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(std::abs(r.width()), std::abs(r.height())) / 2);
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({x0, r.midY()});
    addArcToPoint({x0, y0}, {r.midX(), y0}, radius);
    addArcToPoint({x1, y0}, {x1, r.midY()}, radius);
    addArcToPoint({x1, y1}, {r.midX(), y1}, radius);
    addArcToPoint({x0, y1}, {x0, r.midY()}, radius);
    close();
}

void Path::addPolygon(const std::vector<Point>& points) {
    if (points.empty()) return;
    moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        lineTo(points[i]);
    close();
}

void Path::addPath(const Path& other, const AffineTransform& t) {
    for (const Element& e : other.elements_) {
        switch (e.op) {
        case Op::Move:
            moveTo(t.apply(e.p[0]));
            break;
        case Op::Line:
            lineTo(t.apply(e.p[0]));
            break;
        case Op::Curve:
            curveTo(t.apply(e.p[0]), t.apply(e.p[1]), t.apply(e.p[2]));
            break;
        case Op::Close:
            close();
            break;
        }
    }
}

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

std::optional<Point> Path::currentPoint() const {
    if (!hasCurrent_) return std::nullopt;
    return current_;
}

Rect Path::boundingBox() const {
    if (elements_.empty()) return nullRect();
    Rect box = nullRect();
    for (const Element& e : elements_) {
        int n = e.op == Op::Curve ? 3 : e.op == Op::Close ? 0 : 1;
        for (int i = 0; i < n; ++i)
            box = unionRect(box, Rect(e.p[i], Size{0, 0}));
    }
    return box;
}

Path Path::transformed(const AffineTransform& t) const {
    Path p;
    p.addPath(*this, t);
    return p;
}

void Path::appendTo(cairo_t* cr, std::size_t first) const {
    for (std::size_t i = first; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        switch (e.op) {
        case Op::Move:
            cairo_move_to(cr, e.p[0].x, e.p[0].y);
            break;
        case Op::Line:
            cairo_line_to(cr, e.p[0].x, e.p[0].y);
            break;
        case Op::Curve:
            cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
            break;
        case Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

} // namespace gfx
