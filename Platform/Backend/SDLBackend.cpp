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
    auto w = SDLWindow::open(screen, title.c_str());
    if (!w) return;
    windows_.push_back(std::move(w));
    if (screen->isMain()) return;
    // Left where the window system puts a new window (the middle of the display), the TV's picture
    // would cover the device's and take the clicks meant for it.
    placeBesideDevice(*windows_.back());
    // A TV is only looked at: the device keeps the keyboard and stays the active application.
    if (auto* device = windowFor(*ui::Screen::mainScreen())) SDL_RaiseWindow(device->sdlWindow());
}

std::optional<SDL_Rect> SDLBackend::deviceWindowRect() const {
    auto* device = windowFor(*ui::Screen::mainScreen());
    if (!device) return std::nullopt;
    SDL_Rect r{};
    SDL_GetWindowPosition(device->sdlWindow(), &r.x, &r.y);
    SDL_GetWindowSize(device->sdlWindow(), &r.w, &r.h);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(device->sdlWindow(), &top, &left, &bottom, &right) == 0) {
        r.x -= left;
        r.y -= top;
        r.w += left + right;
        r.h += top + bottom;
    }
    return r;
}

void SDLBackend::placeBesideDevice(SDLWindow& external) {
    const auto device = deviceWindowRect();
    if (!device) return;
    placedBeside_ = *device;
    const SDL_Rect& d = *device;
    auto* deviceWindow = windowFor(*ui::Screen::mainScreen());
    int display = SDL_GetWindowDisplayIndex(deviceWindow->sdlWindow());
    SDL_Rect u{};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &u) != 0 || u.w <= 0 || u.h <= 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(external.sdlWindow(), &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    constexpr int gap = 8;
    const double pw = external.pixelWidth(), ph = external.pixelHeight();
    if (pw <= 0 || ph <= 0) return;
    // The free bands right of, left of, below and above the device's window.
    const SDL_Rect bands[] = {
        {d.x + d.w + gap, u.y, u.x + u.w - (d.x + d.w + gap), u.h},
        {u.x, u.y, d.x - gap - u.x, u.h},
        {u.x, d.y + d.h + gap, u.w, u.y + u.h - (d.y + d.h + gap)},
        {u.x, u.y, u.w, d.y - gap - u.y},
    };
    int best = -1;
    double bestScale = 0;
    for (int i = 0; i < 4; ++i) {
        const int bw = bands[i].w - left - right, bh = bands[i].h - top - bottom;
        if (bw <= 0 || bh <= 0) continue;
        const double k = std::min({1.0, bw / pw, bh / ph});
        if (k > bestScale) {
            bestScale = k;
            best = i;
        }
    }
    int w = int(pw), h = int(ph), x = d.x + d.w + gap + left, y = d.y + top;
    if (best >= 0) {
        // As large as the band allows, level with the device's top where it fits.
        const SDL_Rect& b = bands[best];
        w = std::max(1, int(pw * bestScale));
        h = std::max(1, int(ph * bestScale));
        x = best == 1 ? b.x + b.w - right - w : b.x + left;
        y = std::clamp(d.y + top, b.y + top, std::max(b.y + top, b.y + b.h - bottom - h));
        if (best >= 2) x = std::clamp(d.x + left, b.x + left, std::max(b.x + left, b.x + b.w - right - w));
    }
    // Without room on the display the window still goes beside the device, partly off the display.
    SDL_SetWindowSize(external.sdlWindow(), w, h);
    SDL_SetWindowPosition(external.sdlWindow(), x, y);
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
    // The device's window turned (or was moved): the external ones make way again.
    if (windows_.size() > 1) {
        const auto device = deviceWindowRect();
        if (device && !SDL_RectEquals(&*device, &placedBeside_))
            for (const auto& w : windows_)
                if (!w->screen()->isMain()) placeBesideDevice(*w);
    }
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
