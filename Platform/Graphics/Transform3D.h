#pragma once
// A 4×4 layer transform in the platform's row-vector convention: a point [x y z 1] is multiplied
// on the left, so m41..m43 hold the translation and m34 the perspective (−1/eye distance, e.g.
// −0.001). translated/scaled/rotated put the new step before this transform; concat(t) applies
// this transform first, then t.

#include "Platform/Graphics/AffineTransform.h"

namespace gfx {

struct Point3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Point3&) const = default;
};

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static Transform3D identity() { return {}; }
    static Transform3D makeTranslation(double tx, double ty, double tz);
    static Transform3D makeScale(double sx, double sy, double sz);
    // Rotation by angle about the axis (x, y, z); the zero axis gives the identity.
    static Transform3D makeRotation(double angle, double x, double y, double z);
    static Transform3D makeAffine(const AffineTransform& t);

    Transform3D translated(double tx, double ty, double tz) const;
    Transform3D scaled(double sx, double sy, double sz) const;
    Transform3D rotated(double angle, double x, double y, double z) const;
    Transform3D concat(const Transform3D& then) const;
    // The inverse; the transform unchanged when it cannot be inverted.
    Transform3D inverted() const;

    bool isIdentity() const { return *this == Transform3D{}; }
    // True when it only acts in the plane (no z, no perspective), so affine() loses nothing.
    bool isAffine() const;
    AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }

    // The point after the transform and the perspective divide.
    Point3 apply(Point3 p) const;
    Point apply(Point p) const;

    bool operator==(const Transform3D&) const = default;
};

} // namespace gfx
