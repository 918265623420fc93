#pragma once
// A frame as a capture output hands it on: the pixels and when they were taken.

#include "Platform/Media/PixelBuffer.h"

#include <memory>

namespace av {

class SampleBuffer {
public:
    SampleBuffer(std::shared_ptr<PixelBuffer> imageBuffer, double presentationTime)
        : imageBuffer_(std::move(imageBuffer)), presentationTime_(presentationTime) {}

    const std::shared_ptr<PixelBuffer>& imageBuffer() const { return imageBuffer_; }
    // Seconds on fnd::Clock.
    double presentationTime() const { return presentationTime_; }

private:
    std::shared_ptr<PixelBuffer> imageBuffer_;
    double presentationTime_ = 0;
};

} // namespace av
