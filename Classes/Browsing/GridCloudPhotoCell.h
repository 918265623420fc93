#pragma once
// The grid cell of a photo in iCloud that is not yet downloaded: a photo cell with a progress ring.

#include "Classes/Browsing/GridPhotoCell.h"

class GridCloudPhotoCell : public GridPhotoCell {
    FND_OBJECT()
public:
    explicit GridCloudPhotoCell(gfx::Rect frame = {});

    static std::string defaultReuseIdentifier() { return "GridCloudPhotoCell"; }
    static CollectionCellClass cellClass() { return CollectionCellClass::of<GridCloudPhotoCell>("GridCloudPhotoCell"); }
    static constexpr int kLayoutStyle = 1;
};
