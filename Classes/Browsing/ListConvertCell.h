#pragma once
// The list row of a conversion job that is not yet ready. Its height is the theme's "ListConvertCellHeight".

#include "Classes/Browsing/ListVideoCell.h"

class ListConvertCell : public ListVideoCell {
    FND_OBJECT()
public:
    ListConvertCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier);

    static double preferredSizeForFile(const std::shared_ptr<File>& file);
};
