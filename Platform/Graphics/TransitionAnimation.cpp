#include "Platform/Graphics/TransitionAnimation.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(gfx::TransitionAnimation, "CATransition", gfx::Animation, c) {
    c.factory();
}

namespace gfx {

std::shared_ptr<Animation> TransitionAnimation::copy() const {
    return std::shared_ptr<Animation>(new TransitionAnimation(*this));
}

} // namespace gfx
