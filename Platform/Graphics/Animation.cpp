#include "Platform/Graphics/Animation.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Layer.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(gfx::Animation, "CAAnimation", fnd::Object, c) {
    (void)c;
}

namespace gfx {
namespace {
int gRunning = 0; // main thread only, like the layers
} // namespace

Animation::Animation(const Animation& other)
    : fnd::Object(other), beginTime_(other.beginTime_), duration_(other.duration_),
      repeatCount_(other.repeatCount_), autoreverses_(other.autoreverses_), fillMode_(other.fillMode_),
      removedOnCompletion_(other.removedOnCompletion_), timingFunction_(other.timingFunction_),
      delegate_(other.delegate_), values_(other.values_) {
    didStartHandler = other.didStartHandler;
    didStopHandler = other.didStopHandler;
}

Animation::~Animation() {
    if (attached_ && !stopped_) --gRunning;
    if (startTimer_) startTimer_->invalidate();
    if (endTimer_) endTimer_->invalidate();
}

std::shared_ptr<Animation> Animation::copy() const {
    return std::shared_ptr<Animation>(new Animation(*this));
}

int Animation::runningCount() {
    return gRunning;
}

void Animation::setValue(const std::string& key, std::any value) {
    if (value.has_value())
        values_[key] = std::move(value);
    else
        values_.erase(key);
}

std::any Animation::value(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::any() : it->second;
}

double Animation::cycleDuration() const {
    double d = duration_ > 0 ? duration_ : kDefaultDuration;
    return autoreverses_ ? 2 * d : d;
}

double Animation::activeDuration() const {
    double repeats = repeatCount_ > 0 ? repeatCount_ : 1;
    if (std::isinf(repeats)) return kForever;
    return cycleDuration() * repeats;
}

std::optional<Animation::Progress> Animation::progressAt(double time) const {
    const double d = duration_ > 0 ? duration_ : kDefaultDuration;
    const double cycle = cycleDuration();
    const double active = activeDuration();
    double t = time - beginTime_;
    if (t < 0) {
        if (fillMode_ != FillMode::Backwards && fillMode_ != FillMode::Both) return std::nullopt;
        t = 0;
    }
    bool ended = t >= active;
    if (ended) {
        if (fillMode_ != FillMode::Forwards && fillMode_ != FillMode::Both) return std::nullopt;
        t = active;
    }
    double iteration = std::floor(t / cycle);
    double local = t - iteration * cycle;
    if (ended && local < 1e-12 && iteration > 0) {
        // The very end of the last cycle, not the start of one more.
        iteration -= 1;
        local = cycle;
    }
    if (autoreverses_ && local > d) local = cycle - local;
    double fraction = std::clamp(local / d, 0.0, 1.0);
    if (timingFunction_) fraction = timingFunction_->evaluate(fraction);
    return Progress{fraction, iteration};
}

void Animation::applyTo(Layer&, double) const {}

void Animation::attach(Layer& layer) {
    if (attached_) return;
    attached_ = true;
    ++gRunning;
    layer_ = layer.sharedSelf<Layer>();
    auto self = sharedSelf<Animation>();
    std::weak_ptr<Animation> weak = self;
    fnd::RunLoop& loop = fnd::RunLoop::main();
    double now = fnd::Clock::now();
    startTimer_ = fnd::Timer::scheduled(loop, std::max(0.0, beginTime_ - now), false, [weak](fnd::Timer&) {
        if (auto a = weak.lock()) a->fireStart();
    });
    double active = activeDuration();
    if (!std::isinf(active)) {
        endTimer_ =
            fnd::Timer::scheduled(loop, std::max(0.0, beginTime_ + active - now), false, [weak](fnd::Timer&) {
                if (auto a = weak.lock()) a->fireEnd();
            });
    }
}

void Animation::fireStart() {
    if (started_ || stopped_) return;
    started_ = true;
    auto keep = sharedSelf<Animation>();
    if (auto d = delegate()) d->animationDidStart(*this);
    if (didStartHandler) didStartHandler(*this);
}

void Animation::finishRunning() {
    stopped_ = true;
    --gRunning;
    if (startTimer_) startTimer_->invalidate();
    if (endTimer_) endTimer_->invalidate();
    startTimer_.reset();
    endTimer_.reset();
}

void Animation::fireEnd() {
    if (stopped_) return;
    auto keep = sharedSelf<Animation>();
    fireStart();
    finishRunning();
    if (removedOnCompletion_) {
        if (auto layer = layer_.lock()) layer->detachAnimation(this);
    }
    if (auto d = delegate()) d->animationDidStop(*this, true);
    if (didStopHandler) didStopHandler(*this, true);
}

void Animation::cancel() {
    if (!attached_ || stopped_) return;
    finishRunning();
    // Announced on the next pass of the main loop: the remover is often in the middle of
    // changing the very thing the stop handler looks at.
    auto self = sharedSelf<Animation>();
    fnd::RunLoop::main().perform([self] {
        if (auto d = self->delegate()) d->animationDidStop(*self, false);
        if (self->didStopHandler) self->didStopHandler(*self, false);
    });
}

} // namespace gfx
