#include "Platform/UIKit/Screen.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::Screen, "UIScreen", fnd::Object, c) {
    (void)c;
}

namespace ui {
namespace {

struct Screens {
    std::shared_ptr<Screen> main;
    std::vector<std::shared_ptr<Screen>> external;
};

Screens& all() {
    static Screens s; // main thread only
    return s;
}

} // namespace

std::shared_ptr<Screen> Screen::mainScreen() {
    auto& s = all();
    if (!s.main) {
        s.main = std::make_shared<Screen>();
        s.main->main_ = true;
        // Full backlight: the pictures of the screen (backend::ScreenRenderer) dim below it.
        s.main->brightness_ = 1;
    }
    return s.main;
}

std::vector<std::shared_ptr<Screen>> Screen::screens() {
    std::vector<std::shared_ptr<Screen>> list{mainScreen()};
    for (const auto& e : all().external)
        list.push_back(e);
    return list;
}

std::shared_ptr<Screen> Screen::connectExternalScreen(std::vector<ScreenMode> modes) {
    if (modes.empty()) modes.push_back(ScreenMode{{1280, 720}});
    auto screen = std::make_shared<Screen>();
    screen->modes_ = std::move(modes);
    all().external.push_back(screen);
    fnd::NotificationCenter::defaultCenter().post(ScreenDidConnectNotification, screen.get());
    return screen;
}

void Screen::disconnectScreen(const std::shared_ptr<Screen>& screen) {
    auto& list = all().external;
    auto it = std::find(list.begin(), list.end(), screen);
    if (it == list.end()) return;
    auto keep = *it;
    list.erase(it);
    fnd::NotificationCenter::defaultCenter().post(ScreenDidDisconnectNotification, keep.get());
}

void Screen::resetForTesting() {
    all().external.clear();
    all().main.reset();
}

double Screen::scale() const {
    return main_ ? fnd::Device::screenScale() : 1;
}

gfx::Rect Screen::bounds() const {
    if (main_) return gfx::Rect({0, 0}, fnd::Device::screenSize());
    ScreenMode m = currentMode();
    return gfx::Rect(0, 0, m.size.width / scale(), m.size.height / scale());
}

gfx::Rect Screen::applicationFrame() const {
    gfx::Rect b = bounds();
    if (!main_) return b;
    Application& app = Application::sharedApplication();
    if (app.isStatusBarHidden()) return b;
    gfx::Rect bar = app.statusBarFrame();
    // The status bar takes a strip off one edge of the portrait bounds.
    if (bar.height() < bar.width()) {
        if (bar.y() <= b.y())
            return gfx::Rect(b.x(), b.y() + bar.height(), b.width(), b.height() - bar.height());
        return gfx::Rect(b.x(), b.y(), b.width(), b.height() - bar.height());
    }
    if (bar.x() <= b.x()) return gfx::Rect(b.x() + bar.width(), b.y(), b.width() - bar.width(), b.height());
    return gfx::Rect(b.x(), b.y(), b.width() - bar.width(), b.height());
}

std::vector<ScreenMode> Screen::availableModes() const {
    if (main_) {
        gfx::Size s = fnd::Device::screenSize();
        double k = fnd::Device::screenScale();
        return {ScreenMode{{s.width * k, s.height * k}}};
    }
    return modes_;
}

ScreenMode Screen::currentMode() const {
    auto modes = availableModes();
    if (modes.empty()) return {};
    return modes[std::min(current_, modes.size() - 1)];
}

void Screen::setCurrentMode(const ScreenMode& mode) {
    auto modes = availableModes();
    auto it = std::find(modes.begin(), modes.end(), mode);
    if (it == modes.end()) return;
    std::size_t index = std::size_t(it - modes.begin());
    if (index == current_) return;
    current_ = index;
    fnd::NotificationCenter::defaultCenter().post(ScreenModeDidChangeNotification, this);
}

ScreenMode Screen::preferredMode() const {
    // The largest mode: what a display shows best.
    auto modes = availableModes();
    if (modes.empty()) return {};
    return *std::max_element(modes.begin(), modes.end(), [](const ScreenMode& a, const ScreenMode& b) {
        return a.size.width * a.size.height < b.size.width * b.size.height;
    });
}

void Screen::setBrightness(double b) {
    brightness_ = std::clamp(b, 0.0, 1.0);
}

} // namespace ui
