#pragma once
// What a popover controller tells the object that showed it.

#include <optional>

class PopoverController;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;

    // After the popover has gone (the fade has ended when animated).
    virtual void popoverControllerDidDismissPopover(PopoverController& popover) = 0;
    // A tap outside: false keeps the popover shown; none (the default) lets it close.
    virtual std::optional<bool> popoverControllerShouldDismissPopover(PopoverController& popover) {
        (void)popover;
        return std::nullopt;
    }
    virtual void popoverControllerWillDismissPopover(PopoverController& popover) { (void)popover; }
};
