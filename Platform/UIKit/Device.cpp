#include "Platform/UIKit/Device.h"

#include "Platform/Foundation/NotificationCenter.h"

FND_DEFINE_CLASS(ui::Device, "UIDevice", fnd::Object, c) {
    (void)c;
}

namespace ui {
namespace {
std::shared_ptr<Device>& instance() {
    static std::shared_ptr<Device> device = std::make_shared<Device>();
    return device;
}
} // namespace

Device& Device::currentDevice() {
    return *instance();
}

void Device::resetForTesting() {
    instance() = std::make_shared<Device>();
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
