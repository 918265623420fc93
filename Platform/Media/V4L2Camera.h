#pragma once
// A V4L2 video capture device as a camera's frame source. Frames are read through libv4l2,
// which turns the camera's own format into 24-bit BGR; each becomes a BGRA pixel buffer, handed
// on from a reading thread of the camera's own.

#include "Platform/Media/CaptureDevice.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace av {

class V4L2Camera : public CaptureDevice::FrameSource {
public:
    struct Found {
        std::string path; // "/dev/video0"
        std::string name; // the driver's card name
    };
    // The capture devices of this machine, in the order of their device numbers.
    static std::vector<Found> captureDevicePaths();

    explicit V4L2Camera(std::string path);
    ~V4L2Camera() override;

    bool start(int preferredWidth, int preferredHeight, CaptureDevice::FrameHandler handler) override;
    void stop() override;

private:
    void readFrames(CaptureDevice::FrameHandler handler);

    std::string path_;
    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::size_t bytesPerLine_ = 0;
    std::size_t imageSize_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread reader_;
};

} // namespace av
