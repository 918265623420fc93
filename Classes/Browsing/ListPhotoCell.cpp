#include "Classes/Browsing/ListPhotoCell.h"

#include "Classes/Browsing/BrowsingTheme.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"

FND_DEFINE_CLASS(ListPhotoCell, "ListPhotoCell", ListCell, c) {}

ListPhotoCell::ListPhotoCell(int layoutStyle, int accessoryStyle, std::string reuseIdentifier)
    : ListCell(layoutStyle, accessoryStyle, std::move(reuseIdentifier)) {
    // The iPad's rows are tall enough to show a picture in its own shape.
    if (DeviceType::isiPadUI()) thumbnailView()->setFrameContentMode(1);
}

double ListPhotoCell::preferredSizeForFile(const std::shared_ptr<File>&) {
    return browsing::themeFloatForConstant("ListPhotoCellHeight");
}
