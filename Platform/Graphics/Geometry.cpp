#include "Platform/Graphics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

Rect nullRect() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return Rect(inf, inf, 0, 0);
}

bool isNull(const Rect& r) {
    return std::isinf(r.origin.x) || std::isinf(r.origin.y);
}

Rect standardize(const Rect& r) {
    if (isNull(r)) return r;
    return Rect(r.minX(), r.minY(), std::abs(r.width()), std::abs(r.height()));
}

Rect inset(const Rect& r, double dx, double dy) {
    if (isNull(r)) return r;
    Rect s = standardize(r);
    Rect out(s.x() + dx, s.y() + dy, s.width() - 2 * dx, s.height() - 2 * dy);
    if (out.width() < 0 || out.height() < 0) return nullRect();
    return out;
}

Rect inset(const Rect& r, const EdgeInsets& e) {
    if (isNull(r)) return r;
    Rect s = standardize(r);
    return Rect(s.x() + e.left, s.y() + e.top, s.width() - e.left - e.right, s.height() - e.top - e.bottom);
}

Rect offset(const Rect& r, double dx, double dy) {
    if (isNull(r)) return r;
    return Rect(r.x() + dx, r.y() + dy, r.width(), r.height());
}

Rect unionRect(const Rect& a, const Rect& b) {
    if (isNull(a)) return standardize(b);
    if (isNull(b)) return standardize(a);
    double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect intersection(const Rect& a, const Rect& b) {
    if (isNull(a) || isNull(b)) return nullRect();
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 < x0 || y1 < y0) return nullRect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool intersects(const Rect& a, const Rect& b) {
    Rect i = intersection(a, b);
    return !isNull(i) && !i.isEmpty();
}

bool containsRect(const Rect& outer, const Rect& inner) {
    if (isNull(outer) || isNull(inner)) return false;
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

Rect integral(const Rect& r) {
    if (isNull(r)) return r;
    double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::pair<Rect, Rect> divide(const Rect& r, double amount, RectEdge edge) {
    Rect s = standardize(r);
    switch (edge) {
    case RectEdge::MinX: {
        double a = std::clamp(amount, 0.0, s.width());
        return {Rect(s.x(), s.y(), a, s.height()), Rect(s.x() + a, s.y(), s.width() - a, s.height())};
    }
    case RectEdge::MaxX: {
        double a = std::clamp(amount, 0.0, s.width());
        return {Rect(s.maxX() - a, s.y(), a, s.height()), Rect(s.x(), s.y(), s.width() - a, s.height())};
    }
    case RectEdge::MinY: {
        double a = std::clamp(amount, 0.0, s.height());
        return {Rect(s.x(), s.y(), s.width(), a), Rect(s.x(), s.y() + a, s.width(), s.height() - a)};
    }
    case RectEdge::MaxY: {
        double a = std::clamp(amount, 0.0, s.height());
        return {Rect(s.x(), s.maxY() - a, s.width(), a), Rect(s.x(), s.y(), s.width(), s.height() - a)};
    }
    }
    return {s, nullRect()};
}

} // namespace gfx
