#include "Platform/Media/CaptureDevice.h"

#include "Platform/Media/V4L2Camera.h"

#include <optional>

namespace av {

namespace {

std::mutex gTestMutex;
std::optional<std::vector<std::shared_ptr<CaptureDevice>>> gTestDevices;

} // namespace

CaptureDevice::CaptureDevice(std::string uniqueID, std::string localizedName, CaptureDevicePosition position,
                             std::shared_ptr<FrameSource> source)
    : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)), position_(position),
      source_(std::move(source)) {}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devicesWithMediaType(const std::string& mediaType) {
    if (mediaType != MediaTypeVideo) return {};
    {
        std::lock_guard lock(gTestMutex);
        if (gTestDevices) return *gTestDevices;
    }
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    for (const auto& camera : V4L2Camera::captureDevicePaths()) {
        auto position = devices.empty()       ? CaptureDevicePosition::Front
                        : devices.size() == 1 ? CaptureDevicePosition::Back
                                              : CaptureDevicePosition::Unspecified;
        devices.push_back(std::make_shared<CaptureDevice>(camera.path, camera.name, position,
                                                          std::make_shared<V4L2Camera>(camera.path)));
    }
    return devices;
}

bool CaptureDevice::startFrames(int preferredWidth, int preferredHeight, FrameHandler handler) {
    std::lock_guard lock(mutex_);
    if (running_ || !source_) return false;
    running_ = source_->start(preferredWidth, preferredHeight, std::move(handler));
    return running_;
}

void CaptureDevice::stopFrames() {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    source_->stop();
    running_ = false;
}

void CaptureDevice::installDevicesForTesting(std::vector<std::shared_ptr<CaptureDevice>> devices) {
    std::lock_guard lock(gTestMutex);
    gTestDevices = std::move(devices);
}

void CaptureDevice::resetForTesting() {
    std::lock_guard lock(gTestMutex);
    gTestDevices.reset();
}

} // namespace av
