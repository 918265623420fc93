#include "Platform/Graphics/DisplayLink.h"

#include "Platform/Foundation/Clock.h"

#include <algorithm>

namespace gfx {

std::shared_ptr<DisplayLink> DisplayLink::make(std::function<void(DisplayLink&)> action) {
    return std::make_shared<DisplayLink>(std::move(action));
}

DisplayLink::~DisplayLink() {
    if (timer_) timer_->invalidate();
}

void DisplayLink::setFrameInterval(int frames) {
    frames = std::max(1, frames);
    if (frames == frameInterval_) return;
    frameInterval_ = frames;
    if (timer_) schedule();
}

void DisplayLink::addToRunLoop(fnd::RunLoop& loop) {
    if (!valid_ || loop_) return;
    loop_ = &loop;
    schedule();
}

void DisplayLink::schedule() {
    if (timer_) timer_->invalidate();
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    timer_ = fnd::Timer::scheduled(*loop_, frameInterval_ / kFramesPerSecond, true, [weak](fnd::Timer&) {
        auto self = weak.lock();
        if (!self || !self->valid_ || self->paused_ || !self->action_) return;
        self->timestamp_ = fnd::Clock::now();
        auto action = self->action_; // the action may invalidate the link
        action(*self);
    });
}

void DisplayLink::invalidate() {
    valid_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
    action_ = nullptr;
}

} // namespace gfx
