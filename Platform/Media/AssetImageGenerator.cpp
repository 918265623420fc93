#include "Platform/Media/AssetImageGenerator.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/VideoDecoder.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace av {

std::shared_ptr<AssetImageGenerator> AssetImageGenerator::make(std::shared_ptr<URLAsset> asset) {
    if (!asset) return nullptr;
    return std::shared_ptr<AssetImageGenerator>(new AssetImageGenerator(std::move(asset)));
}

AssetImageGenerator::AssetImageGenerator(std::shared_ptr<URLAsset> asset) : asset_(std::move(asset)) {}
AssetImageGenerator::~AssetImageGenerator() = default;

fnd::Size AssetImageGenerator::maximumSize() const {
    std::lock_guard guard(settingsLock_);
    return maximumSize_;
}

void AssetImageGenerator::setMaximumSize(fnd::Size size) {
    std::lock_guard guard(settingsLock_);
    maximumSize_ = size;
}

AssetImageGenerator::Picture AssetImageGenerator::copyCGImageAtTime(Time requested, Time* actualTime,
                                                                    std::string* error) {
    auto fail = [&](const char* text) -> Picture {
        if (actualTime) *actualTime = Time::invalid();
        if (error) *error = text;
        return nullptr;
    };
    if (!requested.isValid()) return fail("The requested time is not valid");

    std::lock_guard guard(decodeLock_);
    if (!openTried_) {
        openTried_ = true;
        decoder_ = VideoDecoder::open(asset_->location());
    }
    if (!decoder_) return fail("The asset has no video that can be decoded");
    if (!decoder_->decodePictureAt(requested.seconds()))
        return fail("No picture is shown at the requested time");

    // The upright size, bounded.
    const int rotation = appliesPreferredTrackTransform_ ? decoder_->rotation() : 0;
    const bool swaps = rotation == 90 || rotation == 270;
    double width = decoder_->width(), height = decoder_->height();
    if (width <= 0 || height <= 0) return fail("The video tells no picture size");
    if (swaps) std::swap(width, height);
    fnd::Size bound = maximumSize();
    double scale = 1;
    if (bound.width > 0) scale = std::min(scale, bound.width / width);
    if (bound.height > 0) scale = std::min(scale, bound.height / height);
    int uprightWidth = std::max(1, int(std::lround(width * scale)));
    int uprightHeight = std::max(1, int(std::lround(height * scale)));
    auto picture = rotation ? decoder_->uprightPictureBitmap(uprightWidth, uprightHeight, SWS_BILINEAR)
                            : decoder_->pictureBitmap(uprightWidth, uprightHeight, SWS_BILINEAR);
    if (!picture) return fail("The picture could not be converted");
    if (actualTime) *actualTime = Time::makeWithSeconds(decoder_->pictureTime(), requested.timescale);
    if (error) error->clear();
    return picture;
}

void AssetImageGenerator::generateCGImagesAsynchronouslyForTimes(std::vector<Time> times,
                                                                 CompletionHandler handler) {
    std::shared_ptr<fnd::DispatchQueue> queue;
    {
        std::lock_guard guard(queueLock_);
        if (!queue_) queue_ = fnd::DispatchQueue::serial("av.AssetImageGenerator");
        queue = queue_;
    }
    const std::uint64_t generation = generation_.load();
    // The work holds the generator, so a caller may let go of it while pictures are on their way.
    queue->async(
        [self = shared_from_this(), times = std::move(times), handler = std::move(handler), generation] {
            for (const Time& requested : times) {
                if (self->generation_.load() != generation) {
                    if (handler) handler(requested, nullptr, Time::invalid(), Result::Cancelled, "Cancelled");
                    continue;
                }
                Time actual;
                std::string error;
                Picture picture = self->copyCGImageAtTime(requested, &actual, &error);
                if (!handler) continue;
                if (picture)
                    handler(requested, std::move(picture), actual, Result::Succeeded, {});
                else
                    handler(requested, nullptr, actual, Result::Failed, error);
            }
        });
}

void AssetImageGenerator::cancelAllCGImageGeneration() {
    ++generation_;
}

} // namespace av
