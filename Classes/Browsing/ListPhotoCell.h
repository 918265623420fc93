#pragma once
// The list row of a photo (and anything else that is neither a video nor a folder); on the iPad its thumbnail frame follows the picture's shape. Its height is the theme's "ListPhotoCellHeight".

#include "Classes/Browsing/ListCell.h"

class ListPhotoCell : public ListCell {
    FND_OBJECT()
public:
    ListPhotoCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier);

    static double preferredSizeForFile(const std::shared_ptr<File>& file);
};
