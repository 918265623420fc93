#include "External/libraries/HXUI/Widgets/TBAlternatingControl.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Graphics/Text.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(TBAlternatingControl, "TBAlternatingControl", ui::Control, c) {
    c.factory();
    c.setter("setSelectedIndex:", &TBAlternatingControl::setSelectedIndex);
    c.setter("setBackgroundHidden:", &TBAlternatingControl::setBackgroundHidden);
}

TBAlternatingControl::TBAlternatingControl(gfx::Rect frame) : Control(frame) {
    auto bg = gfx::Image::named("TBAlternatingControlBG");
    backgroundView_ = std::make_shared<ui::ImageView>(bg ? bg->stretchable(16, 1) : nullptr);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setBaselineAdjustment(ui::BaselineAdjustment::AlignCenters);
    titleLabel_->setTextColor(gfx::Color::whiteColor());
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setShadowColor(gfx::Color::black());
    titleLabel_->setShadowOffset({0, -1});
    TBFontManager::sharedInstance()->applyControlFontForLabel(*titleLabel_);
    iconView_ = std::make_shared<ui::ImageView>();
    iconView_->setContentMode(ui::ViewContentMode::Center);
    iconView_->setUserInteractionEnabled(false);
    addSubview(backgroundView_);
    addSubview(titleLabel_);
    addSubview(iconView_);
}

std::shared_ptr<TBAlternatingControl> TBAlternatingControl::withItems(std::vector<Item> items) {
    auto control = std::make_shared<TBAlternatingControl>(gfx::Rect());
    control->addTarget(fnd::TargetAction(control, "controlPressed", &TBAlternatingControl::controlPressed),
                       ui::ControlEventTouchUpInside);
    control->setItems(std::move(items));
    return control;
}

void TBAlternatingControl::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    updateSelectedItem();
}

void TBAlternatingControl::setSelectedIndex(int index) {
    if (!items_.empty() && unsigned(index) >= items_.size()) index = int(items_.size()) - 1;
    selectedIndex_ = index;
    updateSelectedItem();
}

void TBAlternatingControl::controlPressed() {
    const int next = selectedIndex_ + 1 < int(items_.size()) ? selectedIndex_ + 1 : 0;
    setSelectedIndex(next);
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void TBAlternatingControl::updateSelectedItem() {
    if (items_.empty() || unsigned(selectedIndex_) >= items_.size()) return;
    const Item& item = items_[std::size_t(selectedIndex_)];
    if (const auto* title = std::get_if<std::string>(&item)) titleLabel_->setText(*title);
    else iconView_->setImage(std::get<gfx::Image::Ptr>(item));
    sizeToFitItem();
}

void TBAlternatingControl::setBackgroundImage(const gfx::Image::Ptr& image) {
    if (image) {
        const gfx::Size s = image->size();
        backgroundView_->setImage(image->stretchable(int(std::lround(s.width / 2)), int(std::lround(s.height / 2))));
    } else {
        backgroundView_->setImage(nullptr);
    }
    setNeedsLayout();
}

void TBAlternatingControl::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    titleLabel_->setAlpha(enabled ? 1.0 : 0.5);
    iconView_->setAlpha(enabled ? 1.0 : 0.5);
}

void TBAlternatingControl::layoutSubviews() {
    inLayoutSubviews_ = true;
    sizeToFitItem();
    inLayoutSubviews_ = false;
    Control::layoutSubviews();
}

void TBAlternatingControl::sizeToFitItem() {
    if (items_.empty() || unsigned(selectedIndex_) >= items_.size()) return;
    const Item& item = items_[std::size_t(selectedIndex_)];
    gfx::Size s = backgroundView_->image() ? backgroundView_->image()->size() : gfx::Size{};
    const gfx::Rect f = frame();
    gfx::Size iconSize;
    if (std::holds_alternative<std::string>(item)) {
        const gfx::Size t = gfx::measureText(titleLabel_->text(), *titleLabel_->font());
        if (!inLayoutSubviews_) setFrame(RectMakeRounded(f.minX(), f.minY(), t.width + 40, s.height));
        const double d = DeviceType::is7OrHigher() ? 2 : 3;
        titleLabel_->setFrame(
            RectMakeRounded(20, d + (bounds().height() - t.height) * 0.5, t.width + 40, t.height));
        iconSize = s;
    } else {
        const gfx::Size imageSize = iconView_->image() ? iconView_->image()->size() : gfx::Size{};
        if (!backgroundView_->image() || backgroundView_->isHidden()) s = imageSize;
        if (!inLayoutSubviews_)
            setFrame(RectMakeRounded(f.minX(), f.minY(), std::max(s.width, minimumWidth_), s.height));
        iconSize = imageSize;
    }
    backgroundView_->setFrame(gfx::Rect(2, 0, bounds().width() - 2, s.height));
    iconView_->setFrame(RectMakeRounded(0, 0, iconSize.width, iconSize.height));
    iconView_->setCenter({std::round(bounds().width() / 2), std::round(bounds().height() / 2)});
    const gfx::Rect icon = iconView_->frame();
    iconView_->setFrame(RectMakeRounded(icon.minX(), icon.minY(), icon.width(), icon.height()));
}
