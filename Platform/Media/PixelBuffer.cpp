#include "Platform/Media/PixelBuffer.h"

namespace av {

PixelBuffer::PixelBuffer(int width, int height)
    : width_(width), height_(height), bytesPerRow_(std::size_t(width) * 4),
      bytes_(bytesPerRow_ * std::size_t(height)) {
    for (std::size_t i = 3; i < bytes_.size(); i += 4) bytes_[i] = 255;
}

std::shared_ptr<PixelBuffer> PixelBuffer::make(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return std::make_shared<PixelBuffer>(width, height);
}

} // namespace av
