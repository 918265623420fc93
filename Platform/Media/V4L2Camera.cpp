#include "Platform/Media/V4L2Camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace av {

namespace {

int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = v4l2_ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

bool isCapture(int fd, std::string* name) {
    v4l2_capability cap{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &cap) != 0) return false;
    std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    // libv4l2 emulates reading on cameras that only stream.
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & (V4L2_CAP_READWRITE | V4L2_CAP_STREAMING))) return false;
    *name = reinterpret_cast<const char*>(cap.card);
    return true;
}

} // namespace

std::vector<V4L2Camera::Found> V4L2Camera::captureDevicePaths() {
    std::vector<std::pair<int, std::string>> candidates;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        std::string file = entry.path().filename().string();
        if (file.rfind("video", 0) != 0) continue;
        std::string number = file.substr(5);
        if (number.empty() || !std::all_of(number.begin(), number.end(), ::isdigit)) continue;
        candidates.emplace_back(std::stoi(number), entry.path().string());
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<Found> found;
    for (const auto& [number, path] : candidates) {
        int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        std::string name;
        if (isCapture(fd, &name)) found.push_back({path, name});
        v4l2_close(fd);
    }
    return found;
}

V4L2Camera::V4L2Camera(std::string path) : path_(std::move(path)) {}

V4L2Camera::~V4L2Camera() { stop(); }

bool V4L2Camera::start(int preferredWidth, int preferredHeight, CaptureDevice::FrameHandler handler) {
    if (fd_ >= 0) return false;
    fd_ = v4l2_open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = std::uint32_t(preferredWidth);
    format.fmt.pix.height = std::uint32_t(preferredHeight);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(fd_, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24 ||
        format.fmt.pix.width == 0 || format.fmt.pix.height == 0) {
        v4l2_close(fd_);
        fd_ = -1;
        return false;
    }
    width_ = int(format.fmt.pix.width);
    height_ = int(format.fmt.pix.height);
    bytesPerLine_ = std::max<std::size_t>(format.fmt.pix.bytesperline, std::size_t(width_) * 3);
    imageSize_ = std::max<std::size_t>(format.fmt.pix.sizeimage, bytesPerLine_ * std::size_t(height_));
    stopping_ = false;
    reader_ = std::thread([this, handler = std::move(handler)] { readFrames(handler); });
    return true;
}

void V4L2Camera::stop() {
    if (fd_ < 0) return;
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    v4l2_close(fd_);
    fd_ = -1;
}

void V4L2Camera::readFrames(CaptureDevice::FrameHandler handler) {
    std::vector<std::uint8_t> image(imageSize_);
    while (!stopping_) {
        pollfd p{fd_, POLLIN, 0};
        // Wakes now and then to see whether the session has stopped.
        int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        ssize_t n = v4l2_read(fd_, image.data(), image.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return; // the camera went away
        }
        if (std::size_t(n) < bytesPerLine_ * std::size_t(height_)) continue; // a torn frame
        auto frame = PixelBuffer::make(width_, height_);
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* from = image.data() + std::size_t(y) * bytesPerLine_;
            std::uint8_t* to = frame->baseAddress() + std::size_t(y) * frame->bytesPerRow();
            for (int x = 0; x < width_; ++x, from += 3, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
        handler(std::move(frame));
    }
}

} // namespace av
