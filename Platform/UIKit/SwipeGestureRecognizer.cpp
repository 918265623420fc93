#include "Platform/UIKit/SwipeGestureRecognizer.h"

#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>

FND_DEFINE_CLASS(ui::SwipeGestureRecognizer, "UISwipeGestureRecognizer", ui::GestureRecognizer, c) {
    c.factory();
    c.setter("setDirection:", &ui::SwipeGestureRecognizer::setDirection);
    c.setter("setNumberOfTouchesRequired:", &ui::SwipeGestureRecognizer::setNumberOfTouchesRequired);
}

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (touches().size() > std::size_t(touchesRequired_)) return setState(State::Failed);
    start_ = centroid();
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (touches().size() != std::size_t(touchesRequired_)) return;
    gfx::Point p = centroid();
    double dx = p.x - start_.x, dy = p.y - start_.y;
    bool horizontal = std::abs(dx) >= std::abs(dy);
    double along = horizontal ? std::abs(dx) : std::abs(dy);
    double across = horizontal ? std::abs(dy) : std::abs(dx);
    unsigned dir = horizontal
                       ? (dx > 0 ? SwipeGestureRecognizerDirectionRight : SwipeGestureRecognizerDirectionLeft)
                       : (dy > 0 ? SwipeGestureRecognizerDirectionDown : SwipeGestureRecognizerDirectionUp);
    if (event.timestamp() - startTime_ > kMaximumDuration) return setState(State::Failed);
    if (across > kMaximumDeviation) return setState(State::Failed);
    if (along >= kMinimumDistance) {
        if (direction_ & dir)
            setState(State::Ended);
        else
            setState(State::Failed);
    }
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    setState(State::Failed);
}

} // namespace ui
