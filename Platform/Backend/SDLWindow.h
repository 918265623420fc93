#pragma once
// One screen shown in an SDL window: the screen's pixels (points × scale; the window is shrunk to
// fit the display when it is larger, and the picture scaled into it) redrawn when the view tree
// changes or animations run. The mouse is a finger; holding Ctrl while pressing adds a second
// finger mirrored about the screen's centre, so pinches can be made with one mouse. The device's
// own screen is shown as the person holding it sees it: when the interface turns to landscape the
// window turns with it (1024 x 768 for the iPad), and the mouse is turned back into the screen's
// space.

#include "Platform/Backend/InputInjector.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/ViewController.h"

#include <SDL.h>

#include <memory>

namespace backend {

class SDLWindow {
public:
    // Null when SDL cannot make the window (video must be initialised).
    static std::unique_ptr<SDLWindow> open(std::shared_ptr<ui::Screen> screen, const char* title);
    ~SDLWindow();
    SDLWindow(const SDLWindow&) = delete;
    SDLWindow& operator=(const SDLWindow&) = delete;

    const std::shared_ptr<ui::Screen>& screen() const { return renderer_.screen(); }
    Uint32 windowID() const { return SDL_GetWindowID(window_); }
    SDL_Window* sdlWindow() const { return window_; }
    // The size of the screen's picture in pixels, as the window shows it now (turned or not).
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    // Draws the screen when it changed (or when asked to); true when it drew.
    bool redraw(bool force = false);
    // Handles an input or window event addressed to this window.
    void handle(const SDL_Event& event);
    // The last frame drawn, as ARGB8888 pixels (for tests).
    std::vector<std::uint32_t> readPixels() const;

private:
    SDLWindow(std::shared_ptr<ui::Screen> screen) : renderer_(screen), input_(screen) {}
    gfx::Point toPoints(int x, int y) const;
    // The interface's orientation on the device's own screen (portrait for any other screen).
    ui::InterfaceOrientation shownOrientation() const;
    // Sizes the window, the picture and the texture for the orientation.
    bool turnTo(ui::InterfaceOrientation orientation);
    std::vector<gfx::Point> fingers(gfx::Point primary) const;

    ScreenRenderer renderer_;
    InputInjector input_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool mirrored_ = false;
    ui::InterfaceOrientation turned_ = ui::InterfaceOrientation::Portrait;
};

} // namespace backend
