#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFVideoFrameData.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

FFVideoFrameData::~FFVideoFrameData() {
    av_freep(&data_);
}

bool FFVideoFrameData::allocate(int width, int height, int pixelFormat) {
    if (data_ && width == width_ && height == height_ && pixelFormat == pixelFormat_) return true;
    av_freep(&data_);
    width_ = height_ = lineSize_ = 0;
    pixelFormat_ = -1;
    std::uint8_t* planes[4] = {};
    int lineSizes[4] = {};
    // av_image_alloc pads each row to the alignment and leaves slack after the last one.
    if (width <= 0 || height <= 0 ||
        av_image_alloc(planes, lineSizes, width, height, AVPixelFormat(pixelFormat), kAlignment) < 0)
        return false;
    data_ = planes[0];
    lineSize_ = lineSizes[0];
    width_ = width;
    height_ = height;
    pixelFormat_ = pixelFormat;
    return true;
}
