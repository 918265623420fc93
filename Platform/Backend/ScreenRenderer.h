#pragma once
// Draws what a screen shows: its visible windows, lowest level first, each laid out and drawn at
// the screen's scale over black, with the values animations show now, and on the device's own
// screen the status bar over them. Keeps note of the layer
// tree's change count so a backend can tell when the screen needs drawing again.
//
// The device's own screen dims with its brightness (ui::Screen::brightness, full at start), the
// status bar included: at 0 a shade of kDimmestShade lies over the whole picture, at 1 nothing.
//
// The picture is kept from one render() to the next: only the pixels that may have changed since
// (gfx::LayerDamage) are drawn again, so a small change on a full screen of pictures costs what it
// covers. Each render() gives back that kept picture, which the next one draws on; a caller who
// still holds the previous picture then keeps it unchanged, as the next one is drawn in a copy.

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/LayerDamage.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace backend {

class ScreenRenderer {
public:
    static constexpr double kDimmestShade = 0.8;

    explicit ScreenRenderer(std::shared_ptr<ui::Screen> screen);

    const std::shared_ptr<ui::Screen>& screen() const { return screen_; }
    // A drawing of the screen as it is now (pixels: points × scale).
    std::shared_ptr<gfx::Context> render();
    // render() as a picture. The picture shares the kept drawing's pixels rather than copying
    // them: while the caller holds it, the next render() draws in a copy, as for a held drawing.
    gfx::Image::Ptr renderImage();
    // Whether a layer changed, an animation ran or the status bar's minute turned since the last
    // render().
    bool needsRender() const;
    // How many times render() has drawn: while it stays the same, the kept picture is unchanged.
    std::uint64_t drawings() const { return drawings_; }
    // The picture as the person holding the device sees it: the screen's pixels are always drawn
    // portrait-up, so a turned interface is turned back (a landscape picture comes out wider
    // than high). The picture itself when the interface stands upright.
    static gfx::Image::Ptr upright(const gfx::Image::Ptr& picture, ui::InterfaceOrientation orientation);

private:
    std::string statusBarState() const;
    double backlight() const;

    std::shared_ptr<ui::Screen> screen_;
    std::shared_ptr<gfx::Context> frame_;
    // References the kept drawing's pixels have of their own; more mean a picture holds them.
    unsigned int frameSurfaceRefs_ = 0;
    gfx::LayerDamage damage_;
    std::string drawnStatusBar_;
    gfx::Rect drawnStatusBarFrame_;
    std::uint64_t renderedChanges_ = 0;
    std::uint64_t drawings_ = 0;
    double drawnBrightness_ = 1;
    std::string renderedTime_;
};

} // namespace backend
