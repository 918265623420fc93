#pragma once
// One-call motion for views: fades, vertical moves and a pulse of the scale, optionally removing
// the view or calling a target when the animation stops.
//
// A removal keeps a ViewEffects instance alive for the length of the animation: it holds the view
// and itself, removes the view from its superview when the animation stops, then lets both go.
// Main thread only.

#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/View.h"

#include <memory>

class ViewEffects : public fnd::Object {
    FND_OBJECT()
public:
    // Unhides the view; a view whose alpha is not 1 starts from 0 and fades in.
    static void fadeInView(const ui::View::Ptr& view, double seconds);
    // Fades a view whose alpha is not 0 out; the action (if any) is sent when the fade stops. A
    // view already at alpha 0 is left alone and nothing is sent.
    static void fadeOutView(const ui::View::Ptr& view, double seconds, fnd::TargetAction action = {});
    // Fades out, then removes the view; a view already at alpha 0 is removed at once.
    static void fadeOutAndRemoveView(const ui::View::Ptr& view, double seconds);
    // Moves the view's centre by the offset along y.
    static void moveViewY(const ui::View::Ptr& view, double offset, double seconds,
                          fnd::TargetAction action = {});
    static void moveViewY(const ui::View::Ptr& view, double offset, double seconds, bool removeFromSuperview);
    static void moveViewDown(const ui::View::Ptr& view, double amount, double seconds);
    static void moveViewUp(const ui::View::Ptr& view, double amount, double seconds);
    // Scales the view to max, back, to min and back, once, over the duration.
    static void pulseView(const ui::View::Ptr& view, double minimum, double maximum, double duration);

    explicit ViewEffects(ui::View::Ptr view) : animatingView_(std::move(view)) {}

    // The view the instance holds until its animation stops; null afterwards.
    const ui::View::Ptr& animatingView() const { return animatingView_; }
    // Removes the view and lets the instance go.
    void animationFinished();

private:
    static std::shared_ptr<ViewEffects> makeRemover(const ui::View::Ptr& view);

    ui::View::Ptr animatingView_;
    std::shared_ptr<ViewEffects> selfRetainer_;
};
