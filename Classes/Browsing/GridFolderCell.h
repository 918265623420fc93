#pragma once
// The grid cell of a folder: name and detail line (sharing and count) under its thumbnail.

#include "Classes/Browsing/GridCollectionCell.h"

class GridFolderCell : public GridCollectionCell {
    FND_OBJECT()
public:
    explicit GridFolderCell(gfx::Rect frame = {});

    static std::string defaultReuseIdentifier() { return "GridFolderCell"; }
    static fnd::Size preferredSizeForFile(const std::shared_ptr<File>& file);
    static CollectionCellClass cellClass() { return CollectionCellClass::of<GridFolderCell>("GridFolderCell"); }
    static constexpr int kLayoutStyle = 3;

protected:
    // For subclasses of another style.
    GridFolderCell(gfx::Rect frame, int layoutStyle);
};
