#pragma once
// The grid cell of a video in iCloud that is not yet downloaded: a video cell with a progress ring.

#include "Classes/Browsing/GridVideoCell.h"

class GridCloudVideoCell : public GridVideoCell {
    FND_OBJECT()
public:
    explicit GridCloudVideoCell(gfx::Rect frame = {});

    static std::string defaultReuseIdentifier() { return "GridCloudVideoCell"; }
    static CollectionCellClass cellClass() { return CollectionCellClass::of<GridCloudVideoCell>("GridCloudVideoCell"); }
    static constexpr int kLayoutStyle = 5;
};
