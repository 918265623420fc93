#pragma once
// The system volume control: a slider over the audio session's output volume. It follows volume
// and route changes made elsewhere, sets the volume when dragged, and shows only while an audio
// route exists. There is no route button here: Linux offers no output route to choose from.
//
// Main thread only.

#include "Platform/UIKit/Slider.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

namespace av {

class VolumeView : public ui::View {
    FND_OBJECT()
public:
    explicit VolumeView(gfx::Rect frame = {});
    ~VolumeView() override;

    // The session's current route; empty when it cannot be read or there is none.
    static std::string currentRoute();

    bool showsRouteButton() const { return false; }
    bool showsVolumeSlider() const { return showsVolumeSlider_; }
    void setShowsVolumeSlider(bool on);
    const std::shared_ptr<ui::Slider>& volumeSlider() const { return slider_; }
    // Reads volume and route again: the slider takes the volume unless it is being dragged; the
    // view hides without a route.
    void refresh();

    // The slider's own height, whatever the width.
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    std::shared_ptr<ui::Slider> slider_;
    bool showsVolumeSlider_ = true;
};

} // namespace av
