#pragma once
// The link a capture session makes between an input and an output: frames flow over it while
// it is enabled.

#include "Platform/Media/CaptureDeviceInput.h"

#include <atomic>
#include <memory>
#include <string>

namespace av {

class CaptureConnection {
public:
    explicit CaptureConnection(std::shared_ptr<CaptureDeviceInput> input) : input_(std::move(input)) {}

    const std::shared_ptr<CaptureDeviceInput>& input() const { return input_; }
    // Whether one of the input's ports carries that media type.
    bool hasInputPortOfMediaType(const std::string& mediaType) const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    std::shared_ptr<CaptureDeviceInput> input_;
    std::atomic<bool> enabled_{true};
};

} // namespace av
