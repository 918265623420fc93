#include "UIApplication+ScreenMirroring.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "UIView+Extension.h"

#include <cmath>
#include <numbers>

namespace {

struct State {
    bool paused = false;
    double framesPerSecond = 0;
    std::shared_ptr<ui::Screen> screen;
    std::shared_ptr<ui::Window> window;
    ui::View::Ptr background;
    ui::View::Ptr mirrored;
    std::shared_ptr<gfx::DisplayLink> link;
    ui::View::Ptr viewOnMonitor;
    bool observing = false;
    // The screen whose mode the set-up itself is changing: its mode-change notification is ours.
    const ui::Screen* settingMode = nullptr;
};

State& state() {
    static State s; // main thread only
    return s;
}

// The listed screen a notification speaks of; none when it carries no screen or an unknown one.
std::shared_ptr<ui::Screen> screenOf(const fnd::Notification& n) {
    for (const auto& s : ui::Screen::screens())
        if (s.get() == n.object) return s;
    return nullptr;
}

const char* const kObserver = "ScreenMirroring";

void stopObserving() {
    fnd::NotificationCenter::defaultCenter().removeObserver(kObserver);
    state().observing = false;
}

} // namespace

bool ScreenMirroring::isSupported() {
    return true;
}

bool ScreenMirroring::hasExternalMonitorConnected() {
    return isSupported() && ui::Screen::screens().size() > 1;
}

bool ScreenMirroring::isScreenMirroringActive() {
    return state().window != nullptr;
}

std::shared_ptr<ui::Screen> ScreenMirroring::currentMirroringScreen() {
    return state().screen;
}

void ScreenMirroring::setupScreenMirroring() {
    if (isSupported()) setupScreenMirroringWithFramesPerSecond(10.0);
}

void ScreenMirroring::setupScreenMirroringWithFramesPerSecond(double framesPerSecond) {
    State& s = state();
    s.framesPerSecond = framesPerSecond;
    if (!s.observing) {
        auto& center = fnd::NotificationCenter::defaultCenter();
        center.addObserver(kObserver, ui::ScreenDidConnectNotification, nullptr,
                           &ScreenMirroring::screenDidConnect);
        center.addObserver(kObserver, ui::ScreenDidDisconnectNotification, nullptr,
                           &ScreenMirroring::screenDidDisconnect);
        center.addObserver(kObserver, ui::ScreenModeDidChangeNotification, nullptr,
                           &ScreenMirroring::screenModeDidChange);
        s.observing = true;
    }
    auto screens = ui::Screen::screens();
    if (screens.size() < 2) return;
    for (const auto& screen : screens)
        if (!screen->isMain()) return setupMirroringForScreen(screen, framesPerSecond > 0);
}

void ScreenMirroring::disableScreenMirroring() {
    if (!isSupported()) return;
    stopObserving();
    disableMirroringOnCurrentScreen();
}

void ScreenMirroring::pauseScreenMirroring() {
    state().paused = true;
}
void ScreenMirroring::resumeScreenMirroring() {
    state().paused = false;
}

void ScreenMirroring::screenDidConnect(const fnd::Notification& n) {
    setupMirroringForScreen(screenOf(n));
}

void ScreenMirroring::screenDidDisconnect(const fnd::Notification&) {
    disableMirroringOnCurrentScreen();
}

void ScreenMirroring::screenModeDidChange(const fnd::Notification& n) {
    if (n.object && n.object == state().settingMode) return;
    disableMirroringOnCurrentScreen();
    setupMirroringForScreen(screenOf(n));
}

void ScreenMirroring::setupMirroringForScreen(const std::shared_ptr<ui::Screen>& screen) {
    setupMirroringForScreen(screen, true);
}

void ScreenMirroring::setupMirroringForScreen(const std::shared_ptr<ui::Screen>& screen,
                                              bool withDisplayLink) {
    if (!screen) return;
    State& s = state();
    // 1. The mode of the main screen's size when the screen has one, else its first.
    auto modes = screen->availableModes();
    gfx::Size mainSize = ui::Screen::mainScreen()->currentMode().size;
    const ui::ScreenMode* chosen = modes.empty() ? nullptr : &modes.front();
    for (const auto& m : modes)
        if (m.size == mainSize) {
            chosen = &m;
            break;
        }
    if (chosen) {
        s.settingMode = screen.get();
        screen->setCurrentMode(*chosen);
        s.settingMode = nullptr;
    }
    // 2-4. The window on that screen with the background picture and the snapshot above it.
    s.screen = screen;
    auto window = std::make_shared<ui::Window>(screen->bounds());
    window->setOpaque(true);
    window->setHidden(false);
    window->setBackgroundColor(gfx::Color::black());
    window->setBackgroundColor(gfx::Color::white(0.5));
    window->layer()->setContentsGravity(gfx::ContentsGravity::ResizeAspect);
    window->setScreen(screen);
    s.window = window;
    s.background = std::make_shared<ui::View>(window->bounds());
    if (auto picture = gfx::Image::named("video-out-background.jpg")) {
        s.background->layer()->setContents(picture);
        s.background->setContentScaleFactor(picture->scale());
    }
    window->addSubview(s.background);
    s.mirrored = std::make_shared<ui::View>(window->bounds());
    s.mirrored->setBackgroundColor(gfx::Color::clear());
    s.mirrored->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    window->addSubview(s.mirrored);
    // 5. The display link: every frame from 60 a second up, else every (60 / rate)th.
    if (s.link) s.link->invalidate();
    s.link.reset();
    if (withDisplayLink && s.framesPerSecond > 0) {
        s.link = gfx::DisplayLink::make([](gfx::DisplayLink&) { updateMirroredScreenOnDisplayLink(); });
        s.link->setFrameInterval(s.framesPerSecond >= 60 ? 1 : int(60 / s.framesPerSecond));
        s.link->addToRunLoop(fnd::RunLoop::current());
    }
    // 6.
    fnd::NotificationCenter::defaultCenter().post(ApplicationDidSetupScreenMirroringNotification,
                                                  screen.get());
}

void ScreenMirroring::disableMirroringOnCurrentScreen() {
    State& s = state();
    fnd::NotificationCenter::defaultCenter().post(ApplicationDidDisableScreenMirroringNotification,
                                                  s.screen.get());
    if (s.link) s.link->invalidate();
    s.link.reset();
    if (s.viewOnMonitor) s.viewOnMonitor->removeFromSuperview();
    if (s.window) s.window->setHidden(true);
    s.screen.reset();
    s.window.reset();
    s.background.reset();
    s.mirrored.reset();
    s.viewOnMonitor.reset();
}

void ScreenMirroring::updateMirroredScreenOnDisplayLink() {
    State& s = state();
    if (s.paused || !s.mirrored) return;
    auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty()) return;
    auto picture = asImage(*windows.front());
    if (!picture) return;
    s.mirrored->layer()->setContents(picture);
    s.mirrored->setContentScaleFactor(picture->scale());
}

void ScreenMirroring::updateMirroredWindowTransformForInterfaceOrientation(int orientation) {
    State& s = state();
    if (!s.mirrored) return;
    constexpr double pi = std::numbers::pi;
    auto layer = s.mirrored->layer();
    switch (orientation) {
    case 1:
        layer->setAffineTransform({});
        break;
    case 2:
        layer->setAffineTransform(gfx::AffineTransform::makeRotation(pi));
        break;
    case 3:
        layer->setAffineTransform(gfx::AffineTransform::makeRotation(-pi / 2));
        break;
    case 4:
        layer->setAffineTransform(gfx::AffineTransform::makeRotation(pi / 2));
        break;
    default:
        break;
    }
    s.mirrored->setFrame(s.screen ? s.screen->applicationFrame() : gfx::Rect());
}

void ScreenMirroring::showViewOnMonitor(const ui::View::Ptr& view) {
    clearViewOnMonitor();
    State& s = state();
    if (!isScreenMirroringActive() || !view) return;
    s.viewOnMonitor = view;
    view->setFrame(s.window->bounds());
    s.window->addSubview(view);
}

void ScreenMirroring::clearViewOnMonitor() {
    State& s = state();
    if (s.viewOnMonitor) s.viewOnMonitor->removeFromSuperview();
    s.viewOnMonitor.reset();
}

bool ScreenMirroring::isMirroringPaused() {
    return state().paused;
}
double ScreenMirroring::framesPerSecond() {
    return state().framesPerSecond;
}
std::shared_ptr<ui::Window> ScreenMirroring::mirroredWindow() {
    return state().window;
}
ui::View::Ptr ScreenMirroring::backgroundImageView() {
    return state().background;
}
ui::View::Ptr ScreenMirroring::mirroredImageView() {
    return state().mirrored;
}
ui::View::Ptr ScreenMirroring::viewOnMonitor() {
    return state().viewOnMonitor;
}
std::shared_ptr<gfx::DisplayLink> ScreenMirroring::displayLink() {
    return state().link;
}

void ScreenMirroring::resetForTesting() {
    stopObserving();
    State& s = state();
    if (s.link) s.link->invalidate();
    if (s.viewOnMonitor) s.viewOnMonitor->removeFromSuperview();
    s = State{};
}
