#pragma once
// A row with the system volume control at the right, titled "Volume" unless told otherwise.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"

class SettingsGUIItemVolumeSlider : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    SettingsGUIItemVolumeSlider() = default;
    ~SettingsGUIItemVolumeSlider() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // 180 when left 0.
    double sliderWidth() const { return sliderWidth_; }
    void setSliderWidth(double width) { sliderWidth_ = width; }
    double xOffset() const { return xOffset_; }
    void setXOffset(double x) { xOffset_ = x; }
    double value() const { return value_; }
    void setValue(double value) { value_ = value; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    const gfx::Image::Ptr& sliderMinImage() const { return sliderMinImage_; }
    void setSliderMinImage(gfx::Image::Ptr image) { sliderMinImage_ = std::move(image); }
    const gfx::Image::Ptr& sliderMaxImage() const { return sliderMaxImage_; }
    void setSliderMaxImage(gfx::Image::Ptr image) { sliderMaxImage_ = std::move(image); }
    const gfx::Image::Ptr& sliderThumbImage() const { return sliderThumbImage_; }
    void setSliderThumbImage(gfx::Image::Ptr image) { sliderThumbImage_ = std::move(image); }

    // The platform's volume control inside the row's view; null until the view is made.
    const ui::View::Ptr& volumeView() const { return volumeView_; }

    void updateCell() override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    std::string title_ = "Volume";
    double sliderWidth_ = 0;
    double xOffset_ = 0;
    double value_ = 0;
    double maxValue_ = 1;
    gfx::Image::Ptr sliderMinImage_, sliderMaxImage_, sliderThumbImage_;
    ui::View::Ptr volumeView_;
};
