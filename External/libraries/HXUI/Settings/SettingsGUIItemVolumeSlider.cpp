#include "External/libraries/HXUI/Settings/SettingsGUIItemVolumeSlider.h"

#include "Platform/Media/VolumeView.h"

FND_DEFINE_CLASS(SettingsGUIItemVolumeSlider, "SettingsGUIItemVolumeSlider", SettingsGUILabelItem, c) {
    c.factory();
}

namespace {

// The platform's volume control in a frame, its slider wearing the row's pictures.
ui::View::Ptr makeVolumeView(const ui::Rect& frame, const SettingsGUIItemVolumeSlider& row) {
    auto volume = std::make_shared<av::VolumeView>(frame);
    const auto& slider = volume->volumeSlider();
    if (row.sliderMinImage()) slider->setMinimumTrackImage(row.sliderMinImage(), ui::ControlStateNormal);
    if (row.sliderMaxImage()) slider->setMaximumTrackImage(row.sliderMaxImage(), ui::ControlStateNormal);
    if (row.sliderThumbImage()) slider->setThumbImage(row.sliderThumbImage(), ui::ControlStateNormal);
    return volume;
}

} // namespace

SettingsGUIItemVolumeSlider::~SettingsGUIItemVolumeSlider() = default;

ui::View::Ptr SettingsGUIItemVolumeSlider::loadContentView() {
    auto box = std::make_shared<ui::View>(ui::Rect(0, 0, 180, 50));
    box->setBackgroundColor(gfx::Color::clear());
    box->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    const double width = sliderWidth_ > 0 ? sliderWidth_ : 180;
    volumeView_ = makeVolumeView(ui::Rect(xOffset_, 13, width, 40), *this);
    if (volumeView_) {
        volumeView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        box->addSubview(volumeView_);
    }
    return box;
}

void SettingsGUIItemVolumeSlider::updateCell() {
    setLabel(title_);
    updateLabelCell();
}
