#include "Classes/Browsing/ListConvertCell.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(ListConvertCell, "ListConvertCell", ListVideoCell, c) {}

ListConvertCell::ListConvertCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier)
    : ListVideoCell(layoutStyle, accessoryStyle, std::move(reuseIdentifier)) {}

double ListConvertCell::preferredSizeForFile(const std::shared_ptr<File>&) {
    return browsing::themeFloatForConstant("ListConvertCellHeight");
}
