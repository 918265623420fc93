#pragma once
// A 2-D affine transform in the platform's convention: a point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty). translated/scaled/rotated put the new step before this
// transform (the step applies to points first), as the platform's transform functions do;
// concat(t) applies this transform first, then t. Angles are radians, counter-clockwise in a
// y-up space (clockwise on a y-down screen).

#include "Platform/Graphics/Geometry.h"

namespace gfx {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(double angle);

    AffineTransform translated(double tx, double ty) const;
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double angle) const;
    // This transform followed by `then`.
    AffineTransform concat(const AffineTransform& then) const;
    // The inverse; the transform unchanged when it cannot be inverted (as the platform answers).
    AffineTransform inverted() const;
    bool isInvertible() const;
    bool isIdentity() const { return *this == AffineTransform{}; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes ignore the translation (and may come out negative, as the platform's do).
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed corners.
    Rect apply(const Rect& r) const;

    bool operator==(const AffineTransform&) const = default;
};

} // namespace gfx
