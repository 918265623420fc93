#pragma once
// What screens ask of the application around them: modal presentations over the main interface,
// logging out, the device-to-device receiver, the main interface's root and the settings. The
// frame (OstrelAppDelegate) implements it and is the shared application's delegate from launch, so
// screens reach the frame through this face and never by its name: the frame's room sits above
// every screen's.
//
// Main thread only.

#include "Platform/UIKit/ViewController.h"

#include <memory>

// Posted by the frame when the current account's session ends (locking, logging out, going to
// the background); screens drop what the next account must not see.
inline constexpr const char* kTBAccountResignedActiveNotification = "kTBAccountResignedActiveNotification";

class AppFrame {
public:
    virtual ~AppFrame() = default;

    // The frame of the running application; null before launch and in programs without one.
    static std::shared_ptr<AppFrame> shared();

    // Presents over the top-most controller presented from the main interface's root, animated.
    virtual void showModal(const ui::ViewController::Ptr& controller) = 0;
    virtual void hideModal() = 0;
    // Back to the lock screen, the current account's state saved.
    virtual void logout() = 0;
    // The receiver of device-to-device transfers; it stops while this device sends.
    virtual void startBluetooth() = 0;
    virtual void stopBluetooth() = 0;
    // The root of the main interface; null while none is built.
    virtual const ui::ViewController::Ptr& currentApplicationController() const = 0;
    // The settings screen, as the toolbar's settings button opens it.
    virtual void showSettings() = 0;
};
