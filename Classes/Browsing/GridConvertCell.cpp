#include "Classes/Browsing/GridConvertCell.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(GridConvertCell, "GridConvertCell", GridVideoCell, c) {}

GridConvertCell::GridConvertCell(gfx::Rect frame) : GridVideoCell(frame, kLayoutStyle) {}

fnd::Size GridConvertCell::preferredSizeForFile(const std::shared_ptr<File>&) {
    return browsing::themeSizeForConstant("GridConvertCellSize");
}
