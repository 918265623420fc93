#pragma once
// A grid of icons, up to four to a row and no column narrower than 106 points, with the cancel
// button below it.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayout.h"

class HXActionSheetLayoutIcons : public HXActionSheetLayout {
    FND_OBJECT()
public:
    static constexpr double kCell = 106;

    explicit HXActionSheetLayoutIcons(gfx::Rect frame = {}) : HXActionSheetLayout(frame) {}

    void createButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items, bool includeCancel) override;
    float addButtonSpacer(ui::Control& control, float y) override;
    float layout() override;
};
