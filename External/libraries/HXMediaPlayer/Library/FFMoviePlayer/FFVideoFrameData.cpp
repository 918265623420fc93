#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFVideoFrameData.h"

#include "Platform/Graphics/Bitmap.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

#include <atomic>

namespace {

// Pixels of a picture as the scaler wants them, their rows `lineSize` bytes apart; null when they
// cannot be allocated.
std::uint8_t* allocatePixels(int width, int height, int pixelFormat, int& lineSize) {
    std::uint8_t* planes[4] = {};
    int lineSizes[4] = {};
    // av_image_alloc pads each row to the alignment and leaves slack after the last one.
    if (width <= 0 || height <= 0 ||
        av_image_alloc(planes, lineSizes, width, height, AVPixelFormat(pixelFormat), FFVideoFrameData::kAlignment) < 0)
        return nullptr;
    lineSize = lineSizes[0];
    return planes[0];
}

} // namespace

FFVideoFrameData::~FFVideoFrameData() {
    release();
}

void FFVideoFrameData::release() {
    if (picture_)
        picture_.reset(); // the bitmap frees its pixels when its last holder lets go
    else
        av_freep(&data_);
    data_ = nullptr;
    width_ = height_ = lineSize_ = 0;
    pixelFormat_ = -1;
}

bool FFVideoFrameData::allocatePicture(int width, int height) {
    if (picture_ && width == width_ && height == height_ && picture_.use_count() == 1) {
        // Whoever showed it has let go: what they read of it happened before this write.
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }
    release();
    if (!gfx::acceptableSize(width, height)) return false;
    int lineSize = 0;
    std::uint8_t* pixels = allocatePixels(width, height, AV_PIX_FMT_BGRA, lineSize);
    if (!pixels) return false;
    // The scaler's BGRA is the screen's 32-bit pixel in memory order; its alpha byte is left out.
    picture_ = gfx::Bitmap::wrap(pixels, width, height, std::size_t(lineSize), gfx::BitmapLayout::RGBXLittle, av_free);
    if (!picture_) return false;
    data_ = pixels;
    lineSize_ = lineSize;
    width_ = width;
    height_ = height;
    pixelFormat_ = AV_PIX_FMT_BGRA;
    return true;
}

void FFVideoFrameData::markPictureWritten() {
    if (picture_) picture_->markDirty();
}

bool FFVideoFrameData::allocate(int width, int height, int pixelFormat) {
    if (data_ && !picture_ && width == width_ && height == height_ && pixelFormat == pixelFormat_) return true;
    release();
    data_ = allocatePixels(width, height, pixelFormat, lineSize_);
    if (!data_) return false;
    width_ = width;
    height_ = height;
    pixelFormat_ = pixelFormat;
    return true;
}
