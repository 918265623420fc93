#pragma once
// The interface side of the device: which way it is held. Everything else about the device
// (idiom, model, name, version, screen) is configuration, read through fnd::Device.
//
// Posts DeviceOrientationDidChangeNotification (object: the device) when the orientation changes
// while notifications are being generated (begin/end calls nest like a counter).

#include "Platform/Foundation/ClassRegistry.h"

namespace ui {

inline constexpr const char* DeviceOrientationDidChangeNotification =
    "UIDeviceOrientationDidChangeNotification";

enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

class Device : public fnd::Object {
    FND_OBJECT()
public:
    static Device& currentDevice();
    static void resetForTesting();

    DeviceOrientation orientation() const { return orientation_; }
    // The backends and tests turn the device.
    void setOrientation(DeviceOrientation orientation);

    void beginGeneratingDeviceOrientationNotifications() { ++generating_; }
    void endGeneratingDeviceOrientationNotifications() {
        if (generating_ > 0) --generating_;
    }
    bool isGeneratingDeviceOrientationNotifications() const { return generating_ > 0; }

    Device() = default;

private:
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    int generating_ = 0;
};

} // namespace ui
