#include "Platform/Media/CaptureDeviceInput.h"

namespace av {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(std::shared_ptr<CaptureDevice> device) {
    if (!device) return nullptr;
    return std::make_shared<CaptureDeviceInput>(std::move(device));
}

} // namespace av
