#include "Platform/UIKit/PinchGestureRecognizer.h"

#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

FND_DEFINE_CLASS(ui::PinchGestureRecognizer, "UIPinchGestureRecognizer", ui::GestureRecognizer, c) {
    c.factory();
}

namespace ui {

double PinchGestureRecognizer::spread() const {
    const auto& t = touches();
    if (t.size() < 2) return startSpread_;
    gfx::Point a = t[0]->windowLocation(), b = t[1]->windowLocation();
    return std::hypot(a.x - b.x, a.y - b.y);
}

double PinchGestureRecognizer::scale() const {
    if (startSpread_ <= 0) return baseScale_;
    return baseScale_ * spread() / startSpread_;
}

void PinchGestureRecognizer::setScale(double scale) {
    baseScale_ = scale;
    startSpread_ = spread();
    lastScale_ = scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (touches().size() > 2) {
        if (state() == State::Possible) setState(State::Failed);
        return;
    }
    if (touches().size() == 2 && state() == State::Possible) {
        startSpread_ = spread();
        baseScale_ = 1;
        lastScale_ = 1;
        lastTime_ = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (touches().size() < 2 || startSpread_ <= 0) return;
    double s = scale();
    double dt = event.timestamp() - lastTime_;
    if (dt > 0) velocity_ = (s - lastScale_) / dt;
    lastScale_ = s;
    lastTime_ = event.timestamp();
    if (state() == State::Possible) {
        if (std::abs(spread() - startSpread_) >= kHysteresis) setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& ended, const Event&) {
    std::vector<std::shared_ptr<Touch>> staying;
    for (const auto& t : touches())
        if (std::find(ended.begin(), ended.end(), t) == ended.end()) staying.push_back(t);
    if ((state() == State::Began || state() == State::Changed) && staying.size() >= 2) {
        // A finger beyond two lifted: the pinch goes on from the scale reached, measured from
        // now on between the first two fingers that stay.
        baseScale_ = scale();
        gfx::Point a = staying[0]->windowLocation(), b = staying[1]->windowLocation();
        startSpread_ = std::hypot(a.x - b.x, a.y - b.y);
        lastScale_ = baseScale_;
        return;
    }
    if (state() == State::Began || state() == State::Changed) {
        // The scale stays where the fingers left it.
        baseScale_ = scale();
        startSpread_ = 0;
        setState(State::Ended);
    } else if (state() == State::Possible && touches().size() <= 2) {
        setState(State::Failed);
    }
}

void PinchGestureRecognizer::reset() {
    startSpread_ = 0;
    baseScale_ = 1;
    lastScale_ = 1;
    velocity_ = 0;
    GestureRecognizer::reset();
}

} // namespace ui
