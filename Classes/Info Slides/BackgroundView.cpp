#include "Classes/Info Slides/BackgroundView.h"

FND_DEFINE_CLASS(BackgroundView, "BackgroundView", ui::ImageView, c) {
    c.factory();
    c.setter("setColor:", &BackgroundView::setColor);
    c.setter("setBackgroundImagePortrait:", [](BackgroundView& v, std::shared_ptr<const gfx::Image> i) {
        v.setBackgroundImagePortrait(std::move(i));
    });
    c.setter("setBackgroundImageLandscape:", [](BackgroundView& v, std::shared_ptr<const gfx::Image> i) {
        v.setBackgroundImageLandscape(std::move(i));
    });
}

BackgroundView::BackgroundView(gfx::Rect frame) : ImageView(frame) {}

void BackgroundView::setBackgroundImagePortrait(gfx::Image::Ptr image) {
    portrait_ = std::move(image);
    setNeedsLayout();
}

void BackgroundView::setBackgroundImageLandscape(gfx::Image::Ptr image) {
    landscape_ = std::move(image);
    setNeedsLayout();
}

void BackgroundView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const gfx::Image::Ptr& chosen = b.width() > b.height() && landscape_ ? landscape_ : portrait_;
    if (chosen && chosen != image()) setImage(chosen);
    ImageView::layoutSubviews();
}
