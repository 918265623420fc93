#pragma once
// The tray's one row: a screen-brightness slider between a dim and a bright sun. It shows the
// main screen's brightness when updated and sets it as the slider moves. Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Slider.h"
#include "Platform/UIKit/View.h"

#include <memory>

class SystemTrayControlBrightness : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kIconWidth = 40;

    explicit SystemTrayControlBrightness(gfx::Rect frame = {});
    ~SystemTrayControlBrightness() override;

    // The slider takes the main screen's brightness.
    void update();
    // The main screen takes the slider's value.
    void actionBrightnessChanged(ui::Slider* slider);

    const std::shared_ptr<ui::ImageView>& brightnessHighImageView() const { return brightnessHighImageView_; }
    const std::shared_ptr<ui::ImageView>& brightnessLowImageView() const { return brightnessLowImageView_; }
    const std::shared_ptr<ui::Slider>& sliderView() const { return sliderView_; }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    std::shared_ptr<ui::ImageView> brightnessHighImageView_;
    std::shared_ptr<ui::ImageView> brightnessLowImageView_;
    std::shared_ptr<ui::Slider> sliderView_;
    bool wired_ = false;
};
