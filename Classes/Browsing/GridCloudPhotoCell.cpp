#include "Classes/Browsing/GridCloudPhotoCell.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(GridCloudPhotoCell, "GridCloudPhotoCell", GridPhotoCell, c) {}

GridCloudPhotoCell::GridCloudPhotoCell(gfx::Rect frame) : GridPhotoCell(frame, kLayoutStyle) {}
