#include "Platform/Graphics/Homography.h"

#include <cmath>

namespace gfx {

Homography Homography::fromTransform(const Transform3D& t) {
    Homography h;
    h.m[0][0] = t.m11, h.m[0][1] = t.m12, h.m[0][2] = t.m14;
    h.m[1][0] = t.m21, h.m[1][1] = t.m22, h.m[1][2] = t.m24;
    h.m[2][0] = t.m41, h.m[2][1] = t.m42, h.m[2][2] = t.m44;
    return h;
}

Homography Homography::fromAffine(const AffineTransform& t) {
    Homography h;
    h.m[0][0] = t.a, h.m[0][1] = t.b;
    h.m[1][0] = t.c, h.m[1][1] = t.d;
    h.m[2][0] = t.tx, h.m[2][1] = t.ty;
    return h;
}

Homography Homography::concat(const Homography& then) const {
    Homography r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += m[i][k] * then.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

namespace {
double determinant(const double (&m)[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
} // namespace

bool Homography::isInvertible() const {
    return std::abs(determinant(m)) > 1e-12;
}

Homography Homography::inverted() const {
    double d = determinant(m);
    if (std::abs(d) <= 1e-12) return {};
    Homography r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
    return r;
}

bool Homography::isAffine() const {
    double w = m[2][2];
    if (w == 0) return false;
    return std::abs(m[0][2] / w) < 1e-12 && std::abs(m[1][2] / w) < 1e-12;
}

AffineTransform Homography::affine() const {
    double w = m[2][2] != 0 ? m[2][2] : 1;
    return {m[0][0] / w, m[0][1] / w, m[1][0] / w, m[1][1] / w, m[2][0] / w, m[2][1] / w};
}

Point Homography::apply(Point p) const {
    double x = p.x * m[0][0] + p.y * m[1][0] + m[2][0];
    double y = p.x * m[0][1] + p.y * m[1][1] + m[2][1];
    double w = weight(p);
    if (w == 0) return {x, y};
    return {x / w, y / w};
}

} // namespace gfx
