#pragma once
// One video frame's pixels in memory: 32-bit BGRA (blue, green, red, alpha bytes; alpha 255),
// rows `bytesPerRow()` apart. The memory is read between lockBaseAddress() and
// unlockBaseAddress(); a frame is not changed once it is handed out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace av {

// The four-character code of 32-bit BGRA frames.
inline constexpr std::uint32_t PixelFormatType32BGRA = 0x42475241; // 'BGRA'

class PixelBuffer {
public:
    // A black frame; null for a size that is not positive.
    static std::shared_ptr<PixelBuffer> make(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    std::uint32_t pixelFormatType() const { return PixelFormatType32BGRA; }

    void lockBaseAddress() { ++locks_; }
    void unlockBaseAddress() {
        if (locks_ > 0) --locks_;
    }
    bool isLocked() const { return locks_ > 0; }
    std::uint8_t* baseAddress() { return bytes_.data(); }
    const std::uint8_t* baseAddress() const { return bytes_.data(); }

    PixelBuffer(int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
    std::size_t bytesPerRow_ = 0;
    std::vector<std::uint8_t> bytes_;
    int locks_ = 0;
};

} // namespace av
