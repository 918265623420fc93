#pragma once
// An account's slide-show options: seconds per slide, the transition between slides, repeat and
// shuffle.
//
// Keyed archive: "duration", "transition" (integers), "repeat", "shuffle" (bools). Reading starts
// from the defaults, and a duration of 0 reads as 5.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>

class QNSettingsSlideshow : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    enum Transition : std::uint32_t {
        TransitionDissolve = 0,
        TransitionWipeAcross = 1,
        TransitionWipeDown = 2,
        TransitionSpin = 3,
        TransitionCurlUp = 4,
        TransitionPan = 5,
        TransitionRandom = 6,
    };
    static constexpr std::uint32_t kDefaultDuration = 5;

    // The options as the slide show takes them, in this field order.
    struct Options {
        bool shuffle = false;
        std::uint32_t transition = 0;
        std::uint32_t duration = kDefaultDuration;
        bool repeat = false;
    };

    QNSettingsSlideshow() = default;
    explicit QNSettingsSlideshow(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    Options optionsStruct() const { return Options{shuffle_, transition_, duration_, repeat_}; }

    std::uint32_t duration() const { return duration_; }
    void setDuration(std::uint32_t duration) { duration_ = duration; }
    std::uint32_t transition() const { return transition_; }
    void setTransition(std::uint32_t transition) { transition_ = transition; }
    bool repeat() const { return repeat_; }
    void setRepeat(bool repeat) { repeat_ = repeat; }
    bool shuffle() const { return shuffle_; }
    void setShuffle(bool shuffle) { shuffle_ = shuffle; }

private:
    std::uint32_t duration_ = kDefaultDuration;
    std::uint32_t transition_ = TransitionDissolve;
    bool repeat_ = false;
    bool shuffle_ = false;
};
