#pragma once
// The grid cell of a video: name, and the watched mark before the duration.

#include "Classes/Browsing/GridCollectionCell.h"

class GridVideoCell : public GridCollectionCell {
    FND_OBJECT()
public:
    explicit GridVideoCell(gfx::Rect frame = {});

    static std::string defaultReuseIdentifier() { return "GridVideoCell"; }
    static fnd::Size preferredSizeForFile(const std::shared_ptr<File>& file);
    static CollectionCellClass cellClass() { return CollectionCellClass::of<GridVideoCell>("GridVideoCell"); }
    static constexpr int kLayoutStyle = 4;

protected:
    // For subclasses of another style.
    GridVideoCell(gfx::Rect frame, int layoutStyle);
};
