#include "Classes/Keypads/Login/LoginAvatarView.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountImage.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Graphics/Text.h"

#include <algorithm>

FND_DEFINE_CLASS(LoginAvatarView, "LoginAvatarView", ui::Button, c) {
    c.setter("setBorderImage:", &LoginAvatarView::setBorderImage);
    c.setter("setMaskImage:", &LoginAvatarView::setMaskImage);
    c.setter("setLabelTextFont:", &LoginAvatarView::setLabelTextFont);
    c.setter("setLabelTextColor:", &LoginAvatarView::setLabelTextColor);
    c.setter("setLabelShadowColor:", &LoginAvatarView::setLabelShadowColor);
    c.setter("setLabelShadowOffset:", &LoginAvatarView::setLabelShadowOffset);
    c.setter("setLabelPadding:", &LoginAvatarView::setLabelPadding);
    c.setter("setSecurityType:", &LoginAvatarView::setSecurityType);
}

namespace {

gfx::Image::Ptr loginPicture(const std::shared_ptr<QNAccount>& account) {
    if (!account) return nullptr;
    auto image = account->loginImage();
    return image ? image->image() : nullptr;
}

} // namespace

LoginAvatarView::LoginAvatarView(const std::shared_ptr<QNAccount>& account) {
    account_ = account;
    securityType_ = account ? account->securityType() : 0;
    build(loginPicture(account), account ? account->name() : std::string());
}

LoginAvatarView::LoginAvatarView(gfx::Image::Ptr image, const std::string& name) { build(std::move(image), name); }

void LoginAvatarView::build(gfx::Image::Ptr image, const std::string& name) {
    maskApplied_ = false;
    iconImageView_ = std::make_shared<ui::ImageView>(std::move(image));
    iconImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    iconImageView_->setClipsToBounds(true);
    iconImageView_->setUserInteractionEnabled(false);
    borderImageView_ = std::make_shared<ui::ImageView>(gfx::Rect());
    borderImageView_->setUserInteractionEnabled(false);
    nameLabel_ = std::make_shared<ui::Label>(gfx::Rect());
    nameLabel_->setText(name);
    nameLabel_->setFont(gfx::Font::boldSystemFont(20));
    nameLabel_->setTextColor(gfx::Color::whiteColor());
    nameLabel_->setBackgroundColor(gfx::Color::clear());
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    nameLabel_->setUserInteractionEnabled(false);
    addSubview(iconImageView_);
    addSubview(borderImageView_);
    addSubview(nameLabel_);
    setShowsTouchWhenHighlighted(false);
    setAdjustsImageWhenHighlighted(false);

    const gfx::Size text = nameSize();
    const gfx::Size picture = iconImageView_->image() ? iconImageView_->image()->size() : gfx::Size{};
    setFrame({0, 0, std::max(text.width, picture.width), text.height + picture.height + 10});
}

gfx::Size LoginAvatarView::nameSize() const {
    if (nameLabel_->text().empty() || !nameLabel_->font()) return {};
    return gfx::measureText(nameLabel_->text(), *nameLabel_->font());
}

void LoginAvatarView::layoutSubviews() {
    Button::layoutSubviews();
    const double W = bounds().width();
    const gfx::Size border = borderImageView_->image() ? borderImageView_->image()->size() : gfx::Size{};
    const gfx::Rect area = RectMakeRounded((W - border.width) / 2, 0, border.width, border.height);
    borderImageView_->setFrame(area);
    iconImageView_->setFrame(area);
    const gfx::Size name = nameSize();
    nameLabel_->setFrame(
        RectMakeRounded((W - name.width) / 2, border.height + labelPadding_.top, name.width, name.height));
}

void LoginAvatarView::setBorderImage(gfx::Image::Ptr image) {
    borderImageView_->setImage(std::move(image));
    setNeedsLayout();
}

void LoginAvatarView::setMaskImage(gfx::Image::Ptr image) {
    maskImage_ = std::move(image);
    const auto& picture = iconImageView_->image();
    if (maskImage_ && picture && !maskApplied_) {
        // The mask is stretched over the picture, so the picture is first cut to the mask's shape
        // (at the mask's pixel size) or a round mask would come out oval.
        const gfx::Size pixels = rawImageSize(*maskImage_);
        auto shaped = cropCenterAndScaleImageToSize(*picture, pixels);
        if (auto masked = shaped ? imageWithMask(*shaped, *maskImage_) : nullptr) {
            // Cut at the mask's pixels, shown at its size in points.
            iconImageView_->setImage(gfx::Image::make(masked->bitmap(), maskImage_->scale()));
            maskApplied_ = true;
        }
    }
}

void LoginAvatarView::setLabelTextFont(gfx::Font::Ptr font) {
    if (!font) return;
    nameLabel_->setFont(std::move(font));
    setNeedsLayout();
}

void LoginAvatarView::setLabelTextColor(gfx::Color color) { nameLabel_->setTextColor(color); }
void LoginAvatarView::setLabelShadowColor(gfx::Color color) { nameLabel_->setShadowColor(color); }
void LoginAvatarView::setLabelShadowOffset(fnd::Size offset) { nameLabel_->setShadowOffset(offset); }

void LoginAvatarView::setLabelPadding(fnd::EdgeInsets padding) {
    labelPadding_ = padding;
    setNeedsLayout();
}
