#include "Platform/UIKit/Device.h"

#include "Platform/UIKit/ViewController.h"

#include "Platform/Foundation/NotificationCenter.h"

FND_DEFINE_CLASS(ui::Device, "UIDevice", fnd::Object, c) {
    // Not part of the published interface, so callers find it by name at run time: the device
    // takes the orientation and the key window's interface turns to it when its top controller
    // allows.
    c.setter("setOrientation:", [](ui::Device& device, ui::DeviceOrientation orientation) {
        device.setOrientation(orientation);
        ui::ViewController::attemptRotationToDeviceOrientation();
    });
}

namespace ui {
namespace {
std::shared_ptr<Device>& deviceInstance() {
    static std::shared_ptr<Device> device = std::make_shared<Device>();
    return device;
}
} // namespace

Device& Device::currentDevice() {
    return *deviceInstance();
}

void Device::resetForTesting() {
    deviceInstance() = std::make_shared<Device>();
}

void Device::setOrientation(DeviceOrientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    if (isGeneratingDeviceOrientationNotifications())
        fnd::NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification, this);
}

void Device::setHasProximitySensorForTesting(bool present) {
    proximitySensor_ = present;
    if (!present) proximityMonitoring_ = false;
}

void Device::setProximityStateForTesting(bool covered) {
    if (covered == proximityCovered_) return;
    proximityCovered_ = covered;
    if (proximityMonitoring_)
        fnd::NotificationCenter::defaultCenter().post(DeviceProximityStateDidChangeNotification, this);
}

} // namespace ui
