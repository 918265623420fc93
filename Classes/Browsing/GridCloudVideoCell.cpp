#include "Classes/Browsing/GridCloudVideoCell.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(GridCloudVideoCell, "GridCloudVideoCell", GridVideoCell, c) {}

GridCloudVideoCell::GridCloudVideoCell(gfx::Rect frame) : GridVideoCell(frame, kLayoutStyle) {}
