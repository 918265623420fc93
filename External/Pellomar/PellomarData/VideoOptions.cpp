#include "External/Pellomar/PellomarData/VideoOptions.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/ScreenScale.h"
#include "External/libraries/MediaItems/File.h"

#include <cmath>

namespace {

struct Choice {
    fnd::Size maximum;
    double factor;
    std::int32_t cap;
};

Choice streamingChoice(bool tablet, bool wifi, std::int32_t level) {
    if (tablet && wifi) {
        switch (level) {
        case 4: return {ScreenScaledSize({1024, 768}), 0.9, 9000};
        case 5: return {{640, 480}, 0.85, 4096};
        case 1: return {{768, 576}, 0.85, 4096};
        case 2: return {{576, 288}, 0.45, 2048};
        default: return {{384, 288}, 0.25, 256};
        }
    }
    if (tablet) {
        switch (level) {
        case 4: return {{768, 576}, 0.6, 2048};
        case 1: return {{640, 480}, 0.5, 1024};
        case 5: return {{384, 288}, 0.4, 512};
        case 2: return {{384, 288}, 0.25, 256};
        default: return {{384, 288}, 0.25, 128};
        }
    }
    switch (level) {
    case 4: return {wifi ? ScreenScaledSize({480, 320}) : fnd::Size{480, 320}, 0.85, 4096};
    case 1: return {{480, 320}, 0.8, 4096};
    case 2: return {wifi ? fnd::Size{320, 213} : fnd::Size{320, 160}, 0.6, 2048};
    default: return {{240, 160}, 0.25, 256};
    }
}

Choice conversionChoice(bool tablet, std::int32_t level) {
    if (tablet) {
        switch (level) {
        case 3: return {ScreenScaledSize({1024, 768}), 0.9, 9000};
        case 0: return {{768, 576}, 0.65, 4096};
        case 1: return {{576, 288}, 0.45, 2048};
        case 2: return {{576, 288}, 0.25, 1024};
        default: return {{320, 240}, 1.0, 5000};
        }
    }
    switch (level) {
    case 0: return {ScreenScaledSize({480, 320}), 0.85, ScreenScaledInteger(500)};
    case 1: return {{320, 160}, 0.6, 2048};
    case 2: return {{240, 160}, 0.45, 512};
    default: return {{320, 240}, 1.0, 5000};
    }
}

} // namespace

void VideoOptions::setupForStreaming(const File& file, bool isWiFi) {
    if (conversionQuality_ == 0) conversionQuality_ = isWiFi ? 1 : 2;
    const Choice c = streamingChoice(DeviceType::isiPadUI(), isWiFi, conversionQuality_);
    apply(file.videoSize(), c.maximum, c.factor, c.cap);
}

void VideoOptions::setupForConversion(const File& file) {
    const Choice c = conversionChoice(DeviceType::isiPadUI(), conversionQuality_);
    apply(file.videoSize(), c.maximum, c.factor, c.cap);
}

void VideoOptions::setupForStreaming(bool isWiFi) {
    if (conversionQuality_ == 0) conversionQuality_ = isWiFi ? 1 : 2;
    const Choice c = streamingChoice(DeviceType::isiPadUI(), isWiFi, conversionQuality_);
    apply({0, 0}, c.maximum, c.factor, c.cap);
}

void VideoOptions::setupForConversion() {
    const Choice c = conversionChoice(DeviceType::isiPadUI(), conversionQuality_);
    apply({0, 0}, c.maximum, c.factor, c.cap);
}

void VideoOptions::apply(fnd::Size video, fnd::Size maximum, double factor, std::int32_t cap) {
    videoSize_ = {320, 240};
    videoSize_ = resizeVideoSize(video, maximum);
    bitrate_ = calculateBitRateForQuality(factor, videoSize_, cap);
}

fnd::Size VideoOptions::resizeVideoSize(fnd::Size video, fnd::Size maximum) {
    if (video.width == 0 || video.height == 0) return maximum;
    auto fit = [](double side, double limit) {
        auto n = static_cast<long>(std::lround(std::min(side, limit)));
        return double(n % 2 != 0 ? n + 1 : n);
    };
    const fnd::Size fitted{fit(video.width, maximum.width), fit(video.height, maximum.height)};
    if (fitted.width < 10 || fitted.height < 10) return maximum;
    return fitted;
}

std::int32_t VideoOptions::calculateBitRateForQuality(double factor, fnd::Size size, std::int32_t max) {
    if (size.width == 0 || size.height == 0) return max;
    const float pixels = float(size.width) * float(size.height);
    const auto rate = static_cast<std::int64_t>(std::llround(factor * (double(pixels) * 0.012345)));
    if (rate == 0) return max;
    return static_cast<std::int32_t>(std::min<std::int64_t>(rate, max));
}
