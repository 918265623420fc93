#pragma once
// The list row of a folder. Its height is the theme's "ListFolderCellHeight".

#include "Classes/Browsing/ListCell.h"

class ListFolderCell : public ListCell {
    FND_OBJECT()
public:
    ListFolderCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier);

    static double preferredSizeForFile(const std::shared_ptr<File>& file);
};
