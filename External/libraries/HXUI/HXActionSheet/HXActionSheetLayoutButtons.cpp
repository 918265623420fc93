#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutButtons.h"

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonCancel.h"

FND_DEFINE_CLASS(HXActionSheetLayoutButtons, "HXActionSheetLayoutButtons", HXActionSheetLayout, c) {}

void HXActionSheetLayoutButtons::createButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items,
                                                        bool includeCancel) {
    clearButtons();
    for (const auto& item : items) {
        if (item->style() == HXActionSheetItem::StyleCancel && !includeCancel) continue;
        addButtonForItem(item);
    }
}

float HXActionSheetLayoutButtons::addButtonSpacer(ui::Control& control, float y) {
    if (!dynamic_cast<HXActionSheetButtonCancel*>(&control)) return y;
    const double py = buttonPadding_.height;
    addSpacer(spacerImage_ ? spacerImage_ : gfx::Image::named("hx-action-sheet-spacer.png"),
              gfx::Rect(0, y + py, size_.width, 2));
    return float(y + 2 * py);
}

float HXActionSheetLayoutButtons::layout() {
    removeSpacers();
    const float y = placeButtons(buttons_, startY());
    size_ = gfx::Size{size_.width, y};
    return y;
}
