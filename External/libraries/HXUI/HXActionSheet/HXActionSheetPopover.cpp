#include "External/libraries/HXUI/HXActionSheet/HXActionSheetPopover.h"

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonCancel.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonDestructive.h"

FND_DEFINE_CLASS(HXActionSheetPopover, "HXActionSheetPopover", HXActionSheetContent, c) {}

namespace {

gfx::Image::Ptr actionSheetPopoverStretched(const char* name) {
    auto image = gfx::Image::named(name);
    return image ? image->stretchable(100, 20) : nullptr;
}

} // namespace

HXActionSheetPopover::HXActionSheetPopover(std::shared_ptr<HXActionSheetLayout> layoutView)
    : HXActionSheetContent(std::move(layoutView)) {
    if (layoutView_) layoutView_->setButtonPadding(gfx::Size{6, 10});
    titleLabel_->setNumberOfLines(2);
}

void HXActionSheetPopover::createPopoverButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items) {
    createButtonsFromItems(items);
    if (!layoutView_) return;
    for (const auto& control : layoutView_->buttons()) {
        auto button = std::dynamic_pointer_cast<HXActionSheetButton>(control);
        if (!button || std::dynamic_pointer_cast<HXActionSheetButtonCancel>(control)) continue;
        if (std::dynamic_pointer_cast<HXActionSheetButtonDestructive>(control)) {
            auto image = actionSheetPopoverStretched("hx-action-sheet-delete-popover-button.png");
            button->setBackgroundImage(image, ui::ControlStateNormal);
            button->setBackgroundImage(image, ui::ControlStateHighlighted);
        } else {
            button->setBackgroundImage(actionSheetPopoverStretched("hx-action-sheet-popover-button.png"), ui::ControlStateNormal);
            button->setBackgroundImage(actionSheetPopoverStretched("hx-action-sheet-popover-button-down.png"),
                                       ui::ControlStateHighlighted);
        }
    }
}
