#include "Classes/Import/AssetPickerAccessDenied.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"

#include <algorithm>

FND_DEFINE_CLASS(AssetPickerAccessDenied, "AssetPickerAccessDenied", ui::View, c) {}

AssetPickerAccessDenied::AssetPickerAccessDenied(gfx::Rect frame) : ui::View(frame) {
    imageView_ = std::make_shared<ui::ImageView>(gfx::Rect{});
    addSubview(imageView_);
    label_ = std::make_shared<ui::Label>(gfx::Rect{});
    addSubview(label_);
    layoutViews();
}

void AssetPickerAccessDenied::layoutSubviews() {
    ui::View::layoutSubviews();
    layoutViews();
}

void AssetPickerAccessDenied::layoutViews() {
    const gfx::Color background{0.91, 0.91, 0.91, 1};
    setBackgroundColor(background);
    const bool privacy = DeviceType::is6OrHigher();
    auto image = gfx::Image::named(privacy ? "asset-picker-photo-access" : "asset-picker-location-services");
    imageView_->setImage(image);
    const gfx::Size imageSize = image ? image->size() : gfx::Size{};
    const double width = std::min(frame().width(), imageSize.width);
    imageView_->setFrame({(bounds().width() - width) / 2, 20, width, imageSize.height});
    imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    label_->setFrame({0, imageView_->frame().maxY(), bounds().width(), bounds().height() - imageView_->frame().height()});
    label_->setBackgroundColor(background);
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setNumberOfLines(5);
    label_->setTextColor(gfx::Color::white(1.0 / 3.0));
    label_->setShadowColor(gfx::Color::whiteColor());
    label_->setShadowOffset({0, 1});
    label_->setText(fnd::localized(privacy ? "MediaAccessDeniedIOS6" : "MediaAccessDenied"));
}
