#include "Platform/UIKit/PanGestureRecognizer.h"

#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/Window.h"

#include <cmath>

FND_DEFINE_CLASS(ui::PanGestureRecognizer, "UIPanGestureRecognizer", ui::GestureRecognizer, c) {
    c.factory();
}

namespace ui {
namespace {

constexpr double kVelocityWindow = 0.1;

// Converts a vector between the window's space and a view's (only the linear part counts).
gfx::Point vectorToView(gfx::Point v, const View* view, const View* owner) {
    if (!view) return v;
    auto w = owner ? owner->window() : view->window();
    gfx::Point a = view->convertPointFromView({0, 0}, w.get());
    gfx::Point b = view->convertPointFromView(v, w.get());
    return {b.x - a.x, b.y - a.y};
}

gfx::Point vectorFromView(gfx::Point v, const View* view, const View* owner) {
    if (!view) return v;
    auto w = owner ? owner->window() : view->window();
    gfx::Point a = view->convertPointToView({0, 0}, w.get());
    gfx::Point b = view->convertPointToView(v, w.get());
    return {b.x - a.x, b.y - a.y};
}

} // namespace

gfx::Point PanGestureRecognizer::travelled() const {
    gfx::Point c = centroid();
    return {carried_.x + c.x - start_.x, carried_.y + c.y - start_.y};
}

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorToView(travelled(), view, this->view().get());
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
    carried_ = vectorFromView(translation, view, this->view().get());
    start_ = centroid();
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorToView(velocity_, view, this->view().get());
}

void PanGestureRecognizer::sample(double time) {
    gfx::Point c = centroid();
    lastCentroid_ = c;
    gfx::Point p{c.x + shift_.x, c.y + shift_.y};
    samples_.push_back({time, p});
    while (samples_.size() > 2 && time - samples_[1].time >= kVelocityWindow)
        samples_.pop_front();
    const Sample& first = samples_.front();
    double dt = time - first.time;
    if (dt > 0) velocity_ = {(p.x - first.point.x) / dt, (p.y - first.point.y) / dt};
}

void PanGestureRecognizer::keepMotionSteady(gfx::Point newCentroid) {
    if (samples_.empty()) return;
    gfx::Point last = samples_.back().point;
    shift_ = {last.x - newCentroid.x, last.y - newCentroid.y};
}

void PanGestureRecognizer::touchesBegan(const TouchSet& began, const Event& event) {
    if (touches().size() > maximumTouches_) {
        if (state() == State::Possible) return setState(State::Failed);
        return; // extra fingers during a pan are ignored
    }
    if (touches().size() == began.size()) {
        start_ = centroid();
        carried_ = {};
        shift_ = {};
        velocity_ = {};
        samples_.clear();
    } else {
        // Keep the translation steady across the new finger: what was travelled before it came
        // stays, and the new middle is the new start.
        carried_ = {carried_.x + lastCentroid_.x - start_.x, carried_.y + lastCentroid_.y - start_.y};
        start_ = centroid();
        keepMotionSteady(start_);
    }
    sample(event.timestamp());
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    sample(event.timestamp());
    if (state() == State::Possible) {
        if (touches().size() < minimumTouches_) return;
        gfx::Point t = travelled();
        if (std::hypot(t.x, t.y) < kHysteresis) return;
        setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& ended, const Event& event) {
    // Fingers that rested before lifting leave no speed behind.
    sample(event.timestamp());
    if (ended.size() >= touches().size()) {
        if (state() == State::Began || state() == State::Changed)
            setState(State::Ended);
        else
            setState(State::Failed);
        return;
    }
    // Some fingers stay: carry the translation over to the middle of those that remain.
    gfx::Point before = travelled();
    gfx::Point sum;
    std::size_t n = 0;
    for (const auto& t : touches())
        if (std::find(ended.begin(), ended.end(), t) == ended.end()) {
            sum.x += t->windowLocation().x;
            sum.y += t->windowLocation().y;
            ++n;
        }
    carried_ = before;
    start_ = {sum.x / double(n), sum.y / double(n)};
    keepMotionSteady(start_);
    if (n < minimumTouches_ && (state() == State::Began || state() == State::Changed)) setState(State::Ended);
}

void PanGestureRecognizer::reset() {
    start_ = {};
    carried_ = {};
    shift_ = {};
    velocity_ = {};
    samples_.clear();
    GestureRecognizer::reset();
}

} // namespace ui
