#include "Classes/Browsing/ListFolderCell.h"

#include "Classes/Browsing/BrowsingTheme.h"

FND_DEFINE_CLASS(ListFolderCell, "ListFolderCell", ListCell, c) {}

ListFolderCell::ListFolderCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier)
    : ListCell(layoutStyle, accessoryStyle, std::move(reuseIdentifier)) {}

double ListFolderCell::preferredSizeForFile(const std::shared_ptr<File>&) {
    return browsing::themeFloatForConstant("ListFolderCellHeight");
}
