#include "Classes/Import/AssetPickerItem.h"

FND_DEFINE_CLASS(AssetPickerItem, "AssetPickerItem", fnd::Object, c) {}

const gfx::Image::Ptr& AssetPickerItem::thumbnail() {
    if (!thumbnail_) thumbnail_ = asset_->thumbnail();
    return thumbnail_;
}
