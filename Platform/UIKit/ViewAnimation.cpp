#include "Platform/UIKit/ViewAnimation.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Selector.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/TransitionAnimation.h"

#include <any>

namespace ui {
namespace {

std::vector<std::unique_ptr<ViewAnimation>>& sections() {
    static std::vector<std::unique_ptr<ViewAnimation>> stack; // main thread only
    return stack;
}

bool gEnabled = true;

} // namespace

// The animations one section made: when the last has stopped, the completion and the delegate's
// stop selector run once.
struct ViewAnimation::Group {
    Parameters parameters;
    std::function<void(bool)> completion;
    int pending = 0;
    bool closed = false;
    bool allFinished = true;
    bool started = false;
    bool done = false;

    void animationStarted() {
        if (started) return;
        started = true;
        auto delegate = parameters.delegate.lock();
        if (!delegate || parameters.willStartSelector.empty()) return;
        fnd::Selector selector(parameters.willStartSelector);
        std::vector<std::any> args;
        if (selector.argumentCount() >= 1) args.emplace_back(parameters.animationID);
        if (selector.argumentCount() >= 2) args.emplace_back(parameters.context);
        delegate->perform(selector.name(), args);
    }

    void animationStopped(bool finished) {
        allFinished = allFinished && finished;
        --pending;
        finishIfDone();
    }

    void finishIfDone() {
        if (!closed || pending > 0 || done) return;
        done = true;
        if (completion) {
            auto call = std::move(completion);
            call(allFinished);
        }
        if (parameters.didStop) {
            auto call = parameters.didStop;
            call(allFinished);
        }
        auto delegate = parameters.delegate.lock();
        if (!delegate || parameters.didStopSelector.empty()) return;
        fnd::Selector selector(parameters.didStopSelector);
        std::vector<std::any> args;
        if (selector.argumentCount() >= 1) args.emplace_back(parameters.animationID);
        if (selector.argumentCount() >= 2) args.emplace_back(allFinished);
        if (selector.argumentCount() >= 3) args.emplace_back(parameters.context);
        delegate->perform(selector.name(), args);
    }
};

ViewAnimation::ViewAnimation(Parameters parameters, std::function<void(bool)> completion)
    : parameters_(std::move(parameters)), group_(std::make_shared<Group>()) {
    group_->completion = std::move(completion);
}

ViewAnimation::~ViewAnimation() = default;

ViewAnimation& ViewAnimation::open(Parameters parameters, std::function<void(bool)> completion) {
    sections().push_back(
        std::unique_ptr<ViewAnimation>(new ViewAnimation(std::move(parameters), std::move(completion))));
    return *sections().back();
}

void ViewAnimation::close() {
    auto& stack = sections();
    if (stack.empty()) return;
    ViewAnimation& top = *stack.back();
    if (top.parameters_.options & ViewAnimationOptionLayoutSubviews) {
        auto touched = top.touched_;
        for (const auto& w : touched)
            if (auto v = w.lock()) v->layoutIfNeeded();
    }
    std::unique_ptr<ViewAnimation> section = std::move(stack.back());
    stack.pop_back();
    auto group = section->group_;
    // The group's parameters are those in force at the commit (begin/commit sections set them
    // after opening).
    group->parameters = section->parameters_;
    group->closed = true;
    if (group->pending == 0) {
        // Nothing animated: the completion still comes, but never inside the caller.
        fnd::RunLoop::main().perform([group] { group->finishIfDone(); });
    }
}

ViewAnimation* ViewAnimation::current() {
    return sections().empty() ? nullptr : sections().back().get();
}

bool ViewAnimation::enabled() {
    return gEnabled;
}
void ViewAnimation::setEnabled(bool on) {
    gEnabled = on;
}

gfx::MediaTimingFunction ViewAnimation::curve() const {
    using N = gfx::MediaTimingFunction::Name;
    switch ((parameters_.options >> 16) & 3u) {
    case 1:
        return gfx::MediaTimingFunction::named(N::EaseIn);
    case 2:
        return gfx::MediaTimingFunction::named(N::EaseOut);
    case 3:
        return gfx::MediaTimingFunction::named(N::Linear);
    default:
        return gfx::MediaTimingFunction::named(N::EaseInEaseOut);
    }
}

void ViewAnimation::addAnimation(View& view, const std::shared_ptr<gfx::Animation>& animation,
                                 const std::string& key) {
    animation->setDuration(parameters_.duration);
    if (parameters_.delay > 0) {
        animation->setBeginTime(fnd::Clock::now() + parameters_.delay);
        animation->setFillMode(gfx::FillMode::Backwards); // the old value shows while waiting
    }
    animation->setTimingFunction(curve());
    animation->setRepeatCount(parameters_.repeatCount);
    animation->setAutoreverses(parameters_.autoreverses);
    if (!(parameters_.options & ViewAnimationOptionAllowUserInteraction))
        animation->setValue("ui.blocksInteraction", true);
    auto group = group_;
    ++group->pending;
    animation->didStartHandler = [group](gfx::Animation&) { group->animationStarted(); };
    animation->didStopHandler = [group](gfx::Animation&, bool finished) {
        group->animationStopped(finished);
    };
    view.layer()->addAnimation(animation, key);
    touched_.push_back(view.weakSelf<View>());
}

void ViewAnimation::addTransition(const View::Ptr& view, unsigned option) {
    if (!view || !enabled() || parameters_.duration <= 0) return;
    using T = gfx::TransitionAnimation::Type;
    T type;
    switch (option >> 20) {
    case 1:
        type = T::FlipFromLeft;
        break;
    case 2:
        type = T::FlipFromRight;
        break;
    case 3:
        type = T::CurlUp;
        break;
    case 4:
        type = T::CurlDown;
        break;
    case 6:
        type = T::FlipFromTop;
        break;
    case 7:
        type = T::FlipFromBottom;
        break;
    case 5:
        type = T::Fade;
        break;
    default:
        return; // no transition: the changes simply apply
    }
    auto transition = std::make_shared<gfx::TransitionAnimation>(type, view->snapshot());
    addAnimation(*view, transition, "transition");
}

ViewAnimation::Change::Change(View& view, const char* keyPath) : view_(view), keyPath_(keyPath) {
    ViewAnimation* section = current();
    if (!section || !enabled() || section->parameters_.duration <= 0) return;
    section_ = section;
    const gfx::Layer& layer = *view.layer();
    bool fromShown = section->parameters_.options & ViewAnimationOptionBeginFromCurrentState;
    if (fromShown && layer.animationForKey(keyPath))
        from_ = layer.presentationLayer()->valueForKeyPath(keyPath);
    else
        from_ = layer.valueForKeyPath(keyPath);
}

ViewAnimation::Change::~Change() {
    if (!section_ || !gfx::hasValue(from_)) return;
    auto animation = gfx::BasicAnimation::make(keyPath_);
    animation->setFromValue(from_);
    animation->setToValue(view_.layer()->valueForKeyPath(keyPath_));
    section_->addAnimation(view_, animation, keyPath_);
}

} // namespace ui
