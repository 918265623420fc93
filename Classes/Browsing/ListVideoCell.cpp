#include "Classes/Browsing/ListVideoCell.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(ListVideoCell, "ListVideoCell", ListCell, c) {}

ListVideoCell::ListVideoCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier)
    : ListCell(layoutStyle, accessoryStyle, std::move(reuseIdentifier)) {}

double ListVideoCell::preferredSizeForFile(const std::shared_ptr<File>&) {
    return browsing::themeFloatForConstant("ListVideoCellHeight");
}
