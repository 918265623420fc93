#pragma once
// The lock screen of an account locked by a photo password: the account's picture, framed as it
// was at set-up, on the entry backdrop, with the avatar button that opens the account chooser
// (under the picture on the iPad, in a bar across the top on the iPhone).
//
// The picture view is laid out at the size the password was set up at (requiredDisplaySize). On
// an iPhone of another width it keeps that size and is shown scaled to the screen's width, so the
// gestures, recorded in the picture view's own coordinates, still fall where they were drawn.
//
// Main thread only.

#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordImageView.h"
#include "Classes/Keypads/Shared/SecurityTypeView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Toolbar.h"

#include <memory>

class PhotoPasswordView : public SecurityTypeView {
    FND_OBJECT()
public:
    static constexpr gfx::Size kPadImageSize{710, 533};
    static constexpr double kPhoneBarHeight = 44;
    static constexpr double kStatusBarHeight = 20;

    explicit PhotoPasswordView(ui::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
    const std::shared_ptr<PhotoPasswordImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Button>& avatarContainerButton() const { return avatarContainerButton_; }
    const std::shared_ptr<ui::Toolbar>& iPhoneBar() const { return iPhoneBar_; }
    gfx::Size requiredDisplaySize() const { return requiredDisplaySize_; }
    void setRequiredDisplaySize(gfx::Size size) { requiredDisplaySize_ = size; }

    // Fills the backdrop image view (in place of the base's background).
    void setBackgroundImage(gfx::Image::Ptr image);
    // The size a password set up on this screen is framed at.
    gfx::Size imageSize() const;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<PhotoPasswordImageView> imageView_;
    std::shared_ptr<ui::Button> avatarContainerButton_;
    std::shared_ptr<ui::Toolbar> iPhoneBar_;
    gfx::Size requiredDisplaySize_;
};
