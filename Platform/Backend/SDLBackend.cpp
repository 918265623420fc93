#include "Platform/Backend/SDLBackend.h"

#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/ViewController.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/DocumentInbox.h"
#include "Platform/UIKit/Event.h"

#include <algorithm>

namespace backend {

SDLBackend::~SDLBackend() {
    stop();
}

bool SDLBackend::start(const char* title) {
    if (started_) return true;
    title_ = title ? title : "";
    // The application waits for SIGINT and SIGTERM itself; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // No GL anywhere in the windows (SDLWindow): not even behind the software renderer's surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    started_ = true;
    openFor(ui::Screen::mainScreen());
    if (windows_.empty()) {
        stop();
        return false;
    }
    for (const auto& s : ui::Screen::screens())
        if (!s->isMain()) openFor(s);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::ScreenDidConnectNotification, nullptr, [this](const fnd::Notification& n) {
        for (const auto& s : ui::Screen::screens())
            if (s.get() == n.object) openFor(s);
    });
    center.addObserver(
        this, ui::ScreenDidDisconnectNotification, nullptr,
        [this](const fnd::Notification& n) { closeFor(static_cast<const ui::Screen*>(n.object)); });
    SDL_StartTextInput();
    timer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), 1.0 / 60, true, [this](fnd::Timer&) { pump(); });
    return true;
}

void SDLBackend::stop() {
    if (!started_) return;
    started_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    windows_.clear();
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SDLBackend::openFor(const std::shared_ptr<ui::Screen>& screen) {
    if (!screen || windowFor(*screen)) return;
    std::string title = screen->isMain() ? title_ : title_ + " (external screen)";
    if (auto w = SDLWindow::open(screen, title.c_str())) windows_.push_back(std::move(w));
}

void SDLBackend::closeFor(const ui::Screen* screen) {
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(),
                       [&](const auto& w) { return w->screen().get() == screen && !screen->isMain(); }),
        windows_.end());
}

SDLWindow* SDLBackend::windowFor(const ui::Screen& screen) const {
    for (const auto& w : windows_)
        if (w->screen().get() == &screen) return w.get();
    return nullptr;
}

std::optional<int> SDLBackend::remoteControlSubtypeForKey(int sdlKeycode) {
    switch (sdlKeycode) {
    case SDLK_AUDIOPLAY: return ui::Event::RemoteControlTogglePlayPause;
    case SDLK_AUDIONEXT: return ui::Event::RemoteControlNextTrack;
    case SDLK_AUDIOPREV: return ui::Event::RemoteControlPreviousTrack;
    case SDLK_AUDIOSTOP: return ui::Event::RemoteControlStop;
    default: return std::nullopt;
    }
}

void SDLBackend::pump() {
    SDL_Event e;
    while (started_ && SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            fnd::RunLoop::main().stop();
            continue;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F2 && !e.key.repeat) {
            // Plugs a TV in or out: the way to try the external-screen paths by hand.
            if (toggled_) {
                auto s = std::move(toggled_);
                ui::Screen::disconnectScreen(s);
            } else {
                toggled_ = ui::Screen::connectExternalScreen(
                    {ui::ScreenMode{{1280, 720}}, ui::ScreenMode{{640, 480}}});
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
            // Turns the device between standing and lying on its side; the interface follows
            // when the screen on top allows it, and the window turns with it.
            auto& device = ui::Device::currentDevice();
            const bool standing = device.orientation() != ui::DeviceOrientation::LandscapeLeft;
            device.setOrientation(standing ? ui::DeviceOrientation::LandscapeLeft : ui::DeviceOrientation::Portrait);
            ui::ViewController::attemptRotationToDeviceOrientation();
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (auto subtype = remoteControlSubtypeForKey(e.key.keysym.sym)) {
                auto& app = ui::Application::sharedApplication();
                if (app.isReceivingRemoteControlEvents()) {
                    ui::Event event(ui::Event::Type::RemoteControl, *subtype, fnd::Clock::now());
                    app.sendEvent(event);
                }
                continue;
            }
        }
        if (e.type == SDL_DROPFILE) {
            // A file dropped on the window arrives as another application's "Open In".
            if (e.drop.file) {
                ui::DocumentInbox::openDocument(e.drop.file, "Finder");
                SDL_free(e.drop.file);
            }
            continue;
        }
        Uint32 id = 0;
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            id = e.button.windowID;
            break;
        case SDL_MOUSEMOTION:
            id = e.motion.windowID;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            id = e.key.windowID;
            break;
        case SDL_TEXTINPUT:
            id = e.text.windowID;
            break;
        case SDL_WINDOWEVENT:
            id = e.window.windowID;
            break;
        default:
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
            auto main = windowFor(*ui::Screen::mainScreen());
            if (main && main->windowID() == id) fnd::RunLoop::main().stop();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            auto main = windowFor(*ui::Screen::mainScreen());
            if (main && main->windowID() == id) applicationLifeEvent(e.window.event);
        }
        for (const auto& w : windows_)
            if (w->windowID() == id || id == 0) {
                w->handle(e);
                break;
            }
    }
    for (const auto& w : windows_)
        w->redraw();
}

void SDLBackend::applicationLifeEvent(Uint8 windowEvent) {
    // The main window stands for the phone's screen: leaving it is a system alert or the
    // notification centre coming over the application, minimising it is pressing the home button.
    auto& app = ui::Application::sharedApplication();
    switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        app.resignActive();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (app.applicationState() == ui::ApplicationState::Inactive) app.becomeActive();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        app.enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        app.enterForeground();
        break;
    default:
        break;
    }
}

} // namespace backend
