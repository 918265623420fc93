#pragma once
// What the themed popover tells the object that showed it.

class HXPopoverController;

class HXPopoverControllerDelegate {
public:
    virtual ~HXPopoverControllerDelegate() = default;
    // After the popover has gone (the fade has ended when animated).
    virtual void popoverControllerDidDismissPopover(HXPopoverController& popover) = 0;
    virtual void popoverControllerWillDismissPopover(HXPopoverController& popover) { (void)popover; }
};
