#include "External/libraries/HXUI/Settings/SettingsGUIItemImage.h"

#include "External/libraries/HXUI/Settings/ItemImageCell.h"

FND_DEFINE_CLASS(SettingsGUIItemImage, "SettingsGUIItemImage", SettingsGUIItem, c) {
    c.factory();
}

SettingsGUIItemImage::SettingsGUIItemImage() {
    setCellID("SettingsGUIItemImage");
}

SettingsGUIItemImage::SettingsGUIItemImage(gfx::Image::Ptr image) : SettingsGUIItemImage() {
    image_ = std::move(image);
}

SettingsGUIItemImage::~SettingsGUIItemImage() = default;

void SettingsGUIItemImage::loadCell() {
    setCell(std::make_shared<ItemImageCell>());
}

void SettingsGUIItemImage::updateCell() {
    auto cell = std::dynamic_pointer_cast<ItemImageCell>(this->cell());
    if (!cell) return;
    cell->imageView()->setImage(image_);
    cell->imageView()->setContentMode(static_cast<ui::ViewContentMode>(imageContentMode_));
    cell->imageView()->setBackgroundColor(backgroundColor_.value_or(gfx::Color::clear()));
}

double SettingsGUIItemImage::customRowHeight() const {
    return (image_ ? image_->size().height : 0) + contentPadding_.top + contentPadding_.bottom;
}
