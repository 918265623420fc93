#include "Classes/Viewer/SystemTrayControlBrightness.h"

#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(SystemTrayControlBrightness, "SystemTrayControlBrightness", ui::View, c) {}

SystemTrayControlBrightness::SystemTrayControlBrightness(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    brightnessLowImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named("system-tray-brightness-low.png"));
    brightnessLowImageView_->setContentMode(ui::ViewContentMode::Center);
    addSubview(brightnessLowImageView_);
    brightnessHighImageView_ = std::make_shared<ui::ImageView>(gfx::Image::named("system-tray-brightness-high.png"));
    brightnessHighImageView_->setContentMode(ui::ViewContentMode::Center);
    addSubview(brightnessHighImageView_);
    sliderView_ = std::make_shared<ui::Slider>();
    sliderView_->setMinimumValue(0);
    sliderView_->setMaximumValue(1);
    if (auto filled = gfx::Image::named("system-tray-slider-progress-bar-track-filled"))
        sliderView_->setMinimumTrackImage(filled->stretchable(8, 0), ui::ControlStateNormal);
    if (auto track = gfx::Image::named("system-tray-slider-progress-bar-track"))
        sliderView_->setMaximumTrackImage(track->stretchable(8, 0), ui::ControlStateNormal);
    sliderView_->setThumbImage(gfx::Image::named("system-track-slider-thumb"), ui::ControlStateNormal);
    addSubview(sliderView_);
}

SystemTrayControlBrightness::~SystemTrayControlBrightness() = default;

void SystemTrayControlBrightness::update() { sliderView_->setValue(ui::Screen::mainScreen()->brightness()); }

void SystemTrayControlBrightness::actionBrightnessChanged(ui::Slider* slider) {
    if (!slider) return;
    ui::Screen::mainScreen()->setBrightness(slider->value());
}

void SystemTrayControlBrightness::didMoveToSuperview() {
    // The slider reports to the row once the row is owned and can hand itself out.
    if (wired_ || !superview()) return;
    wired_ = true;
    sliderView_->addTarget(fnd::TargetAction(sharedSelf<SystemTrayControlBrightness>(), "actionBrightnessChanged:",
                                             &SystemTrayControlBrightness::actionBrightnessChanged),
                           ui::ControlEventValueChanged);
}

void SystemTrayControlBrightness::layoutSubviews() {
    const gfx::Rect b = bounds();
    brightnessLowImageView_->setFrame({0, 0, kIconWidth, b.height()});
    brightnessHighImageView_->setFrame({b.width() - kIconWidth, 0, kIconWidth, b.height()});
    sliderView_->setFrame({kIconWidth, 0, b.width() - 2 * kIconWidth, b.height()});
}
