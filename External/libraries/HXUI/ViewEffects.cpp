#include "External/libraries/HXUI/ViewEffects.h"

#include "Platform/Graphics/KeyframeAnimation.h"

FND_DEFINE_CLASS(ViewEffects, "ViewEffects", fnd::Object, c) {
    (void)c;
}

namespace {

// Every effect is one block animation; the completion sends the action, if any.
void animate(double seconds, const std::function<void()>& changes, fnd::TargetAction action) {
    ui::View::animateWithDuration(seconds, changes, [action = std::move(action)](bool) {
        if (!action.isEmpty()) action.invoke();
    });
}

} // namespace

std::shared_ptr<ViewEffects> ViewEffects::makeRemover(const ui::View::Ptr& view) {
    auto remover = std::make_shared<ViewEffects>(view);
    remover->selfRetainer_ = remover;
    return remover;
}

void ViewEffects::animationFinished() {
    if (animatingView_) animatingView_->removeFromSuperview();
    animatingView_.reset();
    selfRetainer_.reset(); // may destroy this object: nothing after it
}

void ViewEffects::fadeInView(const ui::View::Ptr& view, double seconds) {
    if (!view) return;
    view->setHidden(false);
    if (view->alpha() == 1) return;
    view->setAlpha(0);
    animate(seconds, [view] { view->setAlpha(1); }, {});
}

void ViewEffects::fadeOutView(const ui::View::Ptr& view, double seconds, fnd::TargetAction action) {
    if (!view || view->alpha() == 0) return;
    animate(seconds, [view] { view->setAlpha(0); }, std::move(action));
}

void ViewEffects::fadeOutAndRemoveView(const ui::View::Ptr& view, double seconds) {
    if (!view) return;
    // Nothing would animate, so nothing would ever call the remover back.
    if (view->alpha() == 0) {
        view->removeFromSuperview();
        return;
    }
    auto remover = makeRemover(view);
    fadeOutView(view, seconds, fnd::TargetAction(remover, "animationFinished", &ViewEffects::animationFinished));
}

void ViewEffects::moveViewY(const ui::View::Ptr& view, double offset, double seconds, fnd::TargetAction action) {
    if (!view) return;
    animate(seconds, [view, offset] {
        gfx::Point c = view->center();
        view->setCenter({c.x, c.y + offset});
    }, std::move(action));
}

void ViewEffects::moveViewY(const ui::View::Ptr& view, double offset, double seconds, bool removeFromSuperview) {
    if (!view) return;
    if (!removeFromSuperview) {
        moveViewY(view, offset, seconds, fnd::TargetAction{});
        return;
    }
    auto remover = makeRemover(view);
    moveViewY(view, offset, seconds,
              fnd::TargetAction(remover, "animationFinished", &ViewEffects::animationFinished));
}

void ViewEffects::moveViewDown(const ui::View::Ptr& view, double amount, double seconds) {
    moveViewY(view, amount, seconds, fnd::TargetAction{});
}

void ViewEffects::moveViewUp(const ui::View::Ptr& view, double amount, double seconds) {
    moveViewY(view, -amount, seconds, fnd::TargetAction{});
}

void ViewEffects::pulseView(const ui::View::Ptr& view, double minimum, double maximum, double duration) {
    if (!view) return;
    for (const char* axis : {"x", "y"}) {
        const std::string keyPath = std::string("transform.scale.") + axis;
        auto pulse = gfx::KeyframeAnimation::make(keyPath);
        pulse->setValues({1.0, maximum, 1.0, minimum, 1.0});
        pulse->setKeyTimes({0, 0.25, 0.5, 0.75, 1});
        pulse->setDuration(duration);
        pulse->setRepeatCount(0);
        pulse->setAutoreverses(false);
        pulse->setFillMode(gfx::FillMode::Forwards);
        pulse->setRemovedOnCompletion(true);
        view->layer()->addAnimation(pulse, keyPath);
    }
}
