#pragma once
// The list row of a video. Its height is the theme's "ListVideoCellHeight".

#include "Classes/Browsing/ListCell.h"

class ListVideoCell : public ListCell {
    FND_OBJECT()
public:
    ListVideoCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier);

    static double preferredSizeForFile(const std::shared_ptr<File>& file);
};
