#include "Platform/UIKit/LongPressGestureRecognizer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/TapGestureRecognizer.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>

FND_DEFINE_CLASS(ui::LongPressGestureRecognizer, "UILongPressGestureRecognizer", ui::GestureRecognizer, c) {
    c.factory();
    c.setter("setMinimumPressDuration:", &ui::LongPressGestureRecognizer::setMinimumPressDuration);
    c.setter("setNumberOfTouchesRequired:", &ui::LongPressGestureRecognizer::setNumberOfTouchesRequired);
}

namespace ui {
namespace {
constexpr const char* kPress = "pressHeld";
constexpr const char* kTapGap = "tapGapTimedOut";
} // namespace

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void LongPressGestureRecognizer::cancelTimer() {
    if (timing_) fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    timing_ = false;
}

void LongPressGestureRecognizer::pressed() {
    timing_ = false;
    if (state() == State::Possible && touches().size() == std::size_t(touchesRequired_))
        setState(State::Began);
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (state() != State::Possible) return;
    cancelTimer();
    if (touches().size() > std::size_t(touchesRequired_)) return setState(State::Failed);
    start_ = centroid();
    if (touches().size() < std::size_t(touchesRequired_) || taps_ < tapsRequired_) return;
    timing_ = true;
    auto weak = weakSelf<LongPressGestureRecognizer>();
    fnd::RunLoop::main().performAfterDelay(minimumPressDuration_, this, kPress, {}, [weak] {
        if (auto self = weak.lock()) self->pressed();
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() == State::Possible) {
        gfx::Point p = centroid();
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) setState(State::Failed);
        return;
    }
    setState(State::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& ended, const Event&) {
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
        return;
    }
    if (ended.size() < touches().size()) return;
    cancelTimer();
    // A lift before the press is held is either one of the leading taps or the end of it.
    if (taps_ < tapsRequired_) {
        ++taps_;
        timing_ = true;
        auto weak = weakSelf<LongPressGestureRecognizer>();
        fnd::RunLoop::main().performAfterDelay(TapGestureRecognizer::kMaximumTapInterval, this, kTapGap, {},
                                               [weak] {
                                                   if (auto self = weak.lock()) {
                                                       self->timing_ = false;
                                                       self->setState(State::Failed);
                                                   }
                                               });
        return;
    }
    setState(State::Failed);
}

void LongPressGestureRecognizer::reset() {
    cancelTimer();
    taps_ = 0;
    GestureRecognizer::reset();
}

} // namespace ui
