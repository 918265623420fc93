#include "Platform/Graphics/PropertyAnimation.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Layer.h"

FND_DEFINE_CLASS(gfx::PropertyAnimation, "CAPropertyAnimation", gfx::Animation, c) {
    (void)c;
}

namespace gfx {

void PropertyAnimation::applyTo(Layer& presentation, double time) const {
    auto progress = progressAt(time);
    if (!progress) return;
    AnimationValue base = presentation.valueForKeyPath(keyPath_);
    if (!hasValue(base)) return;
    AnimationValue v = valueAt(progress->fraction, base);
    if (!hasValue(v)) return;
    if (cumulative_ && progress->iteration > 0) {
        AnimationValue step = subtract(valueAt(1, base), valueAt(0, base));
        v = add(v, scale(step, progress->iteration));
    }
    if (additive_) v = add(base, v);
    presentation.setValueForKeyPath(keyPath_, v);
}

} // namespace gfx
