#include "External/libraries/HXUI/Settings/SettingsGUIItemSlider.h"

#include "Platform/Foundation/Format.h"

FND_DEFINE_CLASS(SettingsGUIItemSlider, "SettingsGUIItemSlider", SettingsGUILabelItem, c) {
    c.factory();
}

using ui::Rect;

SettingsGUIItemSlider::~SettingsGUIItemSlider() = default;

ui::View::Ptr SettingsGUIItemSlider::loadContentView() {
    auto box = std::make_shared<ui::View>(Rect(0, 0, 180, 50));
    box->setBackgroundColor(gfx::Color::clear());
    box->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    if (showValue_) {
        valueLabel_ = std::make_shared<ui::Label>(Rect(120, 0, 60, 50));
        valueLabel_->setBackgroundColor(gfx::Color::clear());
        valueLabel_->setTextAlignment(gfx::TextAlignment::Right);
        valueLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        box->addSubview(valueLabel_);
        slider_ = std::make_shared<ui::Slider>(Rect(0, 0, 120, 50));
        slider_->setAutoresizingMask(ui::ViewAutoresizingFlexibleRightMargin | ui::ViewAutoresizingFlexibleHeight);
    } else {
        slider_ = std::make_shared<ui::Slider>(Rect(0, 0, 180, 50));
        slider_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    }
    slider_->setMinimumValue(minValue_);
    slider_->setMaximumValue(maxValue_);
    slider_->setValue(value_);
    if (sliderMinImage_) slider_->setMinimumTrackImage(sliderMinImage_, ui::ControlStateNormal);
    if (sliderMaxImage_) slider_->setMaximumTrackImage(sliderMaxImage_, ui::ControlStateNormal);
    if (sliderThumbImage_) slider_->setThumbImage(sliderThumbImage_, ui::ControlStateNormal);
    slider_->addTarget(sharedSelf<SettingsGUIItemSlider>(), "slid", &SettingsGUIItemSlider::slid,
                       ui::ControlEventValueChanged);
    box->addSubview(slider_);
    showValueText();
    return box;
}

void SettingsGUIItemSlider::showValueText() {
    if (valueLabel_) valueLabel_->setText(fnd::format("%f", value_));
}

void SettingsGUIItemSlider::slid() {
    if (slider_) value_ = slider_->value();
    itemChanged_.invoke(this);
    showValueText();
}

void SettingsGUIItemSlider::updateCell() {
    updateLabelCell();
    if (slider_) slider_->setValue(value_);
    showValueText();
}
