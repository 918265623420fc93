#include "Platform/Backend/Headless.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <fstream>

namespace backend {

Headless::Headless(std::shared_ptr<ui::Screen> screen) : renderer_(screen), input_(screen) {}

gfx::Image::Ptr Headless::screenshot() {
    return renderer_.renderImage();
}

gfx::Image::Ptr Headless::uprightScreenshot() {
    auto shot = screenshot();
    if (screen() != ui::Screen::mainScreen() || !shot) return shot;
    const auto orientation = ui::Application::sharedApplication().statusBarOrientation();
    if (orientation == ui::InterfaceOrientation::Portrait) return shot;
    if (!turned_ || turnedDrawing_ != renderer_.drawings() || turnedOrientation_ != orientation) {
        turned_ = ScreenRenderer::upright(shot, orientation);
        turnedDrawing_ = renderer_.drawings();
        turnedOrientation_ = orientation;
    }
    return turned_;
}

bool Headless::writePNG(const std::string& path) { return writeImage(screenshot(), path); }

bool Headless::writeUprightPNG(const std::string& path) { return writeImage(uprightScreenshot(), path); }

bool Headless::writeImage(const gfx::Image::Ptr& image, const std::string& path) {
    if (!image) return false;
    fnd::Data png = gfx::pngRepresentation(*image);
    if (png.empty()) return false;
    std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool Headless::writePNGIfChanged(const std::string& path) {
    if (!renderer_.needsRender()) return false;
    return writeUprightPNG(path);
}

void Headless::pause(double seconds) {
    if (fnd::Clock::isManual())
        fnd::RunLoop::main().advance(seconds);
    else
        fnd::RunLoop::main().runPending();
}

void Headless::tap(gfx::Point point, int tapCount) {
    touchesDown({point}, tapCount);
    touchesUp();
}

void Headless::drag(gfx::Point from, gfx::Point to, int steps, double duration) {
    steps = std::max(1, steps);
    touchesDown({from});
    for (int i = 1; i <= steps; ++i) {
        pause(duration / steps);
        double f = double(i) / steps;
        touchesMove({{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}});
    }
    touchesUp();
}

void Headless::pinch(gfx::Point c, double startDistance, double endDistance, int steps, double duration) {
    steps = std::max(1, steps);
    auto fingers = [&](double d) { return std::vector<gfx::Point>{{c.x - d / 2, c.y}, {c.x + d / 2, c.y}}; };
    touchesDown(fingers(startDistance));
    for (int i = 1; i <= steps; ++i) {
        pause(duration / steps);
        touchesMove(fingers(startDistance + (endDistance - startDistance) * double(i) / steps));
    }
    touchesUp();
}

void Headless::type(const std::string& text) {
    input_.type(text);
}

} // namespace backend
