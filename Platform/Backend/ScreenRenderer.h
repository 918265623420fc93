#pragma once
// Draws what a screen shows: its visible windows, lowest level first, each laid out and drawn at
// the screen's scale over black, with the values animations show now, and on the device's own
// screen the status bar over them. Keeps note of the layer
// tree's change count so a backend can tell when the screen needs drawing again.

#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Screen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace backend {

class ScreenRenderer {
public:
    explicit ScreenRenderer(std::shared_ptr<ui::Screen> screen);

    const std::shared_ptr<ui::Screen>& screen() const { return screen_; }
    // A fresh drawing of the screen (pixels: points × scale).
    std::shared_ptr<gfx::Context> render();
    // Whether a layer changed, an animation ran or the status bar's minute turned since the last
    // render().
    bool needsRender() const;

private:
    std::shared_ptr<ui::Screen> screen_;
    std::uint64_t renderedChanges_ = 0;
    std::string renderedTime_;
};

} // namespace backend
