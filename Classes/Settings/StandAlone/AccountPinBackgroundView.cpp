#include "Classes/Settings/StandAlone/AccountPinBackgroundView.h"

FND_DEFINE_CLASS(AccountPinBackgroundView, "AccountPinBackgroundView", ui::ImageView, c) { c.factory(); }

AccountPinBackgroundView::AccountPinBackgroundView(ui::Rect frame) : ui::ImageView(frame) {
    setBackgroundColor(gfx::Color::black());
    setImage(gfx::Image::named("auth-background"));
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    logoView_ = std::make_shared<ui::ImageView>(gfx::Image::named("pin_logo.png"));
    const ui::Size size = logoView_->image() ? logoView_->image()->size() : ui::Size{};
    logoView_->setFrame({10, 30, size.width, size.height});
    addSubview(logoView_);
}
