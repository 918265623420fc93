#pragma once
// A row with a slider at the right and, with showValue, the value as text ("%f") beside it.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Slider.h"

class SettingsGUIItemSlider : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    SettingsGUIItemSlider() = default;
    explicit SettingsGUIItemSlider(std::string label) : SettingsGUILabelItem(std::move(label)) {}
    ~SettingsGUIItemSlider() override;

    double value() const { return value_; }
    void setValue(double value) { value_ = value; }
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    bool showValue() const { return showValue_; }
    void setShowValue(bool on) { showValue_ = on; }
    const gfx::Image::Ptr& sliderMinImage() const { return sliderMinImage_; }
    void setSliderMinImage(gfx::Image::Ptr image) { sliderMinImage_ = std::move(image); }
    const gfx::Image::Ptr& sliderMaxImage() const { return sliderMaxImage_; }
    void setSliderMaxImage(gfx::Image::Ptr image) { sliderMaxImage_ = std::move(image); }
    const gfx::Image::Ptr& sliderThumbImage() const { return sliderThumbImage_; }
    void setSliderThumbImage(gfx::Image::Ptr image) { sliderThumbImage_ = std::move(image); }
    const fnd::TargetAction& itemChanged() const { return itemChanged_; }
    void setItemChanged(fnd::TargetAction action) { itemChanged_ = std::move(action); }

    const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }

    void updateCell() override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    void slid();
    void showValueText();

    double value_ = 0;
    double minValue_ = 0;
    double maxValue_ = 1;
    bool showValue_ = false;
    gfx::Image::Ptr sliderMinImage_, sliderMaxImage_, sliderThumbImage_;
    fnd::TargetAction itemChanged_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::Label> valueLabel_;
};
