#pragma once
// One avatar on the account chooser: the account's picture inside a border, its name underneath.
// The generic avatars of hidden security types carry no account, only the type they stand for.
//
// The border image sets the size of the picture area; the mask is applied to the picture once.
// The theme styles border, mask and name through the appearance setters registered below.
//
// Main thread only.

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <cstdint>
#include <memory>
#include <string>

class QNAccount;

class LoginAvatarView : public ui::Button {
    FND_OBJECT()
public:
    // The account's login picture and name; the avatar takes the account's security type.
    explicit LoginAvatarView(const std::shared_ptr<QNAccount>& account);
    // A picture and a name (may be empty), no account. The frame starts at the origin, as wide as
    // the wider of name and picture and as high as both plus 10.
    LoginAvatarView(gfx::Image::Ptr image, const std::string& name);

    // The name's size in the label's font; zero without a name.
    gfx::Size nameSize() const;

    // Appearance setters.
    void setBorderImage(gfx::Image::Ptr image);
    void setMaskImage(gfx::Image::Ptr image);
    void setLabelTextFont(gfx::Font::Ptr font);
    void setLabelTextColor(gfx::Color color);
    void setLabelShadowColor(gfx::Color color);
    void setLabelShadowOffset(fnd::Size offset);
    void setLabelPadding(fnd::EdgeInsets padding);

    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<ui::ImageView>& borderImageView() const { return borderImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const gfx::Image::Ptr& maskImage() const { return maskImage_; }
    const fnd::EdgeInsets& labelPadding() const { return labelPadding_; }
    const std::shared_ptr<QNAccount>& account() const { return account_; }
    void setAccount(std::shared_ptr<QNAccount> account) { account_ = std::move(account); }
    bool maskApplied() const { return maskApplied_; }
    std::int32_t securityType() const { return securityType_; }
    void setSecurityType(std::int32_t type) { securityType_ = type; }

protected:
    void layoutSubviews() override;

private:
    void build(gfx::Image::Ptr image, const std::string& name);

    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::ImageView> borderImageView_;
    gfx::Image::Ptr maskImage_;
    std::shared_ptr<ui::Label> nameLabel_;
    fnd::EdgeInsets labelPadding_;
    std::shared_ptr<QNAccount> account_;
    bool maskApplied_ = false;
    std::int32_t securityType_ = 0;
};
