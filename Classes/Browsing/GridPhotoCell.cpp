#include "Classes/Browsing/GridPhotoCell.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "External/libraries/MediaItems/File.h"

FND_DEFINE_CLASS(GridPhotoCell, "GridPhotoCell", ShapedCollectionCell, c) {}

GridPhotoCell::GridPhotoCell(gfx::Rect frame) : GridPhotoCell(frame, kLayoutStyle) {}

GridPhotoCell::GridPhotoCell(gfx::Rect frame, int layoutStyle) : ShapedCollectionCell(frame) {
    setLayoutStyle(layoutStyle);
}

fnd::Size GridPhotoCell::preferredSizeForFile(const std::shared_ptr<File>& file) {
    (void)file;
    return browsing::themeSizeForConstant("GridPhotoCellSize");
}
