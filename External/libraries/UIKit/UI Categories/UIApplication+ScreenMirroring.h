#pragma once
// The application's external-display output: copies of the main window shown on an external
// screen by snapshots at a chosen rate, or one chosen view shown there on top; and the queries the
// player and the viewer ask before offering output to a TV. This system only ever switches the
// mirroring off, so the snapshot machinery stays idle unless something sets it up.
//
// Process-wide state, main thread only. The two picture views are plain views that show their
// picture through their layer's contents (aspect fit for the snapshot).

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/DisplayLink.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/Window.h"

#include <memory>

inline constexpr const char* ApplicationDidSetupScreenMirroringNotification =
    "UIApplicationDidSetupScreenMirroringNotification";
inline constexpr const char* ApplicationDidDisableScreenMirroringNotification =
    "UIApplicationDidDisableScreenMirroringNotification";

class ScreenMirroring {
public:
    // Queries.
    static bool isSupported();
    static bool externalMonitorSupported() { return isSupported(); }
    static bool hasExternalMonitorConnected();
    static bool isScreenMirroringActive();
    static std::shared_ptr<ui::Screen> currentMirroringScreen();

    // Control.
    static void setupScreenMirroring();
    static void setupScreenMirroringWithFramesPerSecond(double framesPerSecond);
    static void disableScreenMirroring();
    static void pauseScreenMirroring();
    static void resumeScreenMirroring();
    static void screenDidConnect(const fnd::Notification& notification);
    static void screenDidDisconnect(const fnd::Notification& notification);
    static void screenModeDidChange(const fnd::Notification& notification);
    static void setupMirroringForScreen(const std::shared_ptr<ui::Screen>& screen);
    static void setupMirroringForScreen(const std::shared_ptr<ui::Screen>& screen, bool withDisplayLink);
    static void disableMirroringOnCurrentScreen();
    static void updateMirroredScreenOnDisplayLink();
    static void updateMirroredWindowTransformForInterfaceOrientation(int orientation);
    static void showViewOnMonitor(const ui::View::Ptr& view);
    static void clearViewOnMonitor();

    // State, for the callers that look at it and for tests.
    static bool isMirroringPaused();
    static double framesPerSecond();
    static std::shared_ptr<ui::Window> mirroredWindow();
    static ui::View::Ptr backgroundImageView();
    static ui::View::Ptr mirroredImageView();
    static ui::View::Ptr viewOnMonitor();
    static std::shared_ptr<gfx::DisplayLink> displayLink();

    static void resetForTesting();
};
