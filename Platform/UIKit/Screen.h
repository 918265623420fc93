#pragma once
// A screen: the device's own (the main screen, sized and scaled by the device configuration) and
// at most a few external ones (a TV or projector) that tests and the window backend connect and
// disconnect. External screens have modes (pixel sizes), one of them current, at scale 1.
//
// Posts ScreenDidConnectNotification / ScreenDidDisconnectNotification (object: the screen) when
// a screen comes or goes, and ScreenModeDidChangeNotification when its current mode changes.
// Main thread only.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

inline constexpr const char* ScreenDidConnectNotification = "UIScreenDidConnectNotification";
inline constexpr const char* ScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";
inline constexpr const char* ScreenModeDidChangeNotification = "UIScreenModeDidChangeNotification";

struct ScreenMode {
    gfx::Size size; // pixels
    double pixelAspectRatio = 1;
    bool operator==(const ScreenMode&) const = default;
};

enum class ScreenOverscanCompensation { Scale = 0, InsetBounds = 1, InsetApplicationFrame = 2 };

class Screen : public fnd::Object {
    FND_OBJECT()
public:
    static std::shared_ptr<Screen> mainScreen();
    // The main screen first, then the external screens in the order they connected.
    static std::vector<std::shared_ptr<Screen>> screens();

    // An external screen with these modes (the first is current) joins the list; posts the
    // connect notification.
    static std::shared_ptr<Screen> connectExternalScreen(std::vector<ScreenMode> modes);
    // An external screen leaves the list; posts the disconnect notification. The main screen
    // never leaves.
    static void disconnectScreen(const std::shared_ptr<Screen>& screen);
    static void resetForTesting();

    bool isMain() const { return main_; }
    // In points: the current mode's size divided by the scale.
    gfx::Rect bounds() const;
    double scale() const;
    // The bounds less the status bar, on the main screen while the status bar shows.
    gfx::Rect applicationFrame() const;

    std::vector<ScreenMode> availableModes() const;
    ScreenMode currentMode() const;
    void setCurrentMode(const ScreenMode& mode); // one of the available modes
    ScreenMode preferredMode() const;

    ScreenOverscanCompensation overscanCompensation() const { return overscan_; }
    void setOverscanCompensation(ScreenOverscanCompensation c) { overscan_ = c; }
    double brightness() const { return brightness_; }
    void setBrightness(double b);
    // No screen mirrors another here.
    std::shared_ptr<Screen> mirroredScreen() const { return nullptr; }

    Screen() = default;

private:
    bool main_ = false;
    std::vector<ScreenMode> modes_;
    std::size_t current_ = 0;
    ScreenOverscanCompensation overscan_ = ScreenOverscanCompensation::Scale;
    double brightness_ = 0.5;
};

} // namespace ui
