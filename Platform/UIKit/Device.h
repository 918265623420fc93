#pragma once
// The interface side of the device: which way it is held. Everything else about the device
// (idiom, model, name, version, screen) is configuration, read through fnd::Device.
//
// Posts DeviceOrientationDidChangeNotification (object: the device) when the orientation changes
// while notifications are being generated (begin/end calls nest like a counter).
//
// Proximity: a Linux machine has no proximity sensor, so monitoring cannot be switched on and
// reads back off, as on a device without the sensor. A test hook gives the device one and
// covers or uncovers it; while monitoring is on, each change posts
// DeviceProximityStateDidChangeNotification (object: the device).

#include "Platform/Foundation/ClassRegistry.h"

namespace ui {

inline constexpr const char* DeviceOrientationDidChangeNotification =
    "UIDeviceOrientationDidChangeNotification";
inline constexpr const char* DeviceProximityStateDidChangeNotification =
    "UIDeviceProximityStateDidChangeNotification";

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

    // Stays off without a sensor.
    void setProximityMonitoringEnabled(bool enabled) { proximityMonitoring_ = enabled && proximitySensor_; }
    bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
    // True while something covers the sensor (and monitoring is on).
    bool proximityState() const { return proximityMonitoring_ && proximityCovered_; }

    // Test hooks: give the device a proximity sensor (or take it away), cover or uncover it.
    void setHasProximitySensorForTesting(bool present);
    void setProximityStateForTesting(bool covered);

    Device() = default;

private:
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    int generating_ = 0;
    bool proximitySensor_ = false;
    bool proximityMonitoring_ = false;
    bool proximityCovered_ = false;
};

} // namespace ui
