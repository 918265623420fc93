#pragma once
// The frame size and bitrate the client asks a streaming server for when it streams or converts a
// video, from the quality level of the settings, the interface (tablet or phone layout), the
// network (for streaming) and the video's own size.
//
// Streaming levels: 0 automatic (1 on Wi-Fi, 2 otherwise), 4 HD, 1 high, 2 SD or medium, 5 SD
// (tablet layout), 3 low. Conversion levels: 3 HD, 0 large, 1 medium, 2 small. A plain value;
// usable on any thread.

#include "Platform/Foundation/Geometry.h"

#include <cstdint>

class File;

class VideoOptions {
public:
    explicit VideoOptions(std::int32_t quality) : conversionQuality_(quality) {}

    void setupForStreaming(const File& file, bool isWiFi);
    void setupForConversion(const File& file);
    // The same for no video in particular (what a level means, as the settings show it): the
    // level's maximum size and its bitrate.
    void setupForStreaming(bool isWiFi);
    void setupForConversion();

    // The video's size cut to the maximum, each side on its own and made even; the maximum itself
    // for a video of unknown size or one that ends up under 10 pixels on a side.
    static fnd::Size resizeVideoSize(fnd::Size video, fnd::Size maximum);
    // factor x pixels x 0.012345, rounded, at most `max`; the cap itself for an empty size or a
    // product that rounds to 0.
    static std::int32_t calculateBitRateForQuality(double factor, fnd::Size size, std::int32_t max);

    std::int32_t conversionQuality() const { return conversionQuality_; }
    fnd::Size videoSize() const { return videoSize_; }
    std::int32_t bitrate() const { return bitrate_; }

private:
    void apply(fnd::Size video, fnd::Size maximum, double factor, std::int32_t cap);

    std::int32_t conversionQuality_ = 0;
    fnd::Size videoSize_{320, 240};
    std::int32_t bitrate_ = 0;
};
