#include "Platform/UIKit/GestureRecognizer.h"

#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::GestureRecognizer, "UIGestureRecognizer", fnd::Object, c) {
    c.setter("setEnabled:", &ui::GestureRecognizer::setEnabled);
    c.setter("setCancelsTouchesInView:", &ui::GestureRecognizer::setCancelsTouchesInView);
    c.setter("setDelaysTouchesBegan:", &ui::GestureRecognizer::setDelaysTouchesBegan);
    c.setter("setDelaysTouchesEnded:", &ui::GestureRecognizer::setDelaysTouchesEnded);
}

namespace ui {
namespace {

int deliveryDepth = 0;

bool isFinished(GestureRecognizer::State s) {
    using S = GestureRecognizer::State;
    return s == S::Ended || s == S::Cancelled || s == S::Failed;
}

} // namespace

GestureRecognizer::Delivery::Delivery() {
    ++deliveryDepth;
}

GestureRecognizer::Delivery::~Delivery() {
    --deliveryDepth;
}

GestureRecognizer::GestureRecognizer(fnd::TargetAction action) {
    addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(fnd::TargetAction action) {
    if (action.isEmpty()) return;
    for (const auto& t : targets_)
        if (t.matches(action.targetAddress(), action.selector().name())) return;
    targets_.push_back(std::move(action));
}

void GestureRecognizer::removeTarget(const void* target, std::string_view selector) {
    std::erase_if(targets_, [&](const fnd::TargetAction& t) { return t.matches(target, selector); });
}

std::shared_ptr<View> GestureRecognizer::view() const {
    return view_ ? view_->sharedSelf<View>() : nullptr;
}

void GestureRecognizer::setView(View* view) {
    if (view == view_) return;
    if (state_ == State::Began || state_ == State::Changed) enter(State::Cancelled);
    view_ = view;
    touches_.clear();
    reset();
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    if (!enabled) {
        if (state_ == State::Began || state_ == State::Changed) enter(State::Cancelled);
        touches_.clear();
        reset();
    }
    enabled_ = enabled;
}

void GestureRecognizer::requireGestureRecognizerToFail(const Ptr& other) {
    if (!other || other.get() == this) return;
    required_.push_back(other);
    other->dependents_.push_back(weakSelf<GestureRecognizer>());
}

// Touches -----------------------------------------------------------------------------------------

bool GestureRecognizer::shouldReceiveTouch(const Touch& touch) {
    if (!enabled_) return false;
    auto d = delegate();
    return !d || d->gestureRecognizerShouldReceiveTouch(*this, touch);
}

void GestureRecognizer::deliver(const TouchSet& touches, const Event& event) {
    if (!enabled_) return;
    TouchSet began, moved, ended, cancelled;
    for (const auto& t : touches) {
        switch (t->phase()) {
        case Touch::Phase::Began:
            if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
            began.push_back(t);
            break;
        case Touch::Phase::Moved:
            moved.push_back(t);
            break;
        case Touch::Phase::Ended:
            ended.push_back(t);
            break;
        case Touch::Phase::Cancelled:
            cancelled.push_back(t);
            break;
        case Touch::Phase::Stationary:
            break;
        }
    }
    if (!began.empty()) involved_ = true;
    // A recogniser hears its touches while it may still recognise or is under way; one waiting
    // for another to fail has decided already.
    auto listening = [this] {
        return !pending_ && (state_ == State::Possible || state_ == State::Began || state_ == State::Changed);
    };
    if (!began.empty() && listening()) touchesBegan(began, event);
    if (!moved.empty() && listening()) touchesMoved(moved, event);
    if (!touches_.empty()) lastLocation_ = centroid();
    if (!ended.empty() && listening()) touchesEnded(ended, event);
    if (!cancelled.empty() && listening()) touchesCancelled(cancelled, event);
    for (const auto& set : {&ended, &cancelled})
        for (const auto& t : *set)
            std::erase(touches_, t);
}

void GestureRecognizer::resetIfFinished() {
    if (touches_.empty() && isFinished(state_)) reset();
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    else
        setState(State::Failed);
}

void GestureRecognizer::reset() {
    state_ = State::Possible;
    pending_.reset();
    involved_ = false;
}

// Location ----------------------------------------------------------------------------------------

namespace {
gfx::Point fromWindow(gfx::Point p, const View* view, const View* owner) {
    if (!view) return p;
    auto w = owner ? owner->window() : view->window();
    return view->convertPointFromView(p, w.get());
}
} // namespace

gfx::Point GestureRecognizer::centroid() const {
    if (touches_.empty()) return lastLocation_;
    gfx::Point sum;
    for (const auto& t : touches_) {
        sum.x += t->windowLocation().x;
        sum.y += t->windowLocation().y;
    }
    double n = double(touches_.size());
    return {sum.x / n, sum.y / n};
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    return fromWindow(centroid(), view, view_);
}

gfx::Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    if (index >= touches_.size()) return locationInView(view);
    return fromWindow(touches_[index]->windowLocation(), view, view_);
}

// States and arbitration --------------------------------------------------------------------------

void GestureRecognizer::setState(State next) {
    if (next == State::Possible) return; // only reset() goes back
    if (state_ == State::Possible) {
        if (next == State::Changed) return; // a gesture changes only once it has begun
        if ((next == State::Began || next == State::Ended) && !wantsToRecognize(next)) return;
    } else if (isFinished(state_) || (next == State::Began)) {
        return;
    }
    enter(next);
}

bool GestureRecognizer::waitsForRequiredFailures() const {
    for (const auto& r : required_)
        if (auto g = r.lock(); g && g->isUndecided()) return true;
    return false;
}

bool GestureRecognizer::simultaneousWith(GestureRecognizer& other) {
    auto mine = delegate();
    if (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) return true;
    auto theirs = other.delegate();
    return theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(other, *this);
}

std::vector<GestureRecognizer::Ptr> GestureRecognizer::recognizersSharingTouches() {
    std::vector<Ptr> out;
    for (const auto& t : touches_)
        for (auto& g : t->gestureRecognizers())
            if (g.get() != this && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    return out;
}

bool GestureRecognizer::wantsToRecognize(State next) {
    for (const auto& r : required_)
        if (auto g = r.lock(); g && g->hasRecognized()) {
            enter(State::Failed);
            return false;
        }
    if (waitsForRequiredFailures()) {
        pending_ = next;
        notifyWindow();
        return false;
    }
    auto v = view();
    auto d = delegate();
    if ((v && !v->gestureRecognizerShouldBegin(*this)) || (d && !d->gestureRecognizerShouldBegin(*this))) {
        enter(State::Failed);
        return false;
    }
    for (const auto& other : recognizersSharingTouches())
        if ((other->state_ == State::Began || other->state_ == State::Changed) && !simultaneousWith(*other)) {
            enter(State::Failed);
            return false;
        }
    return true;
}

void GestureRecognizer::enter(State next) {
    auto keep = sharedSelf<GestureRecognizer>();
    State previous = state_;
    state_ = next;
    pending_.reset();
    if (next != State::Failed) sendActions();
    if (previous == State::Possible && (next == State::Began || next == State::Ended)) {
        // Recognising ends the hopes of the undecided recognisers on the same touches and of those
        // that waited for this one to fail.
        for (const auto& other : recognizersSharingTouches())
            if (other->state_ == State::Possible && !simultaneousWith(*other)) other->enter(State::Failed);
        for (const auto& d : dependents_)
            if (auto g = d.lock(); g && g->state_ == State::Possible) g->enter(State::Failed);
    }
    if (next == State::Failed) {
        for (const auto& d : dependents_)
            if (auto g = d.lock(); g && g->pending_) {
                State wanted = *g->pending_;
                g->pending_.reset();
                g->setState(wanted);
            }
    }
    notifyWindow();
    if (deliveryDepth == 0) resetIfFinished();
}

void GestureRecognizer::sendActions() {
    auto targets = targets_;
    for (const auto& t : targets)
        t.invoke(this);
}

void GestureRecognizer::notifyWindow() {
    if (deliveryDepth > 0 || !view_) return;
    if (auto w = view_->window()) w->flushTouches();
}

} // namespace ui
