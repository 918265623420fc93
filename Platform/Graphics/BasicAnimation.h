#pragma once
// A property animation between two values. Any of from, to and by may be given: from and to run
// from one to the other; from and by run from `from` to from + by; by and to end at `to`; a lone
// from or to runs between it and the value beneath the animation; a lone by adds to that value.

#include "Platform/Graphics/PropertyAnimation.h"

namespace gfx {

class BasicAnimation : public PropertyAnimation {
    FND_OBJECT()
public:
    BasicAnimation() = default;
    explicit BasicAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}
    static std::shared_ptr<BasicAnimation> make(std::string keyPath) {
        return std::make_shared<BasicAnimation>(std::move(keyPath));
    }

    std::shared_ptr<Animation> copy() const override;

    const AnimationValue& fromValue() const { return from_; }
    void setFromValue(AnimationValue v) { from_ = std::move(v); }
    const AnimationValue& toValue() const { return to_; }
    void setToValue(AnimationValue v) { to_ = std::move(v); }
    const AnimationValue& byValue() const { return by_; }
    void setByValue(AnimationValue v) { by_ = std::move(v); }

    AnimationValue valueAt(double fraction, const AnimationValue& base) const override;

protected:
    BasicAnimation(const BasicAnimation&) = default;

private:
    AnimationValue from_;
    AnimationValue to_;
    AnimationValue by_;
};

} // namespace gfx
