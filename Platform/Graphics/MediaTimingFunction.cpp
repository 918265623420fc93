#include "Platform/Graphics/MediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace gfx {

MediaTimingFunction::MediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
    : c1x_(std::clamp(c1x, 0.0, 1.0)), c1y_(c1y), c2x_(std::clamp(c2x, 0.0, 1.0)), c2y_(c2y) {}

MediaTimingFunction MediaTimingFunction::named(Name name) {
    switch (name) {
    case Name::Linear:
        return {0, 0, 1, 1};
    case Name::EaseIn:
        return {0.42, 0, 1, 1};
    case Name::EaseOut:
        return {0, 0, 0.58, 1};
    case Name::EaseInEaseOut:
        return {0.42, 0, 0.58, 1};
    case Name::Default:
        return {0.25, 0.1, 0.25, 1};
    }
    return {};
}

double MediaTimingFunction::evaluate(double x) const {
    x = std::clamp(x, 0.0, 1.0);
    if (c1x_ == c1y_ && c2x_ == c2y_) return x; // a straight line
    // One coordinate of the curve at parameter s, and its derivative.
    auto bezier = [](double s, double p1, double p2) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    auto slope = [](double s, double p1, double p2) {
        double u = 1 - s;
        return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
    };
    // Solve x(s) = x: Newton steps from s = x, then bisection if they do not settle.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(s, c1x_, c2x_) - x;
        if (std::abs(err) < 1e-9) return bezier(s, c1y_, c2y_);
        double d = slope(s, c1x_, c2x_);
        if (std::abs(d) < 1e-9) break;
        s -= err / d;
        if (s < 0 || s > 1) break;
    }
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        double v = bezier(s, c1x_, c2x_);
        if (std::abs(v - x) < 1e-10) break;
        (v < x ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezier(s, c1y_, c2y_);
}

} // namespace gfx
