#pragma once
// The grid cell of a photo: the picture in its own shape, nothing under it.

#include "Classes/Browsing/ShapedCollectionCell.h"

class GridPhotoCell : public ShapedCollectionCell {
    FND_OBJECT()
public:
    explicit GridPhotoCell(gfx::Rect frame = {});

    static std::string defaultReuseIdentifier() { return "GridPhotoCell"; }
    static fnd::Size preferredSizeForFile(const std::shared_ptr<File>& file);
    static CollectionCellClass cellClass() { return CollectionCellClass::of<GridPhotoCell>("GridPhotoCell"); }
    static constexpr int kLayoutStyle = 0;

protected:
    // For subclasses of another style.
    GridPhotoCell(gfx::Rect frame, int layoutStyle);
};
