#pragma once
// The backend with a display: one SDL window per screen (external screens open and close theirs
// as they connect and disconnect; F2 connects or disconnects a 1280 × 720 external screen; an
// external screen's window lies beside the device's, never over it, and moves when the device's
// window turns), driven
// from a timer on the main run loop at 60 frames a second that takes SDL's events and redraws the
// windows whose screens changed. Closing the main window stops the main run loop; focus and
// minimising drive the application's life (see applicationLifeEvent).
//
// Main thread only.

#include "Platform/Backend/SDLWindow.h"
#include "Platform/Foundation/RunLoop.h"

#include <memory>
#include <optional>
#include <vector>

namespace backend {

class SDLBackend {
public:
    // The remote-control subtype a media key stands for (play/pause 103, next 104, previous 105,
    // stop 102); none for any other key.
    static std::optional<int> remoteControlSubtypeForKey(int sdlKeycode);

    SDLBackend() = default;
    ~SDLBackend();
    SDLBackend(const SDLBackend&) = delete;
    SDLBackend& operator=(const SDLBackend&) = delete;

    // Starts SDL video and opens the main screen's window; false when there is no display to
    // open it on.
    bool start(const char* title = "Tamblor");
    // Takes the pending SDL events and redraws what changed (the timer's work).
    void pump();
    void stop();

    SDLWindow* windowFor(const ui::Screen& screen) const;
    std::size_t windowCount() const { return windows_.size(); }

private:
    void openFor(const std::shared_ptr<ui::Screen>& screen);
    void closeFor(const ui::Screen* screen);
    // Moves and sizes an external screen's window into the largest free band of the display beside
    // the device's window, keeping its picture's shape.
    void placeBesideDevice(SDLWindow& external);
    // The device's window in display coordinates, its frame included.
    std::optional<SDL_Rect> deviceWindowRect() const;
    // The application's life follows the main window: focus lost resigns active, minimising
    // enters the background, restoring comes back to the foreground and becomes active.
    void applicationLifeEvent(Uint8 windowEvent);

    std::vector<std::unique_ptr<SDLWindow>> windows_;
    std::shared_ptr<fnd::Timer> timer_;
    std::shared_ptr<ui::Screen> toggled_; // the screen F2 connected
    SDL_Rect placedBeside_{};             // the device's window when the external ones were placed
    std::string title_;
    bool started_ = false;
};

} // namespace backend
