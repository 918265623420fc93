#pragma once
// Told when an animation added to a layer starts and when it stops: finished is true when it ran
// its whole time, false when it was removed or replaced before.

namespace gfx {

class Animation;

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation& animation) { (void)animation; }
    virtual void animationDidStop(Animation& animation, bool finished) {
        (void)animation;
        (void)finished;
    }
};

} // namespace gfx
