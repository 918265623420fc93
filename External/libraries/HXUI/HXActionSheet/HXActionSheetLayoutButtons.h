#pragma once
// A column of full-width buttons, the cancel button last below a separator.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayout.h"

class HXActionSheetLayoutButtons : public HXActionSheetLayout {
    FND_OBJECT()
public:
    explicit HXActionSheetLayoutButtons(gfx::Rect frame = {}) : HXActionSheetLayout(frame) {}

    void createButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items, bool includeCancel) override;
    float addButtonSpacer(ui::Control& control, float y) override;
    float layout() override;
    // Where the first button goes.
    virtual float startY() const { return 0; }
};
