#include "Platform/UIKit/Control.h"

#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::Control, "UIControl", ui::View, c) {
    c.factory();
    c.setter("setEnabled:", &ui::Control::setEnabled);
    c.setter("setSelected:", &ui::Control::setSelected);
    c.setter("setHighlighted:", &ui::Control::setHighlighted);
    c.setter("setContentHorizontalAlignment:", &ui::Control::setContentHorizontalAlignment);
    c.setter("setContentVerticalAlignment:", &ui::Control::setContentVerticalAlignment);
}

namespace ui {

Control::Control(Rect frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A control switched off mid-touch stops tracking without sending an end.
    if (!enabled) {
        tracking_ = false;
        highlighted_ = false;
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a) {
    horizontalAlignment_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a) {
    verticalAlignment_ = a;
    setNeedsLayout();
}

void Control::stateDidChange() {
    setNeedsDisplay();
    setNeedsLayout();
}

// Target/action -------------------------------------------------------------------------------

void Control::addTarget(fnd::TargetAction action, unsigned events) {
    if (action.isEmpty() || events == 0) return;
    for (auto& e : entries_)
        if (e.action.isTargetAlive() && e.action.matches(action.targetAddress(), action.selector().name()) &&
            action.targetAddress()) {
            e.events |= events;
            return;
        }
    entries_.push_back(Entry{std::move(action), events});
}

void Control::addTarget(const std::shared_ptr<fnd::Object>& target, const fnd::Selector& action,
                        unsigned events) {
    if (!target) return;
    addTarget(fnd::TargetAction(target, action), events);
}

void Control::removeTarget(const void* target, std::string_view selector, unsigned events) {
    for (auto& e : entries_)
        if (e.action.matches(target, selector)) e.events &= ~events;
    std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

std::vector<const void*> Control::allTargets() const {
    std::vector<const void*> out;
    for (const auto& e : entries_)
        if (e.action.isTargetAlive() &&
            std::find(out.begin(), out.end(), e.action.targetAddress()) == out.end())
            out.push_back(e.action.targetAddress());
    return out;
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (const auto& e : entries_)
        all |= e.events;
    return all;
}

std::vector<std::string> Control::actionsForTarget(const void* target, unsigned event) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if ((e.events & event) && e.action.matches(target)) out.push_back(e.action.selector().name());
    return out;
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may add or remove pairs, or drop the last owner of this control.
    auto keep = sharedSelf<Control>();
    auto entries = entries_;
    for (const auto& e : entries)
        if ((e.events & events) && e.action.isTargetAlive()) sendAction(e.action);
}

void Control::sendAction(const fnd::TargetAction& action) {
    action.invoke(this);
}

// Tracking ------------------------------------------------------------------------------------

bool Control::insideForTracking(Point p) const {
    double m = trackingMargin();
    return gfx::inset(bounds(), -m, -m).contains(p);
}

bool Control::beginTrackingWithTouch(const Touch&, const Event*) {
    return true;
}

bool Control::continueTrackingWithTouch(const Touch&, const Event*) {
    return true;
}

void Control::endTrackingWithTouch(const Touch*, const Event*) {}

void Control::cancelTrackingWithEvent(const Event*) {}

void Control::touchesBegan(const TouchSet& touches, const Event* event) {
    if (!enabled_ || touches.empty()) return;
    auto keep = sharedSelf<Control>();
    const Touch& touch = *touches.front();
    touchInside_ = true;
    tracking_ = beginTrackingWithTouch(touch, event);
    setHighlighted(true);
    sendActionsForControlEvents(touch.tapCount() > 1 ? ControlEventTouchDown | ControlEventTouchDownRepeat
                                                     : ControlEventTouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event* event) {
    if (!enabled_ || touches.empty()) return;
    auto keep = sharedSelf<Control>();
    const Touch& touch = *touches.front();
    bool wasInside = touchInside_;
    touchInside_ = insideForTracking(touch.locationInView(this));
    setHighlighted(touchInside_);
    if (tracking_) tracking_ = continueTrackingWithTouch(touch, event);
    unsigned events = touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (wasInside != touchInside_)
        events |= touchInside_ ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event) {
    if (!enabled_ || touches.empty()) {
        tracking_ = false;
        return;
    }
    auto keep = sharedSelf<Control>();
    const Touch& touch = *touches.front();
    touchInside_ = insideForTracking(touch.locationInView(this));
    if (tracking_) endTrackingWithTouch(&touch, event);
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet&, const Event* event) {
    if (!enabled_) return;
    auto keep = sharedSelf<Control>();
    if (tracking_) cancelTrackingWithEvent(event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace ui
