#include "Platform/UIKit/RotationGestureRecognizer.h"

#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <numbers>

FND_DEFINE_CLASS(ui::RotationGestureRecognizer, "UIRotationGestureRecognizer", ui::GestureRecognizer, c) {
    c.factory();
}

namespace ui {

double RotationGestureRecognizer::angle() const {
    const auto& t = touches();
    if (t.size() < 2) return lastAngle_;
    gfx::Point a = t[0]->windowLocation(), b = t[1]->windowLocation();
    return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (touches().size() > 2) {
        if (state() == State::Possible) setState(State::Failed);
        return;
    }
    if (touches().size() == 2 && state() == State::Possible) {
        lastAngle_ = angle();
        rotation_ = 0;
        lastTime_ = event.timestamp();
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (touches().size() < 2) return;
    // Add up the turn step by step, so crossing ±π does not jump.
    double a = angle();
    double step = a - lastAngle_;
    while (step > std::numbers::pi)
        step -= 2 * std::numbers::pi;
    while (step < -std::numbers::pi)
        step += 2 * std::numbers::pi;
    lastAngle_ = a;
    rotation_ += step;
    double dt = event.timestamp() - lastTime_;
    if (dt > 0) velocity_ = step / dt;
    lastTime_ = event.timestamp();
    if (state() == State::Possible) {
        if (std::abs(rotation_) >= kHysteresis) setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void RotationGestureRecognizer::touchesEnded(const TouchSet& ended, const Event&) {
    std::vector<std::shared_ptr<Touch>> staying;
    for (const auto& t : touches())
        if (std::find(ended.begin(), ended.end(), t) == ended.end()) staying.push_back(t);
    if ((state() == State::Began || state() == State::Changed) && staying.size() >= 2) {
        // A finger beyond two lifted: the turn goes on, measured from now on along the line
        // between the first two fingers that stay.
        gfx::Point a = staying[0]->windowLocation(), b = staying[1]->windowLocation();
        lastAngle_ = std::atan2(b.y - a.y, b.x - a.x);
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible && touches().size() <= 2)
        setState(State::Failed);
}

void RotationGestureRecognizer::reset() {
    lastAngle_ = 0;
    rotation_ = 0;
    velocity_ = 0;
    GestureRecognizer::reset();
}

} // namespace ui
