#pragma once
// Still pictures of an asset at given times, as the platform's asset image generator: one at a time
// on the caller's thread, or a list of times on the generator's own queue with one callback per
// time, cancellable. Stands in for the platform's generator over the same FFmpeg decoding as the
// media player's frame extractor.
//
// The picture given for a time is the one shown at that time (the platform's generator with zero
// tolerance); the actual time is when that picture starts. Pictures are RGB without alpha.
//
// Thread-safe: settings, single pictures, batches and cancelling may come from any thread; the
// generator decodes one picture at a time.

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Media/Time.h"
#include "Platform/Media/URLAsset.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fnd {
class DispatchQueue;
}

namespace av {

class VideoDecoder;

class AssetImageGenerator : public std::enable_shared_from_this<AssetImageGenerator> {
public:
    enum class Result { Succeeded = 0, Failed = 1, Cancelled = 2 };
    using Picture = std::shared_ptr<const gfx::Bitmap>;
    // Called once per requested time, in the order of the list, on the generator's queue: the
    // requested time, the picture (null unless Succeeded), the actual time and an error text.
    using CompletionHandler = std::function<void(Time requested, Picture picture, Time actual, Result result,
                                                 const std::string& error)>;

    static std::shared_ptr<AssetImageGenerator> make(std::shared_ptr<URLAsset> asset);
    ~AssetImageGenerator();

    const std::shared_ptr<URLAsset>& asset() const { return asset_; }

    // Turn pictures upright by the video's rotation (display matrix or "rotate" tag). Off at first.
    bool appliesPreferredTrackTransform() const { return appliesPreferredTrackTransform_; }
    void setAppliesPreferredTrackTransform(bool applies) { appliesPreferredTrackTransform_ = applies; }
    // The largest picture given (after turning): larger ones are scaled down to fit, keeping their
    // aspect; a side of 0 does not bound. Zero at first: the video's own size.
    fnd::Size maximumSize() const;
    void setMaximumSize(fnd::Size size);

    // The picture shown at `requested`; null, with an error text, when the asset has no video, the
    // time is invalid or past the end, or no picture can be decoded there.
    Picture copyCGImageAtTime(Time requested, Time* actualTime = nullptr, std::string* error = nullptr);

    // Takes the pictures for `times` in order on the generator's queue and calls `handler` for each.
    // Requests not yet served when cancelAllCGImageGeneration() is called are answered Cancelled.
    void generateCGImagesAsynchronouslyForTimes(std::vector<Time> times, CompletionHandler handler);
    void cancelAllCGImageGeneration();

private:
    explicit AssetImageGenerator(std::shared_ptr<URLAsset> asset);

    const std::shared_ptr<URLAsset> asset_;
    std::atomic<bool> appliesPreferredTrackTransform_{false};
    mutable std::mutex settingsLock_;
    fnd::Size maximumSize_;

    std::mutex decodeLock_; // one picture at a time; guards the decoder
    std::unique_ptr<VideoDecoder> decoder_;
    bool openTried_ = false;

    // Each cancel starts a new generation; batch requests of an older one answer Cancelled.
    std::atomic<std::uint64_t> generation_{0};
    std::shared_ptr<fnd::DispatchQueue> queue_;
    std::mutex queueLock_;
};

} // namespace av
