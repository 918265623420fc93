#pragma once
// A camera as a capture session's input; its one port carries video.

#include "Platform/Media/CaptureDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace av {

class CaptureDeviceInput {
public:
    // Null without a device.
    static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(std::shared_ptr<CaptureDevice> device);

    const std::shared_ptr<CaptureDevice>& device() const { return device_; }
    // The media types of the input's ports.
    std::vector<std::string> portMediaTypes() const { return {MediaTypeVideo}; }

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

private:
    std::shared_ptr<CaptureDevice> device_;
};

} // namespace av
