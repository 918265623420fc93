#pragma once
// The grid cell of a conversion job that is not ready: name, status line and a progress ring.

#include "Classes/Browsing/GridVideoCell.h"

class GridConvertCell : public GridVideoCell {
    FND_OBJECT()
public:
    explicit GridConvertCell(gfx::Rect frame = {});

    static std::string defaultReuseIdentifier() { return "GridConvertCell"; }
    static CollectionCellClass cellClass() { return CollectionCellClass::of<GridConvertCell>("GridConvertCell"); }
    static constexpr int kLayoutStyle = 6;
    static fnd::Size preferredSizeForFile(const std::shared_ptr<File>& file);
};
