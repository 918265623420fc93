#pragma once
// A camera a test installs in place of the machine's: it delivers the frames the test pushes,
// each filled with one colour, while a session runs it.

#include "Platform/Media/CaptureDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace testsupport {

class TestCamera : public av::CaptureDevice::FrameSource {
public:
    bool start(int preferredWidth, int preferredHeight, av::CaptureDevice::FrameHandler handler) override {
        std::lock_guard lock(mutex_);
        width_ = preferredWidth;
        height_ = preferredHeight;
        handler_ = std::move(handler);
        ++starts_;
        return true;
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        handler_ = nullptr;
    }

    // Delivers one frame of that colour (bytes B, G, R) at the size the session asked for; false
    // when the camera is not running.
    bool push(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        std::lock_guard lock(mutex_); // held, so stop() returns only after a delivery ends
        if (!handler_) return false;
        auto frame = av::PixelBuffer::make(width_, height_);
        for (std::size_t i = 0; i + 3 < frame->bytesPerRow() * std::size_t(height_); i += 4) {
            frame->baseAddress()[i] = b;
            frame->baseAddress()[i + 1] = g;
            frame->baseAddress()[i + 2] = r;
        }
        handler_(std::move(frame));
        return true;
    }
    // Delivers one frame of its own size (one no picture can be made of, for a failing camera);
    // false when the camera is not running.
    bool pushSized(int width, int height) {
        std::lock_guard lock(mutex_);
        if (!handler_) return false;
        handler_(av::PixelBuffer::make(width, height));
        return true;
    }
    bool isRunning() const {
        std::lock_guard lock(mutex_);
        return handler_ != nullptr;
    }
    int starts() const {
        std::lock_guard lock(mutex_);
        return starts_;
    }

    static std::shared_ptr<av::CaptureDevice> device(const std::shared_ptr<TestCamera>& camera,
                                                     av::CaptureDevicePosition position, std::string name) {
        return std::make_shared<av::CaptureDevice>(name, name, position, camera);
    }

private:
    mutable std::mutex mutex_;
    av::CaptureDevice::FrameHandler handler_;
    int width_ = 0;
    int height_ = 0;
    int starts_ = 0;
};

} // namespace testsupport
