#include "Platform/Graphics/Transform3D.h"

#include <array>
#include <cmath>

namespace gfx {
namespace {

using M = std::array<double, 16>;

M toArray(const Transform3D& t) {
    return {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
            t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
}

Transform3D fromArray(const M& m) {
    return {m[0], m[1], m[2],  m[3],  m[4],  m[5],  m[6],  m[7],
            m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]};
}

} // namespace

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz) {
    Transform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

Transform3D Transform3D::makeScale(double sx, double sy, double sz) {
    Transform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

Transform3D Transform3D::makeRotation(double angle, double x, double y, double z) {
    double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0) return {};
    x /= len;
    y /= len;
    z /= len;
    double s = std::sin(angle), c = std::cos(angle), v = 1 - c;
    Transform3D t;
    t.m11 = x * x * v + c;
    t.m12 = x * y * v + z * s;
    t.m13 = x * z * v - y * s;
    t.m21 = y * x * v - z * s;
    t.m22 = y * y * v + c;
    t.m23 = y * z * v + x * s;
    t.m31 = z * x * v + y * s;
    t.m32 = z * y * v - x * s;
    t.m33 = z * z * v + c;
    return t;
}

Transform3D Transform3D::makeAffine(const AffineTransform& a) {
    Transform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

Transform3D Transform3D::concat(const Transform3D& then) const {
    M a = toArray(*this), b = toArray(then), r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
    return fromArray(r);
}

Transform3D Transform3D::translated(double tx, double ty, double tz) const {
    return makeTranslation(tx, ty, tz).concat(*this);
}

Transform3D Transform3D::scaled(double sx, double sy, double sz) const {
    return makeScale(sx, sy, sz).concat(*this);
}

Transform3D Transform3D::rotated(double angle, double x, double y, double z) const {
    return makeRotation(angle, x, y, z).concat(*this);
}

Transform3D Transform3D::inverted() const {
    // Gauss-Jordan elimination with partial pivoting.
    M a = toArray(*this);
    M inv = toArray(Transform3D{});
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::abs(a[r * 4 + col]) > std::abs(a[pivot * 4 + col])) pivot = r;
        if (std::abs(a[pivot * 4 + col]) < 1e-12) return *this;
        for (int k = 0; k < 4; ++k) {
            std::swap(a[col * 4 + k], a[pivot * 4 + k]);
            std::swap(inv[col * 4 + k], inv[pivot * 4 + k]);
        }
        double p = a[col * 4 + col];
        for (int k = 0; k < 4; ++k) {
            a[col * 4 + k] /= p;
            inv[col * 4 + k] /= p;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            double f = a[r * 4 + col];
            for (int k = 0; k < 4; ++k) {
                a[r * 4 + k] -= f * a[col * 4 + k];
                inv[r * 4 + k] -= f * inv[col * 4 + k];
            }
        }
    }
    return fromArray(inv);
}

bool Transform3D::isAffine() const {
    return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 &&
           m43 == 0 && m44 == 1;
}

Point3 Transform3D::apply(Point3 p) const {
    double x = p.x * m11 + p.y * m21 + p.z * m31 + m41;
    double y = p.x * m12 + p.y * m22 + p.z * m32 + m42;
    double z = p.x * m13 + p.y * m23 + p.z * m33 + m43;
    double w = p.x * m14 + p.y * m24 + p.z * m34 + m44;
    if (w == 0) return {x, y, z};
    return {x / w, y / w, z / w};
}

Point Transform3D::apply(Point p) const {
    Point3 q = apply(Point3{p.x, p.y, 0});
    return {q.x, q.y};
}

} // namespace gfx
