#include "Classes/Browsing/GridFolderCell.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "External/libraries/MediaItems/File.h"

FND_DEFINE_CLASS(GridFolderCell, "GridFolderCell", GridCollectionCell, c) {}

GridFolderCell::GridFolderCell(gfx::Rect frame) : GridFolderCell(frame, kLayoutStyle) {}

GridFolderCell::GridFolderCell(gfx::Rect frame, int layoutStyle) : GridCollectionCell(frame) {
    setLayoutStyle(layoutStyle);
}

fnd::Size GridFolderCell::preferredSizeForFile(const std::shared_ptr<File>& file) {
    return browsing::themeSizeForConstant(file && file->hasAccurateSubItemCount() ? "GridFolderWithDetailCellSize"
                                                                                   : "GridFolderCellSize");
}
