#include "External/libraries/HXMediaPlayer/Media Player/HXMediaAlternatingControl.h"

#include "Platform/Graphics/Text.h"

#include <cmath>

FND_DEFINE_CLASS(HXMediaAlternatingControl, "HXMediaAlternatingControl", ui::Control, c) {
    c.factory();
}

std::shared_ptr<HXMediaAlternatingControl> HXMediaAlternatingControl::withItems(std::vector<Item> items) {
    auto control = std::make_shared<HXMediaAlternatingControl>();
    control->setItems(std::move(items));
    return control;
}

HXMediaAlternatingControl::HXMediaAlternatingControl(gfx::Rect frame)
    : ui::Control(frame), backgroundView_(std::make_shared<ui::ImageView>()),
      iconView_(std::make_shared<ui::ImageView>()), titleLabel_(std::make_shared<ui::Label>()) {
    titleLabel_->setBaselineAdjustment(ui::BaselineAdjustment::AlignCenters);
    titleLabel_->setTextColor(gfx::Color{1, 1, 1, 1});
    titleLabel_->setBackgroundColor(std::nullopt);
    titleLabel_->setShadowColor(gfx::Color{0, 0, 0, 1});
    titleLabel_->setShadowOffset({0, -1});
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    iconView_->setContentMode(ui::ViewContentMode::Center);
    iconView_->setUserInteractionEnabled(false);
    backgroundView_->setUserInteractionEnabled(false);
    titleLabel_->setUserInteractionEnabled(false);
    addSubview(backgroundView_);
    addSubview(titleLabel_);
    addSubview(iconView_);
}

void HXMediaAlternatingControl::didMoveToSuperview() {
    // The control is its own target; that needs it owned, which it is once it is shown.
    if (pressWired_) return;
    pressWired_ = true;
    addTarget(fnd::TargetAction(sharedSelf<HXMediaAlternatingControl>(), "controlPressed",
                                &HXMediaAlternatingControl::controlPressed),
              ui::ControlEventTouchUpInside);
}

void HXMediaAlternatingControl::controlPressed() {
    if (items_.empty()) return;
    int next = selectedIndex_ + 1;
    if (next >= int(items_.size())) next = 0;
    setSelectedIndex(next);
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void HXMediaAlternatingControl::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    updateSelectedItem();
}

void HXMediaAlternatingControl::setSelectedIndex(int index) {
    selectedIndex_ = index;
    updateSelectedItem();
}

void HXMediaAlternatingControl::updateSelectedItem() {
    if (items_.empty() || selectedIndex_ < 0 || selectedIndex_ >= int(items_.size())) return;
    const Item& item = items_[std::size_t(selectedIndex_)];
    if (auto text = std::get_if<std::string>(&item))
        titleLabel_->setText(*text);
    else
        iconView_->setImage(std::get<gfx::Image::Ptr>(item));
    sizeToFitItem();
}

void HXMediaAlternatingControl::setBackgroundImage(const gfx::Image::Ptr& image) {
    if (image) {
        const auto size = image->size();
        backgroundView_->setImage(
            image->stretchable(int(std::lround(size.width / 2)), int(std::lround(size.height / 2))));
    } else {
        backgroundView_->setImage(nullptr);
    }
    setNeedsLayout();
}

void HXMediaAlternatingControl::setBackgroundHidden(bool hidden) {
    backgroundView_->setHidden(hidden);
    setNeedsLayout();
}

void HXMediaAlternatingControl::setEnabled(bool enabled) {
    ui::Control::setEnabled(enabled);
    const double alpha = enabled ? 1.0 : 0.5;
    titleLabel_->setAlpha(alpha);
    iconView_->setAlpha(alpha);
}

void HXMediaAlternatingControl::sizeToFitItem() {
    if (items_.empty() || selectedIndex_ < 0 || selectedIndex_ >= int(items_.size())) return;
    const Item& item = items_[std::size_t(selectedIndex_)];
    const gfx::Image::Ptr& background = backgroundView_->image();
    const double backgroundHeight = background ? background->size().height : 0;
    gfx::Size size;
    if (auto text = std::get_if<std::string>(&item)) {
        const double textWidth = gfx::measureText(*text, *titleLabel_->font()).width;
        size = {textWidth + 40, backgroundHeight};
        titleLabel_->setFrame(gfx::integral({{20, 5}, {textWidth + 40, backgroundHeight - 4}}));
    } else {
        const auto& icon = std::get<gfx::Image::Ptr>(item);
        if (!backgroundView_->isHidden() && background)
            size = background->size();
        else if (icon)
            size = icon->size();
        if (size.width < minimumWidth_) size.width = minimumWidth_;
    }
    if (!inLayout_) setFrame(gfx::integral({frame().origin, size}));
    backgroundView_->setFrame(gfx::integral({{2, 0}, {size.width - 2, size.height}}));
    if (const auto& icon = iconView_->image()) {
        const auto iconSize = icon->size();
        iconView_->setFrame(gfx::integral({{std::round(size.width / 2 - iconSize.width / 2),
                                            std::round(size.height / 2 - iconSize.height / 2)},
                                           iconSize}));
    }
}

void HXMediaAlternatingControl::layoutSubviews() {
    inLayout_ = true;
    sizeToFitItem();
    inLayout_ = false;
}
