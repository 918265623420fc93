#include "External/libraries/HXUI/Widgets/TBBarButton.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"

#include <algorithm>

FND_DEFINE_CLASS(TBBarButton, "TBBarButton", ui::Control, c) {
    c.setter("setBadgeNumber:", &TBBarButton::setBadgeNumber);
    c.setter("setShowBadge:", &TBBarButton::setShowBadge);
    c.setter("setShowLight:", &TBBarButton::setShowLight);
}

namespace {

gfx::Color titleGrey() {
    return colorWithHexString("d8d8d8").value_or(gfx::Color::white(0.85));
}

gfx::Image::Ptr stretch5(const gfx::Image::Ptr& image) {
    return image ? image->stretchable(5, 0) : nullptr;
}

gfx::Image::Ptr pick(const TBBarButton::Pair& pair, std::size_t i) {
    return i < pair.size() ? pair[i] : nullptr;
}

} // namespace

TBBarButton::TBBarButton(Pair titles, Pair icons, int style)
    : titleView_(std::make_shared<ui::ImageView>()), bgView_(std::make_shared<ui::ImageView>()),
      iconView_(std::make_shared<ui::ImageView>()), lightView_(std::make_shared<ui::ImageView>()),
      selectedView_(std::make_shared<ui::ImageView>()), overLayView_(std::make_shared<ui::ImageView>()),
      titleLabelView_(std::make_shared<ui::Label>()), style_(style) {
    setAutoresizesSubviews(true);
    overLayView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    selectedView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    selectedView_->setHidden(true);
    lightView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    if (style == 1) {
        lightView_->setImage(gfx::Image::named("TBBarButtonLight-TabBar.png"));
        badgeView_ = std::make_shared<TBBadgeView>(1);
    } else {
        lightView_->setImage(gfx::Image::named("TBBarButtonLight-SideBar.png"));
        selectedView_->setImage(stretch5(gfx::Image::named("TBBarButtonSelected.png")));
        bgView_->setImage(stretch5(gfx::Image::named("TBBarButtonBG.png")));
        bgView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        badgeView_ = std::make_shared<TBBadgeView>(0);
    }
    badgeView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);

    titleLabelView_->setBackgroundColor(gfx::Color::clear());
    titleLabelView_->setTextColor(titleGrey());
    titleLabelView_->setShadowColor(gfx::Color(0, 0, 0, 0.75));
    titleLabelView_->setShadowOffset({0, 2});
    titleLabelView_->setLineBreakMode(gfx::LineBreakMode::Clip);
    titleView_->setContentMode(ui::ViewContentMode::TopLeft);
    titleView_->setHidden(true);
    iconView_->setContentMode(ui::ViewContentMode::Left);

    titles_ = std::move(titles);
    icons_ = std::move(icons);
    refreshIcon();

    for (const auto& v : std::vector<ui::View::Ptr>{bgView_, selectedView_, titleView_, overLayView_, iconView_,
                                                    badgeView_, lightView_, titleLabelView_})
        addSubview(v);

    badgeView_->setValue(0);
    badgeView_->setHidden(true);
    lightView_->setHidden(true);
}

void TBBarButton::setTitle(const std::string& title) {
    titleLabelView_->setText(title);
}

void TBBarButton::refreshIcon() {
    const bool on = isSelected();
    iconView_->setImage(pick(icons_, on ? 0 : 1));
    titleLabelView_->setTextColor(on ? gfx::Color::whiteColor() : titleGrey());
    if (!titles_.empty()) titleView_->setImage(pick(titles_, on ? 0 : 1));
    selectedView_->setHidden(!on);
}

void TBBarButton::setIcons(Pair icons) {
    icons_ = std::move(icons);
    refreshIcon();
}

void TBBarButton::setSelected(bool selected) {
    Control::setSelected(selected);
    refreshIcon();
}

void TBBarButton::setBadgeNumber(int number) {
    badgeNumber_ = number;
    badgeView_->setValue(number);
    layoutSubviews();
}

void TBBarButton::setShowBadge(bool show) {
    showBadge_ = show;
    badgeView_->setHidden(!show);
    layoutSubviews();
}

void TBBarButton::setShowLight(bool show) {
    showLight_ = show;
    lightView_->setHidden(!show);
    layoutSubviews();
}

void TBBarButton::setBackgroundImage(const gfx::Image::Ptr& image) {
    if (image && (image->leftCapWidth() > 0 || image->topCapHeight() > 0)) bgView_->setImage(image);
    else bgView_->setImage(stretch5(image));
}

void TBBarButton::setSelectedImage(const gfx::Image::Ptr& image) {
    selectedView_->setImage(stretch5(image));
}

void TBBarButton::setLightImage(const gfx::Image::Ptr& image, int style) {
    if (style == style_) lightView_->setImage(image);
}

gfx::Image::Ptr TBBarButton::lightImageForStyle(int style) const {
    return style == style_ ? lightView_->image() : nullptr;
}

gfx::Size TBBarButton::sizeThatFits(gfx::Size size) const {
    return {size.width, double(heightInSideBar_)};
}

gfx::Rect TBBarButton::popOverRect() const {
    return iconView_->isHidden() ? titleLabelView_->frame() : iconRect();
}

void TBBarButton::setupLabel() {
    TBFontManager::sharedInstance()->applySideBarFontForLabel(*titleLabelView_);
    titleLabelView_->setTextAlignment(gfx::TextAlignment::Left);
}

void TBBarButton::layoutSubviews() {
    setupLabel();
    const gfx::Rect b = bounds();
    const double w = std::max(b.width(), 0.0);
    const double e = DeviceType::is7OrHigher() ? 0 : 5;
    titleLabelView_->setFrame(RectMakeRounded(titleOffset_, 0, std::max(w - titleOffset_, 0.0), b.height() + e));
    if (titleLabelView_->frame().width() > lastTitleWidth_) titleLabelView_->setNeedsDisplay();
    lastTitleWidth_ = titleLabelView_->frame().width();

    const gfx::Rect bg = RectMakeRounded(0, 0, b.width(), 50);
    bgView_->setBounds(bg);
    bgView_->setFrame(bg);
    selectedView_->setBounds(bg);
    selectedView_->setFrame(bg);
    if (auto overlay = overLayView_->image()) overLayView_->setFrame(RectMakeRounded(0, 0, w, overlay->size().height));

    if (auto icon = iconView_->image()) {
        iconView_->setHidden(false);
        const gfx::Size s = icon->size();
        if (iconAlignment_ != 0)
            iconView_->setFrame(RectMakeRounded(b.width() - s.width - iconOffset_, 15, s.width, s.height));
        else
            iconView_->setFrame(RectMakeRounded(iconOffset_, 0, 100, 50));
    } else {
        iconView_->setHidden(true);
    }

    const gfx::Size badge = badgeView_->bounds().size;
    badgeView_->setFrame(
        RectMakeRounded(b.width() - badge.width - 30, (b.height() - badge.height) * 0.5, badge.width, badge.height));
    const gfx::Size light = lightView_->image() ? lightView_->image()->size() : gfx::Size{};
    lightView_->setFrame(
        RectMakeRounded(b.width() - light.width, (b.height() - light.height) * 0.5, light.width, light.height));

    if (b.width() < 100 && badgeNumber_ >= 1) {
        badgeView_->setFrame(RectMakeRounded(2, (b.height() - badge.height) * 0.5, badge.width, badge.height));
        iconView_->setAlpha(0);
    } else {
        iconView_->setAlpha(1);
    }
}
