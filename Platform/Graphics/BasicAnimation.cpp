#include "Platform/Graphics/BasicAnimation.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(gfx::BasicAnimation, "CABasicAnimation", gfx::PropertyAnimation, c) {
    c.factory();
}

namespace gfx {

std::shared_ptr<Animation> BasicAnimation::copy() const {
    return std::shared_ptr<Animation>(new BasicAnimation(*this));
}

AnimationValue BasicAnimation::valueAt(double fraction, const AnimationValue& base) const {
    const bool f = hasValue(from_), t = hasValue(to_), b = hasValue(by_);
    AnimationValue start, end;
    if (f && t) {
        start = from_, end = to_;
    } else if (f && b) {
        start = from_, end = add(from_, by_);
    } else if (b && t) {
        start = subtract(to_, by_), end = to_;
    } else if (f) {
        start = from_, end = base;
    } else if (t) {
        start = base, end = to_;
    } else if (b) {
        start = base, end = add(base, by_);
    } else {
        return base;
    }
    return interpolate(start, end, fraction);
}

} // namespace gfx
