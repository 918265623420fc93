#pragma once
// The cameras. On Linux they are the V4L2 video capture devices, read through libv4l2 (which
// converts whatever the camera sends): the first stands for the front camera, the second for the
// back one. A machine without one has no camera, as a device without a camera. Tests install
// devices of their own that deliver frames the test makes.
//
// Thread-safe.

#include "Platform/Media/PixelBuffer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace av {

inline constexpr const char* MediaTypeVideo = "vide";

enum class CaptureDevicePosition { Unspecified = 0, Back = 1, Front = 2 };

class CaptureDevice {
public:
    using FrameHandler = std::function<void(std::shared_ptr<PixelBuffer>)>;

    // Where a device's frames come from. start() begins delivering BGRA frames to the handler, on
    // a thread of the source's own, until stop() returns; false when the camera cannot start.
    class FrameSource {
    public:
        virtual ~FrameSource() = default;
        virtual bool start(int preferredWidth, int preferredHeight, FrameHandler handler) = 0;
        virtual void stop() = 0;
    };

    CaptureDevice(std::string uniqueID, std::string localizedName, CaptureDevicePosition position,
                  std::shared_ptr<FrameSource> source);

    // The devices of that media type, in order; only video devices exist.
    static std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(const std::string& mediaType);

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    CaptureDevicePosition position() const { return position_; }
    bool hasMediaType(const std::string& mediaType) const { return mediaType == MediaTypeVideo; }

    // Used by the capture session; one run at a time.
    bool startFrames(int preferredWidth, int preferredHeight, FrameHandler handler);
    void stopFrames();

    // Replaces the machine's cameras by these until resetForTesting().
    static void installDevicesForTesting(std::vector<std::shared_ptr<CaptureDevice>> devices);
    static void resetForTesting();

private:
    std::string uniqueID_;
    std::string localizedName_;
    CaptureDevicePosition position_;
    std::shared_ptr<FrameSource> source_;
    std::mutex mutex_;
    bool running_ = false;
};

} // namespace av
