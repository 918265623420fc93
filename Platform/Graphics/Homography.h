#pragma once
// A projective map of the plane (3×3, row-vector convention like Transform3D: [x y 1] · H). It is
// what a chain of layer transforms does to a layer's flat content once each level is flattened
// into its parent's plane: the rows and columns 1, 2 and 4 of the 4×4 transform.

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Transform3D.h"

namespace gfx {

struct Homography {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // The plane-to-plane part of a 4×4 transform (points with z = 0, results with z dropped).
    static Homography fromTransform(const Transform3D& t);
    static Homography fromAffine(const AffineTransform& t);

    // This map followed by `then`.
    Homography concat(const Homography& then) const;
    // The inverse; none (the identity) when the map is singular.
    Homography inverted() const;
    bool isInvertible() const;

    // True when the map has no perspective part (after normalising), so affine() is exact.
    bool isAffine() const;
    AffineTransform affine() const;

    Point apply(Point p) const;
    // The homogeneous weight of a point: a non-positive weight lies behind the eye.
    double weight(Point p) const { return p.x * m[0][2] + p.y * m[1][2] + m[2][2]; }
};

} // namespace gfx
