#pragma once
// A control: a view that turns touches into actions. It keeps a state (highlighted while a finger
// is down inside it, disabled, selected) and a list of target/action pairs, each for a set of
// control events; when an event happens every pair registered for it is sent, in the order they
// were added.
//
// Tracking: a touch that begins on an enabled control highlights it and sends touch-down; moving
// sends drag inside/outside (and enter/exit when it crosses the edge), the highlight following
// whether the finger is inside; lifting sends touch-up-inside or touch-up-outside. "Inside" while
// tracking reaches a margin beyond the bounds, as a finger is wider than a mouse pointer.
// Subclasses hook the begin/continue/end/cancel tracking calls.
//
// Main thread only.

#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/View.h"

#include <vector>

namespace ui {

// Combine with |. Normal is no bit set.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// Combine with |.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEditingEvents = 0x000F0000,
    ControlEventAllEvents = 0xFFFFFFFF,
};

enum class ControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View {
    FND_OBJECT()
public:
    explicit Control(Rect frame = {});

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Highlighted, disabled and selected bits together.
    unsigned state() const;

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a);

    // Target/action pairs. Adding a pair that is already there for some events adds the events.
    void addTarget(fnd::TargetAction action, unsigned events);
    // The registry form: the target's registered method of that selector.
    void addTarget(const std::shared_ptr<fnd::Object>& target, const fnd::Selector& action, unsigned events);
    template <class T, class F>
    void addTarget(const std::shared_ptr<T>& target, const fnd::Selector& selector, F action,
                   unsigned events) {
        addTarget(fnd::TargetAction(target, selector, action), events);
    }
    // Removes the events from the pairs of that target (null: every target) and selector (empty:
    // every selector); a pair left with no events goes.
    void removeTarget(const void* target, std::string_view selector, unsigned events);
    // The addresses of the targets that have pairs, each once, in the order first added.
    std::vector<const void*> allTargets() const;
    unsigned allControlEvents() const;
    // The selectors registered for the target and an event.
    std::vector<std::string> actionsForTarget(const void* target, unsigned event) const;

    // Sends every pair registered for any of the events (pairs whose target is gone are skipped).
    void sendActionsForControlEvents(unsigned events);
    // One action; the base invokes it with this control as the sender.
    virtual void sendAction(const fnd::TargetAction& action);

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    // Tracking hooks: return false from begin/continue to stop tracking that touch.
    virtual bool beginTrackingWithTouch(const Touch& touch, const Event* event);
    virtual bool continueTrackingWithTouch(const Touch& touch, const Event* event);
    virtual void endTrackingWithTouch(const Touch* touch, const Event* event);
    virtual void cancelTrackingWithEvent(const Event* event);
    // Called when the state bits change; the base redraws.
    virtual void stateDidChange();
    // How far beyond the bounds a tracked finger still counts as inside.
    virtual double trackingMargin() const { return 70; }

private:
    struct Entry {
        fnd::TargetAction action;
        unsigned events = 0;
    };
    bool insideForTracking(Point p) const;

    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ControlContentHorizontalAlignment horizontalAlignment_ = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment verticalAlignment_ = ControlContentVerticalAlignment::Center;
};

} // namespace ui
