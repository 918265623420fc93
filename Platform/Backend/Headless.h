#pragma once
// The backend without a display: draws a screen into pictures (and PNG files) and plays synthetic
// input into the application as a person would give it: taps, drags, pinches and typed text.
// Points are in the screen's space. Input that takes time (drags, pinches) moves the manual clock
// between its steps, so animations and timers run as they would under a finger; on the real clock
// it only runs the main loop's due work between steps.
//
// Main thread only.

#include "Platform/Backend/InputInjector.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Touch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace backend {

class Headless {
public:
    explicit Headless(std::shared_ptr<ui::Screen> screen = nullptr);

    const std::shared_ptr<ui::Screen>& screen() const { return renderer_.screen(); }

    // The screen as shown now.
    gfx::Image::Ptr screenshot();
    bool writePNG(const std::string& path);
    // The screen as the person holding the device sees it (ScreenRenderer::upright), and its PNG.
    // A turned picture is kept until the screen is drawn again: looking twice at a screen that
    // did not change turns it once.
    gfx::Image::Ptr uprightScreenshot();
    bool writeUprightPNG(const std::string& path);
    // Writes the upright PNG only when something changed since the last render; true when
    // written.
    bool writePNGIfChanged(const std::string& path);

    // Synthetic input.
    void tap(gfx::Point point, int tapCount = 1);
    void drag(gfx::Point from, gfx::Point to, int steps = 10, double duration = 0.2);
    // Two fingers on a horizontal line through the centre, moving from one distance apart to
    // another.
    void pinch(gfx::Point center, double startDistance, double endDistance, int steps = 10,
               double duration = 0.2);
    // Text to the first responder, one character at a time: "\n" is the return key, "\b" the
    // delete key.
    void type(const std::string& text);

    // Fingers by hand: touches go down, move and lift together.
    void touchesDown(const std::vector<gfx::Point>& points, int tapCount = 1) {
        input_.touchesDown(points, tapCount);
    }
    void touchesMove(const std::vector<gfx::Point>& points) { input_.touchesMove(points); }
    void touchesUp() { input_.touchesUp(); }
    void touchesCancel() { input_.touchesCancel(); }

private:
    void pause(double seconds);
    static bool writeImage(const gfx::Image::Ptr& image, const std::string& path);

    ScreenRenderer renderer_;
    InputInjector input_;
    // The last turned picture, of which drawing and which way.
    gfx::Image::Ptr turned_;
    std::uint64_t turnedDrawing_ = 0;
    ui::InterfaceOrientation turnedOrientation_ = ui::InterfaceOrientation::Portrait;
};

} // namespace backend
