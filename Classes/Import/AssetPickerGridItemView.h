#pragma once
// A cell of the asset grid: a recycling-grid thumbnail under its own reuse identifier, styled by
// the theme like the vault's grid.

#include "Classes/Browsing/GridItemView.h"

class AssetPickerGridItemView : public GridItemView {
    FND_OBJECT()
public:
    static constexpr const char* kReuseIdentifier = "AssetItemView";

    explicit AssetPickerGridItemView(gfx::Rect frame = {}) : GridItemView(frame, kReuseIdentifier) {}
};
