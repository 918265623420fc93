#pragma once
// The pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) through two control
// points, mapping the elapsed fraction of a cycle to the fraction of the change shown.

namespace gfx {

class MediaTimingFunction {
public:
    enum class Name { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

    MediaTimingFunction() = default; // linear
    MediaTimingFunction(double c1x, double c1y, double c2x, double c2y);
    static MediaTimingFunction named(Name name);

    // The fraction shown at elapsed fraction x (clamped to 0..1).
    double evaluate(double x) const;

    double c1x() const { return c1x_; }
    double c1y() const { return c1y_; }
    double c2x() const { return c2x_; }
    double c2y() const { return c2y_; }

    bool operator==(const MediaTimingFunction&) const = default;

private:
    double c1x_ = 0, c1y_ = 0, c2x_ = 1, c2y_ = 1;
};

} // namespace gfx
