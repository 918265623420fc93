#pragma once
// The band behind a grid row, in the theme's row background colour (none without one).

#include "Platform/UIKit/CollectionReusableView.h"

#include <optional>

class GridRowBackgroundView : public ui::CollectionReusableView {
    FND_OBJECT()
public:
    static constexpr const char* kKind = "GridRowBackgroundView";

    explicit GridRowBackgroundView(gfx::Rect frame = {});

    void setRowBackgroundColor(std::optional<gfx::Color> color) { setBackgroundColor(std::move(color)); }
};
