#pragma once
// An animation a layer runs on fnd::Clock: when it begins, how long one cycle lasts, how often it
// repeats (and whether every other cycle runs backwards), how it is paced, and what it shows
// before it begins and after it ends (fill mode).
//
// A layer keeps its own copy of an animation added to it (Layer::addAnimation), begun at "now"
// when the begin time is 0. Start and stop are timed on the main run loop: the start is announced
// when the begin time is reached, the stop when the active time ends (finished) or when the
// animation is removed or replaced earlier (not finished; announced on the next pass of the main
// run loop, so nothing runs inside the call that removed it). An animation that stays after it
// ended (removedOnCompletion false) is announced as stopped once, at its end.
//
// Main thread only, like the layers.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/AnimationDelegate.h"
#include "Platform/Graphics/MediaTimingFunction.h"

#include <any>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace fnd {
class Timer;
}

namespace gfx {

class Layer;

enum class FillMode { Removed, Forwards, Backwards, Both };

class Animation : public fnd::Object {
    FND_OBJECT()
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();
    // The duration used when none (0) is set.
    static constexpr double kDefaultDuration = 0.25;

    Animation() = default;
    ~Animation() override;

    // A fresh copy of the description (never of the running state); layers add copies.
    virtual std::shared_ptr<Animation> copy() const;

    double beginTime() const { return beginTime_; }
    void setBeginTime(double t) { beginTime_ = t; } // on Clock::now()'s time line; 0: when added
    double duration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double n) { repeatCount_ = n; } // 0 means once; kForever repeats until removed
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool on) { autoreverses_ = on; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode) { fillMode_ = mode; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool on) { removedOnCompletion_ = on; }
    const std::optional<MediaTimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::optional<MediaTimingFunction> f) { timingFunction_ = f; }

    std::shared_ptr<AnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AnimationDelegate> d) { delegate_ = std::move(d); }

    // Values the caller attaches under keys and reads back in its delegate.
    void setValue(const std::string& key, std::any value);
    std::any value(const std::string& key) const;

    // Called after the delegate, for code that drives its own bookkeeping off an animation.
    std::function<void(Animation&)> didStartHandler;
    std::function<void(Animation&, bool finished)> didStopHandler;

    // The time of one cycle (autoreversing doubles it) and of all of them (infinite for ever).
    double cycleDuration() const;
    double activeDuration() const;

    // Where the animation stands at a time: the paced fraction of the change (0..1) and the number
    // of whole cycles before it (for cumulative animations). None while it has no effect: before
    // it begins without a backwards fill, after it ends without a forwards fill.
    struct Progress {
        double fraction = 0;
        double iteration = 0;
    };
    std::optional<Progress> progressAt(double time) const;

    // Puts this animation's effect at `time` on a presentation copy of its layer.
    virtual void applyTo(Layer& presentation, double time) const;

    // The running state, for the layer that runs this copy.
    bool hasStarted() const { return started_; }
    bool hasStopped() const { return stopped_; }

    // Animations currently between their adding and their stop, in every layer: while there are
    // any, the screen keeps changing.
    static int runningCount();

    // internal: used by Layer.
    void attach(Layer& layer);
    void cancel();

protected:
    Animation(const Animation& other);

private:
    void fireStart();
    void fireEnd();
    void finishRunning();

    double beginTime_ = 0;
    double duration_ = 0;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    FillMode fillMode_ = FillMode::Removed;
    bool removedOnCompletion_ = true;
    std::optional<MediaTimingFunction> timingFunction_;
    std::weak_ptr<AnimationDelegate> delegate_;
    std::map<std::string, std::any> values_;

    std::weak_ptr<Layer> layer_;
    std::shared_ptr<fnd::Timer> startTimer_;
    std::shared_ptr<fnd::Timer> endTimer_;
    bool attached_ = false;
    bool started_ = false;
    bool stopped_ = false;
};

} // namespace gfx
