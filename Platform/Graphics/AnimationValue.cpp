#include "Platform/Graphics/AnimationValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace gfx {
namespace {

using Row = std::array<double, 3>;
using Mat3 = std::array<Row, 3>;

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

double det3(const Mat3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

std::optional<Mat3> inverse3(const Mat3& m) {
    double d = det3(m);
    if (std::abs(d) < 1e-12) return std::nullopt;
    Mat3 r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
    return r;
}

// A transform split as (scale · rotation · translation) · perspective, in the row-vector order:
// the rows of the upper 3×3 are the rotation's rows times the scales; the fourth column holds the
// perspective after the rotation, which is taken back off so it interpolates on its own.
struct Split {
    double t[3];
    double s[3];
    double q[4]; // quaternion x, y, z, w
    double p[3];
};

std::optional<Split> split(const Transform3D& in) {
    Transform3D m = in;
    if (m.m44 == 0) return std::nullopt;
    if (m.m44 != 1) {
        double k = 1 / m.m44;
        double* v = &m.m11;
        for (int i = 0; i < 16; ++i)
            v[i] *= k;
    }
    Mat3 r = {Row{m.m11, m.m12, m.m13}, Row{m.m21, m.m22, m.m23}, Row{m.m31, m.m32, m.m33}};
    auto inv = inverse3(r);
    if (!inv) return std::nullopt;
    Split out{};
    out.t[0] = m.m41, out.t[1] = m.m42, out.t[2] = m.m43;
    // r · p = the fourth column.
    double c[3] = {m.m14, m.m24, m.m34};
    for (int i = 0; i < 3; ++i)
        out.p[i] = (*inv)[i][0] * c[0] + (*inv)[i][1] * c[1] + (*inv)[i][2] * c[2];
    Mat3 q = r;
    for (int i = 0; i < 3; ++i) {
        out.s[i] = std::sqrt(r[i][0] * r[i][0] + r[i][1] * r[i][1] + r[i][2] * r[i][2]);
        for (int j = 0; j < 3; ++j)
            q[i][j] = r[i][j] / out.s[i];
    }
    if (det3(q) < 0) {
        out.s[0] = -out.s[0];
        for (int j = 0; j < 3; ++j)
            q[0][j] = -q[0][j];
    }
    // The row-vector rotation is the transpose of the column-vector one the quaternion formulas
    // expect.
    double m00 = q[0][0], m11 = q[1][1], m22 = q[2][2];
    double a01 = q[1][0], a10 = q[0][1], a02 = q[2][0], a20 = q[0][2], a12 = q[2][1], a21 = q[1][2];
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0) {
        double s = std::sqrt(trace + 1) * 2;
        w = s / 4, x = (a21 - a12) / s, y = (a02 - a20) / s, z = (a10 - a01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1 + m00 - m11 - m22) * 2;
        w = (a21 - a12) / s, x = s / 4, y = (a01 + a10) / s, z = (a02 + a20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1 + m11 - m00 - m22) * 2;
        w = (a02 - a20) / s, x = (a01 + a10) / s, y = s / 4, z = (a12 + a21) / s;
    } else {
        double s = std::sqrt(1 + m22 - m00 - m11) * 2;
        w = (a10 - a01) / s, x = (a02 + a20) / s, y = (a12 + a21) / s, z = s / 4;
    }
    out.q[0] = x, out.q[1] = y, out.q[2] = z, out.q[3] = w;
    return out;
}

Transform3D join(const Split& s) {
    double x = s.q[0], y = s.q[1], z = s.q[2], w = s.q[3];
    // Column-vector rotation matrix of the quaternion, stored transposed (row-vector convention).
    Mat3 c = {Row{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
              Row{2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
              Row{2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = c[j][i] * s.s[i];
    Transform3D m;
    m.m11 = r[0][0], m.m12 = r[0][1], m.m13 = r[0][2];
    m.m21 = r[1][0], m.m22 = r[1][1], m.m23 = r[1][2];
    m.m31 = r[2][0], m.m32 = r[2][1], m.m33 = r[2][2];
    m.m14 = r[0][0] * s.p[0] + r[0][1] * s.p[1] + r[0][2] * s.p[2];
    m.m24 = r[1][0] * s.p[0] + r[1][1] * s.p[1] + r[1][2] * s.p[2];
    m.m34 = r[2][0] * s.p[0] + r[2][1] * s.p[1] + r[2][2] * s.p[2];
    m.m41 = s.t[0], m.m42 = s.t[1], m.m43 = s.t[2];
    m.m44 = s.t[0] * s.p[0] + s.t[1] * s.p[1] + s.t[2] * s.p[2] + 1;
    return m;
}

Transform3D interpolateTransform(const Transform3D& a, const Transform3D& b, double t) {
    auto sa = split(a), sb = split(b);
    if (!sa || !sb) {
        // A flattened transform (a zero scale) has no rotation to speak of: blend the matrices.
        Transform3D r;
        const double* pa = &a.m11;
        const double* pb = &b.m11;
        double* pr = &r.m11;
        for (int i = 0; i < 16; ++i)
            pr[i] = lerp(pa[i], pb[i], t);
        return r;
    }
    Split r{};
    for (int i = 0; i < 3; ++i) {
        r.t[i] = lerp(sa->t[i], sb->t[i], t);
        r.s[i] = lerp(sa->s[i], sb->s[i], t);
        r.p[i] = lerp(sa->p[i], sb->p[i], t);
    }
    double qa[4] = {sa->q[0], sa->q[1], sa->q[2], sa->q[3]};
    double qb[4] = {sb->q[0], sb->q[1], sb->q[2], sb->q[3]};
    double dot = qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3];
    if (dot < 0) {
        for (double& v : qb)
            v = -v;
        dot = -dot;
    }
    double wa, wb;
    if (dot > 0.9995) {
        wa = 1 - t, wb = t;
    } else {
        double theta = std::acos(std::min(1.0, dot));
        double sinTheta = std::sin(theta);
        wa = std::sin((1 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    double len = 0;
    for (int i = 0; i < 4; ++i) {
        r.q[i] = wa * qa[i] + wb * qb[i];
        len += r.q[i] * r.q[i];
    }
    len = std::sqrt(len);
    for (double& v : r.q)
        v /= len;
    return join(r);
}

Color interpolateColor(const Color& a, const Color& b, double t) {
    if (a.isPattern() || b.isPattern()) return t < 0.5 ? a : b;
    return Color(lerp(a.red(), b.red(), t), lerp(a.green(), b.green(), t), lerp(a.blue(), b.blue(), t),
                 lerp(a.alpha(), b.alpha(), t));
}

template <class F> AnimationValue zip(const AnimationValue& a, const AnimationValue& b, F f) {
    if (a.index() != b.index()) return a;
    if (auto x = std::get_if<double>(&a)) return f(*x, std::get<double>(b));
    if (auto x = std::get_if<Point>(&a)) {
        auto y = std::get<Point>(b);
        return Point{f(x->x, y.x), f(x->y, y.y)};
    }
    if (auto x = std::get_if<Size>(&a)) {
        auto y = std::get<Size>(b);
        return Size{f(x->width, y.width), f(x->height, y.height)};
    }
    if (auto x = std::get_if<Rect>(&a)) {
        auto y = std::get<Rect>(b);
        return Rect(f(x->x(), y.x()), f(x->y(), y.y()), f(x->width(), y.width()), f(x->height(), y.height()));
    }
    if (auto x = std::get_if<Color>(&a)) {
        auto y = std::get<Color>(b);
        if (x->isPattern() || y.isPattern()) return a;
        return Color(f(x->red(), y.red()), f(x->green(), y.green()), f(x->blue(), y.blue()),
                     f(x->alpha(), y.alpha()));
    }
    return a;
}

double& axisRef(double (&v)[3], char axis) {
    return v[axis == 'x' ? 0 : axis == 'y' ? 1 : 2];
}

} // namespace

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t) {
    if (a.index() != b.index()) return t < 0.5 ? a : b;
    if (auto x = std::get_if<Transform3D>(&a)) return interpolateTransform(*x, std::get<Transform3D>(b), t);
    if (auto x = std::get_if<Color>(&a)) return interpolateColor(*x, std::get<Color>(b), t);
    return zip(a, b, [t](double x, double y) { return lerp(x, y, t); });
}

AnimationValue add(const AnimationValue& a, const AnimationValue& b) {
    if (!hasValue(a)) return b;
    if (auto x = std::get_if<Transform3D>(&a)) {
        if (auto y = std::get_if<Transform3D>(&b)) return x->concat(*y);
        return a;
    }
    return zip(a, b, [](double x, double y) { return x + y; });
}

AnimationValue subtract(const AnimationValue& a, const AnimationValue& b) {
    if (auto x = std::get_if<Transform3D>(&a)) {
        if (auto y = std::get_if<Transform3D>(&b)) return x->concat(y->inverted());
        return a;
    }
    return zip(a, b, [](double x, double y) { return x - y; });
}

AnimationValue scale(const AnimationValue& v, double factor) {
    if (auto x = std::get_if<Transform3D>(&v)) return interpolateTransform(Transform3D{}, *x, factor);
    return zip(v, v, [factor](double x, double) { return x * factor; });
}

TransformParts decompose(const Transform3D& t) {
    TransformParts parts;
    auto s = split(t);
    if (!s) {
        parts.translation[0] = t.m41, parts.translation[1] = t.m42, parts.translation[2] = t.m43;
        parts.scale[0] = std::hypot(t.m11, t.m12), parts.scale[1] = std::hypot(t.m21, t.m22);
        parts.scale[2] = t.m33;
        return parts;
    }
    for (int i = 0; i < 3; ++i) {
        parts.translation[i] = s->t[i];
        parts.scale[i] = s->s[i];
        parts.perspective[i] = s->p[i];
    }
    // Euler angles of Q = Rx · Ry · Rz (row-vector matrices), read from the rotation rows.
    Mat3 q;
    Transform3D r = join(Split{{0, 0, 0}, {1, 1, 1}, {s->q[0], s->q[1], s->q[2], s->q[3]}, {0, 0, 0}});
    q = {Row{r.m11, r.m12, r.m13}, Row{r.m21, r.m22, r.m23}, Row{r.m31, r.m32, r.m33}};
    double sb = std::clamp(-q[0][2], -1.0, 1.0);
    double b = std::asin(sb);
    double a, z;
    if (std::abs(std::cos(b)) > 1e-9) {
        z = std::atan2(q[0][1], q[0][0]);
        a = std::atan2(q[1][2], q[2][2]);
    } else {
        z = 0;
        a = std::atan2(sb * q[1][0], q[1][1]);
    }
    parts.rotation[0] = a, parts.rotation[1] = b, parts.rotation[2] = z;
    return parts;
}

Transform3D compose(const TransformParts& p) {
    Transform3D m =
        Transform3D::makeScale(p.scale[0], p.scale[1], p.scale[2])
            .concat(Transform3D::makeRotation(p.rotation[0], 1, 0, 0))
            .concat(Transform3D::makeRotation(p.rotation[1], 0, 1, 0))
            .concat(Transform3D::makeRotation(p.rotation[2], 0, 0, 1))
            .concat(Transform3D::makeTranslation(p.translation[0], p.translation[1], p.translation[2]));
    if (p.perspective[0] != 0 || p.perspective[1] != 0 || p.perspective[2] != 0) {
        Transform3D persp;
        persp.m14 = p.perspective[0], persp.m24 = p.perspective[1], persp.m34 = p.perspective[2];
        m = m.concat(persp);
    }
    return m;
}

AnimationValue transformComponent(const Transform3D& t, std::string_view tail) {
    TransformParts p = decompose(t);
    if (tail == "rotation" || tail == "rotation.z") return p.rotation[2];
    if (tail == "rotation.x") return p.rotation[0];
    if (tail == "rotation.y") return p.rotation[1];
    if (tail == "scale") return (p.scale[0] + p.scale[1] + p.scale[2]) / 3;
    if (tail == "scale.x") return p.scale[0];
    if (tail == "scale.y") return p.scale[1];
    if (tail == "scale.z") return p.scale[2];
    if (tail == "translation") return Size{p.translation[0], p.translation[1]};
    if (tail == "translation.x") return p.translation[0];
    if (tail == "translation.y") return p.translation[1];
    if (tail == "translation.z") return p.translation[2];
    return {};
}

Transform3D withTransformComponent(const Transform3D& t, std::string_view tail, const AnimationValue& value) {
    TransformParts p = decompose(t);
    if (tail == "translation") {
        if (auto s = std::get_if<Size>(&value)) {
            p.translation[0] = s->width, p.translation[1] = s->height;
            return compose(p);
        }
        return t;
    }
    const double* v = std::get_if<double>(&value);
    if (!v) return t;
    if (tail == "rotation") tail = "rotation.z";
    if (tail == "scale") {
        p.scale[0] = p.scale[1] = p.scale[2] = *v;
    } else if (tail.size() == 10 && tail.substr(0, 9) == "rotation.") {
        axisRef(p.rotation, tail[9]) = *v;
    } else if (tail.size() == 7 && tail.substr(0, 6) == "scale.") {
        axisRef(p.scale, tail[6]) = *v;
    } else if (tail.size() == 13 && tail.substr(0, 12) == "translation.") {
        axisRef(p.translation, tail[12]) = *v;
    } else {
        return t;
    }
    return compose(p);
}

} // namespace gfx
