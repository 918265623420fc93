#include "Platform/UIKit/TapGestureRecognizer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>

FND_DEFINE_CLASS(ui::TapGestureRecognizer, "UITapGestureRecognizer", ui::GestureRecognizer, c) {
    c.factory();
    c.setter("setNumberOfTapsRequired:", &ui::TapGestureRecognizer::setNumberOfTapsRequired);
    c.setter("setNumberOfTouchesRequired:", &ui::TapGestureRecognizer::setNumberOfTouchesRequired);
}

namespace ui {
namespace {
constexpr const char* kTimeout = "tapTimedOut";

double distance(gfx::Point a, gfx::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

TapGestureRecognizer::~TapGestureRecognizer() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void TapGestureRecognizer::fail() {
    setState(State::Failed);
}

void TapGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (timing_) {
        fnd::RunLoop::main().cancelPreviousPerformRequests(this, kTimeout);
        timing_ = false;
    }
    mostTouches_ = std::max(mostTouches_, touches().size());
    if (mostTouches_ > std::size_t(touchesRequired_)) return fail();
    gfx::Point here = centroid();
    if (mostTouches_ == touches().size()) tapStart_ = here;
    if (taps_ == 0)
        firstTap_ = here;
    else if (distance(here, firstTap_) > kMaximumTapDistance)
        fail();
}

void TapGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (distance(centroid(), tapStart_) > kAllowableMovement) fail();
}

void TapGestureRecognizer::touchesEnded(const TouchSet& ended, const Event&) {
    if (ended.size() < touches().size()) return; // wait for the last finger
    if (mostTouches_ != std::size_t(touchesRequired_)) return fail();
    mostTouches_ = 0;
    if (++taps_ >= tapsRequired_) return setState(State::Ended);
    // Wait a little for the next tap.
    timing_ = true;
    auto weak = weakSelf<TapGestureRecognizer>();
    fnd::RunLoop::main().performAfterDelay(kMaximumTapInterval, this, kTimeout, {}, [weak] {
        if (auto self = weak.lock()) {
            self->timing_ = false;
            self->fail();
        }
    });
}

void TapGestureRecognizer::reset() {
    if (timing_) fnd::RunLoop::main().cancelPreviousPerformRequests(this, kTimeout);
    timing_ = false;
    taps_ = 0;
    mostTouches_ = 0;
    GestureRecognizer::reset();
}

} // namespace ui
