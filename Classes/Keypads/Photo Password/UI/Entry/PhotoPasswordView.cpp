#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordView.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/AffineTransform.h"

#include <cmath>

FND_DEFINE_CLASS(PhotoPasswordView, "PhotoPasswordView", SecurityTypeView, c) {}

namespace {

bool photoPasswordIsPad() { return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad; }

ui::Rect photoPasswordRounded(double x, double y, double w, double h) {
    return {std::round(x), std::round(y), std::round(w), std::round(h)};
}

} // namespace

PhotoPasswordView::PhotoPasswordView(ui::Rect frame) : SecurityTypeView(frame) {
    bgImageView_ = std::make_shared<ui::ImageView>(bounds());
    bgImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    bgImageView_->setClipsToBounds(true);
    addSubview(bgImageView_);
    imageView_ = PhotoPasswordImageView::make({});
    imageView_->setBackgroundColor(gfx::Color::black());
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
    bringSubviewToFront(vignetteView());
    vignetteView()->setUserInteractionEnabled(false);

    avatarContainerButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    if (photoPasswordIsPad()) {
        addSubview(avatarContainerButton_);
    } else {
        iPhoneBar_ = std::make_shared<ui::Toolbar>(ui::Rect{0, 0, frame.width(), kPhoneBarHeight});
        iPhoneBar_->setBarStyle(ui::BarStyle::Black);
        iPhoneBar_->addSubview(avatarContainerButton_);
        addSubview(iPhoneBar_);
    }
}

void PhotoPasswordView::setBackgroundImage(gfx::Image::Ptr image) { bgImageView_->setImage(std::move(image)); }

gfx::Size PhotoPasswordView::imageSize() const {
    if (photoPasswordIsPad()) return kPadImageSize;
    return {bounds().width(), bounds().height() - kStatusBarHeight - kPhoneBarHeight};
}

void PhotoPasswordView::layoutSubviews() {
    const ui::Rect area = bounds();
    const double W = area.width(), H = area.height();
    bgImageView_->setFrame(area);
    if (requiredDisplaySize_.width == 0 && requiredDisplaySize_.height == 0) requiredDisplaySize_ = imageSize();
    const double w = requiredDisplaySize_.width, h = requiredDisplaySize_.height;
    imageView_->setTransform(gfx::AffineTransform::identity());
    if (photoPasswordIsPad()) {
        imageView_->setFrame({(W - w) / 2, (H - h) / 2, w, h});
        avatarContainerButton_->setFrame(photoPasswordRounded((W - 100) / 2, imageView_->frame().maxY() + 20, 100, 100));
        imageView_->setRestingTransform(gfx::AffineTransform::identity());
    } else {
        const double top = kStatusBarHeight + kPhoneBarHeight;
        avatarContainerButton_->setFrame(photoPasswordRounded((W - 40) / 2, 4, 40, 40));
        iPhoneBar_->setFrame({0, kStatusBarHeight, W, kPhoneBarHeight});
        imageView_->setFrame({0, top, W, H - top});
        imageView_->setRestingTransform(gfx::AffineTransform::identity());
        if (w > 0 && w != W) {
            // Set up at another width: the picture keeps the size its gestures were drawn at and
            // is shown scaled to this width.
            const double t = W / w;
            imageView_->setFrame({0, 0, w, h});
            imageView_->setRestingTransform(gfx::AffineTransform::makeScale(t, t));
            imageView_->setCenter({W / 2, top + (H - top) / 2});
        }
    }
    SecurityTypeView::layoutSubviews();
}
