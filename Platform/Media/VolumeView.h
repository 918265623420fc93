#pragma once
// The platform's volume view: a slider over the audio session's output volume that shows only
// while an audio route exists. It follows the session's volume and route changes (delivered on
// the main run loop) and sets nothing back: the hardware volume belongs to the system.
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

    const std::shared_ptr<ui::Slider>& volumeSlider() const { return slider_; }
    // Reads volume and route again: the slider takes the volume; the view hides without a route.
    void refresh();

    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Slider> slider_;
};

} // namespace av
