#include "External/libraries/HXUI/Settings/SettingsGUIItemVolumeSlider.h"

FND_DEFINE_CLASS(SettingsGUIItemVolumeSlider, "SettingsGUIItemVolumeSlider", SettingsGUILabelItem, c) {
    c.factory();
}

namespace {

// The platform's volume control in a frame, styled with the row's pictures; null where the
// platform has none.
ui::View::Ptr makeVolumeView(const ui::Rect& frame, const SettingsGUIItemVolumeSlider& row) {
    (void)frame;
    (void)row;
    return nullptr;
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
