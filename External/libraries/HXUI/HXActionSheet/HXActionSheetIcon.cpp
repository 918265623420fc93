#include "External/libraries/HXUI/HXActionSheet/HXActionSheetIcon.h"

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Text.h"

FND_DEFINE_CLASS(HXActionSheetIcon, "HXActionSheetIcon", ui::Control, c) {
    c.factory();
    c.setter("setIconImage:", &HXActionSheetIcon::setIconImage);
    c.setter("setTitle:", &HXActionSheetIcon::setTitle);
    c.setter("setTitleColor:", &HXActionSheetIcon::setTitleColor);
    c.setter("setTitleFont:", &HXActionSheetIcon::setTitleFont);
    c.setter("setShadowColor:", &HXActionSheetIcon::setShadowColor);
    c.setter("setShadowOffset:", &HXActionSheetIcon::setShadowOffset);
    c.setter("setIconCornerRadius:", &HXActionSheetIcon::setIconCornerRadius);
}

HXActionSheetIcon::HXActionSheetIcon() {
    setBackgroundColor(gfx::Color::clear());
    iconImageView_ = std::make_shared<ui::ImageView>();
    addSubview(iconImageView_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setFont(gfx::Font::boldSystemFont(13));
    titleLabel_->setTextColor(gfx::Color::whiteColor());
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
}

void HXActionSheetIcon::setIconImage(gfx::Image::Ptr image) {
    iconImageView_->setImage(std::move(image));
    setNeedsLayout();
}

void HXActionSheetIcon::setTitle(std::string title) {
    titleLabel_->setText(std::move(title));
    setNeedsLayout();
}

void HXActionSheetIcon::setTitleColor(gfx::Color color) {
    titleLabel_->setTextColor(color);
}

void HXActionSheetIcon::setTitleFont(gfx::Font::Ptr font) {
    if (font) titleLabel_->setFont(std::move(font));
    setNeedsLayout();
}

void HXActionSheetIcon::setShadowColor(gfx::Color color) {
    titleLabel_->setShadowColor(color);
}

void HXActionSheetIcon::setShadowOffset(gfx::Size offset) {
    titleLabel_->setShadowOffset(offset);
}

void HXActionSheetIcon::setIconCornerRadius(float radius) {
    iconCornerRadius_ = radius;
    setNeedsLayout();
}

void HXActionSheetIcon::layoutSubviews() {
    const double W = bounds().width(), H = bounds().height();
    const gfx::Font& font = *titleLabel_->font();
    // One caption line, so icon and caption sit together around the middle.
    const double L = gfx::measureText("Single", font, gfx::Size{W, H}, gfx::LineBreakMode::WordWrap).height;
    const gfx::Size image = iconImageView_->image() ? iconImageView_->image()->size() : gfx::Size{};
    iconImageView_->setFrame(
        gfx::integral(gfx::Rect((W - image.width) / 2, (H - image.height) / 2 - L / 2, image.width, image.height)));
    const gfx::Size caption =
        gfx::measureText(titleLabel_->text(), font, gfx::Size{W, 1000}, gfx::LineBreakMode::WordWrap);
    titleLabel_->setFrame(gfx::integral(
        gfx::Rect((W - caption.width) / 2, iconImageView_->frame().maxY() + 3, caption.width, caption.height)));
    if (iconCornerRadius_ > 0) {
        iconImageView_->layer()->setCornerRadius(iconCornerRadius_);
        iconImageView_->setClipsToBounds(true);
    }
}
