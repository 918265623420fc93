#pragma once
// A property animation through a list of values: at key times (fractions 0..1 of a cycle, one per
// value, rising), or spread evenly without them. Between two values the change is linear, paced by
// the segment's timing function when given; in discrete mode each value holds until the next key
// time.

#include "Platform/Graphics/PropertyAnimation.h"

#include <vector>

namespace gfx {

class KeyframeAnimation : public PropertyAnimation {
    FND_OBJECT()
public:
    enum class CalculationMode { Linear, Discrete };

    KeyframeAnimation() = default;
    explicit KeyframeAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}
    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath) {
        return std::make_shared<KeyframeAnimation>(std::move(keyPath));
    }

    std::shared_ptr<Animation> copy() const override;

    const std::vector<AnimationValue>& values() const { return values_; }
    void setValues(std::vector<AnimationValue> v) { values_ = std::move(v); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> t) { keyTimes_ = std::move(t); }
    const std::vector<MediaTimingFunction>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<MediaTimingFunction> f) { timingFunctions_ = std::move(f); }
    CalculationMode calculationMode() const { return mode_; }
    void setCalculationMode(CalculationMode m) { mode_ = m; }

    AnimationValue valueAt(double fraction, const AnimationValue& base) const override;

protected:
    KeyframeAnimation(const KeyframeAnimation&) = default;

private:
    std::vector<AnimationValue> values_;
    std::vector<double> keyTimes_;
    std::vector<MediaTimingFunction> timingFunctions_;
    CalculationMode mode_ = CalculationMode::Linear;
};

} // namespace gfx
