#pragma once
// The system volume control: a slider over the audio session's output volume. It follows volume
// changes made elsewhere and sets the volume when dragged. There is no route button here: Linux
// offers no output route to choose from.
//
// Main thread only.

#include "Platform/UIKit/Slider.h"
#include "Platform/UIKit/View.h"

#include <memory>

namespace av {

class VolumeView : public ui::View {
    FND_OBJECT()
public:
    explicit VolumeView(gfx::Rect frame = {});
    ~VolumeView() override;

    bool showsRouteButton() const { return false; }
    bool showsVolumeSlider() const { return showsVolumeSlider_; }
    void setShowsVolumeSlider(bool on);
    const std::shared_ptr<ui::Slider>& volumeSlider() const { return slider_; }

    // The slider's own height, whatever the width.
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void volumeChanged(float volume);

    std::shared_ptr<ui::Slider> slider_;
    bool showsVolumeSlider_ = true;
    bool listening_ = false;
};

} // namespace av
