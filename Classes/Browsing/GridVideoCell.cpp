#include "Classes/Browsing/GridVideoCell.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "External/libraries/MediaItems/File.h"

FND_DEFINE_CLASS(GridVideoCell, "GridVideoCell", GridCollectionCell, c) {}

GridVideoCell::GridVideoCell(gfx::Rect frame) : GridVideoCell(frame, kLayoutStyle) {}

GridVideoCell::GridVideoCell(gfx::Rect frame, int layoutStyle) : GridCollectionCell(frame) {
    setLayoutStyle(layoutStyle);
}

fnd::Size GridVideoCell::preferredSizeForFile(const std::shared_ptr<File>& file) {
    (void)file;
    return browsing::themeSizeForConstant("GridVideoCellSize");
}
