#pragma once
// One slot of the video frame ring: a converted picture's bytes and its time stamp. The ring's
// locks hand a slot to one writer or one reader at a time; the time stamp is atomic besides.
//
// The bytes are allocated as FFmpeg's scaler wants its destination: 64-byte aligned rows whose
// length is padded to a multiple of 64, with room after the last row, since its vectorised code
// writes whole blocks past a row's last pixel.
//
// A slot either holds bytes of its own for the GL renderer to upload (allocate) or a bitmap that a
// view shows as it is (allocatePicture): then the picture is converted straight into the bitmap's
// pixels and the bitmap itself goes to the screen, no copy made. A bitmap handed out is never
// written again: the slot takes a new one while anyone else still holds the last.

#include <atomic>
#include <cstdint>
#include <memory>

namespace gfx {
class Bitmap;
}

class FFVideoFrameData {
public:
    static constexpr int kAlignment = 64;

    FFVideoFrameData() = default;
    ~FFVideoFrameData();
    FFVideoFrameData(const FFVideoFrameData&) = delete;
    FFVideoFrameData& operator=(const FFVideoFrameData&) = delete;

    // Storage for one picture of `width` × `height` in the FFmpeg pixel format `pixelFormat`
    // (a packed one); kept when it already fits. False when it cannot be allocated.
    bool allocate(int width, int height, int pixelFormat);
    // A bitmap of `width` × `height` (opaque, in the screen's own 32-bit layout; FFmpeg's
    // AV_PIX_FMT_BGRA writes it) to convert into; the slot's last one when nobody else holds it.
    // False when it cannot be allocated.
    bool allocatePicture(int width, int height);
    // The bitmap converted into, once its writer has called markPictureWritten(); null for a slot
    // of bytes.
    const std::shared_ptr<gfx::Bitmap>& picture() const { return picture_; }
    void markPictureWritten();
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    // Bytes from one row to the next (at least width × bytes per pixel).
    int lineSize() const { return lineSize_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int pixelFormat() const { return pixelFormat_; }

    std::int64_t pts() const { return pts_.load(); }
    void setPts(std::int64_t microseconds) { pts_.store(microseconds); }

private:
    void release();

    std::uint8_t* data_ = nullptr; // av_malloc'ed, or the picture's pixels
    std::shared_ptr<gfx::Bitmap> picture_;
    int lineSize_ = 0;
    int width_ = 0, height_ = 0;
    int pixelFormat_ = -1;
    std::atomic<std::int64_t> pts_ = 0;
};
