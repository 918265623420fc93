#include "Platform/Graphics/KeyframeAnimation.h"

#include "Platform/Foundation/ClassRegistry.h"

#include <algorithm>

FND_DEFINE_CLASS(gfx::KeyframeAnimation, "CAKeyframeAnimation", gfx::PropertyAnimation, c) {
    c.factory();
}

namespace gfx {

std::shared_ptr<Animation> KeyframeAnimation::copy() const {
    return std::shared_ptr<Animation>(new KeyframeAnimation(*this));
}

AnimationValue KeyframeAnimation::valueAt(double fraction, const AnimationValue& base) const {
    const std::size_t n = values_.size();
    if (n == 0) return base;
    if (n == 1) return values_[0];
    // Key times: as given when there is one per value, else evenly spread.
    std::vector<double> times = keyTimes_;
    if (times.size() != n) {
        times.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            times[i] = double(i) / double(n - 1);
    }
    if (fraction <= times.front()) return values_.front();
    if (fraction >= times.back()) return values_.back();
    std::size_t i = 0;
    while (i + 1 < n && fraction >= times[i + 1])
        ++i;
    if (i + 1 >= n) return values_.back();
    if (mode_ == CalculationMode::Discrete) return values_[i];
    double span = times[i + 1] - times[i];
    double local = span > 0 ? (fraction - times[i]) / span : 1;
    if (i < timingFunctions_.size()) local = timingFunctions_[i].evaluate(local);
    return interpolate(values_[i], values_[i + 1], local);
}

} // namespace gfx
