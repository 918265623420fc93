#pragma once
// An animation of one layer property named by key path ("position", "opacity",
// "transform.rotation.z", "sublayerTransform", "bounds", ...). Additive: the animated value is
// added to the value beneath it instead of replacing it. Cumulative: each repeat continues from
// where the previous one ended.

#include "Platform/Graphics/Animation.h"
#include "Platform/Graphics/AnimationValue.h"

#include <string>

namespace gfx {

class PropertyAnimation : public Animation {
    FND_OBJECT()
public:
    PropertyAnimation() = default;
    explicit PropertyAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string k) { keyPath_ = std::move(k); }
    bool isAdditive() const { return additive_; }
    void setAdditive(bool on) { additive_ = on; }
    bool isCumulative() const { return cumulative_; }
    void setCumulative(bool on) { cumulative_ = on; }

    void applyTo(Layer& presentation, double time) const override;

    // The value shown at a paced fraction of one cycle, given the value beneath the animation.
    virtual AnimationValue valueAt(double fraction, const AnimationValue& base) const = 0;

protected:
    PropertyAnimation(const PropertyAnimation&) = default;

private:
    std::string keyPath_;
    bool additive_ = false;
    bool cumulative_ = false;
};

} // namespace gfx
