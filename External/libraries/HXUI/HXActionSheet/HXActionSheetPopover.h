#pragma once
// The content of the popover and inline forms: no background of its own, no cancel button (the
// popover closes by a tap outside), themed popover buttons.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetContent.h"

class HXActionSheetPopover : public HXActionSheetContent {
    FND_OBJECT()
public:
    explicit HXActionSheetPopover(std::shared_ptr<HXActionSheetLayout> layoutView);

    bool supportsCancel() const override { return false; }
    // The plain and destructive buttons take the popover's button pictures.
    void createPopoverButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items);
};
