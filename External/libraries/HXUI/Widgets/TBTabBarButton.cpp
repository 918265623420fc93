#include "External/libraries/HXUI/Widgets/TBTabBarButton.h"

#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Graphics/Text.h"

FND_DEFINE_CLASS(TBTabBarButton, "TBTabBarButton", TBBarButton, c) {
    (void)c;
}

TBTabBarButton::TBTabBarButton(Pair titles, Pair icons) : TBBarButton(std::move(titles), std::move(icons), 1) {
    setIconAlignment(2);
}

void TBTabBarButton::setBackgroundImage(const gfx::Image::Ptr& image) {
    (void)image;
    bgView_->setImage(nullptr);
}

void TBTabBarButton::setupLabel() {
    TBFontManager::sharedInstance()->applyTabBarFontForLabel(*titleLabelView_);
    titleLabelView_->setTextAlignment(gfx::TextAlignment::Center);
}

void TBTabBarButton::layoutSubviews() {
    setupLabel();
    const gfx::Rect b = bounds();
    const gfx::Rect bg(0, 0, b.width(), 50);
    bgView_->setBounds(bg);
    bgView_->setFrame(bg);
    if (selectedView_->image()) {
        selectedView_->setBounds(bg);
        selectedView_->setFrame(bg);
    }
    if (auto overlay = overLayView_->image()) overLayView_->setFrame(gfx::Rect(0, 0, b.width(), overlay->size().height));

    auto icon = iconView_->image();
    if (icon) {
        iconView_->setHidden(false);
        const gfx::Size s = icon->size();
        if (iconAlignment_ == 0) iconView_->setFrame(RectMakeRounded(0, 15, s.width, s.height));
        else if (iconAlignment_ == 2) iconView_->setFrame(RectMakeRounded((b.width() - s.width) * 0.5, 2, s.width, s.height));
        else iconView_->setFrame(RectMakeRounded(b.width() - s.width, 15, s.width, s.height));
    } else {
        iconView_->setHidden(true);
    }

    const gfx::Size light = lightView_->image() ? lightView_->image()->size() : gfx::Size{};
    lightView_->setFrame(RectMakeRounded((b.width() - light.width) * 0.5, b.height() - light.height - 4, light.width,
                                         light.height));

    const double dy = titlePositionOffset_.height;
    const gfx::Size t = gfx::measureText(titleLabelView_->text(), *titleLabelView_->font());
    if (icon) {
        titleLabelView_->setFrame(RectMakeRounded((b.width() - t.width) * 0.5, b.height() - 16 + dy, t.width, 18));
    } else {
        titleLabelView_->setFrame(
            RectMakeRounded(0, dy + b.height() * 0.5 - t.height * 0.5 + 5, b.width() - 5, t.height));
    }

    const gfx::Size badge = badgeView_->bounds().size;
    if (badgeStyle_ == 1) {
        badgeView_->setFrame(RectMakeRounded((b.width() - badge.width) * 0.5,
                                             (b.height() - titleLabelView_->frame().height() + dy - badge.height) * 0.5,
                                             badge.width, badge.height));
        const bool showing = badgeNumber_ >= 1;
        badgeView_->setAlpha(showing ? 1 : 0);
        iconView_->setAlpha(showing ? 0 : 1);
    } else if (badgeStyle_ == 0) {
        badgeView_->setFrame(
            RectMakeRounded(b.width() + 4, (b.height() - badge.height) * 0.5 - 4, badge.width, badge.height));
    }
}
