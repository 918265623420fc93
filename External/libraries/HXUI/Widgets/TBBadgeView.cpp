#include "External/libraries/HXUI/Widgets/TBBadgeView.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"

FND_DEFINE_CLASS(TBBadgeView, "TBBadgeView", ui::ImageView, c) {
    c.factory();
    c.setter("setValue:", &TBBadgeView::setValue);
}

TBBadgeView::TBBadgeView(gfx::Rect frame) : ImageView(frame) {
    setup();
}

TBBadgeView::TBBadgeView(int badgeSize) : ImageView(gfx::Rect()), badgeSize_(badgeSize) {
    setup();
}

void TBBadgeView::applyImage() {
    setImage(gfx::Image::named(badgeSize_ == 0 ? "process-border.png" : "tb_process-border.png"));
}

void TBBadgeView::setup() {
    label_ = std::make_shared<ui::FontFileLabel>();
    auto spin = gfx::Image::named("processing.png");
    spinner_ = std::make_shared<SpinnerView>(spin);
    const gfx::Size spinSize = spin ? spin->size() : gfx::Size{};
    spinner_->setFrame(gfx::Rect(4, 3, spinSize.width, spinSize.height));
    spinner_->setDuration(2.5);
    spinner_->setHiddenWhenStopped(true);

    applyImage();
    const gfx::Size s = image() ? image()->size() : gfx::Size{};
    auto fonts = TBFontManager::sharedInstance();
    if (badgeSize_ == 0) {
        label_->setFrame(gfx::Rect(s.width - 54, 1, s.width - 15, s.height));
        fonts->applyBoldMediumFontForLabel(*label_);
    } else {
        label_->setFrame(gfx::Rect(s.width - 55, 3, s.width - 15, s.height));
        fonts->applyMediumFontForLabel(*label_);
    }
    setBounds(gfx::Rect(0, 0, s.width, s.height));
    addSubview(spinner_);
    addSubview(label_);
    label_->setAdjustsFontSizeToFitWidth(true);
    label_->setShadowColor(colorWithHexString("000000"));
    label_->setTextColor(gfx::Color::whiteColor());
    label_->setHighlightedTextColor(gfx::Color::whiteColor());
    label_->setShadowOffset({0, 1});
    label_->setTextAlignment(gfx::TextAlignment::Right);
    label_->setBackgroundColor(gfx::Color::clear());
    setValue(0);
}

void TBBadgeView::setValue(int value) {
    value_ = value;
    if (value != 0) {
        applyImage();
        label_->setText(std::to_string(value));
        label_->setHidden(false);
        spinner_->setAnimating(true);
    } else {
        setImage(nullptr);
        label_->setHidden(true);
        spinner_->setAnimating(false);
    }
}

void TBBadgeView::setAnimating(bool animating) {
    spinner_->setAnimating(animating);
}
