#pragma once
// A movie at an address, as the platform's URL asset: made at once, it reads nothing until a
// value is asked for. Stands in for the platform's asset reader over FFmpeg, so every container
// FFmpeg reads is an asset here. The one value an asset loads is its "duration"; its tracks and
// common metadata are read on the calling thread when first asked for, then kept.
//
// Precise duration and timing may be asked for; it changes nothing here, as the duration is always
// the container's own (exact for every indexed format).
//
// Thread-safe: values may be asked and loaded from any thread.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Media/Time.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

struct URLAssetOptions {
    bool preferPreciseDurationAndTiming = false;
};

inline constexpr const char* kMediaTypeVideo = "vide";
inline constexpr const char* kMediaTypeAudio = "soun";
inline constexpr const char* kMetadataCommonKeyMake = "make";

// One stream of the container, as the platform describes a track.
struct AssetTrack {
    std::string mediaType;  // kMediaTypeVideo, kMediaTypeAudio, or empty for anything else
    int trackID = 0;        // the container's stream index
    gfx::Size naturalSize;  // the stored picture's size (0 × 0 for sound)
    float estimatedDataRate = 0; // bits per second
    // Maps the stored picture to the shown one: the stream's display matrix (a turn of a phone's
    // camera lies here, not in the pictures); identity when it declares none.
    gfx::AffineTransform preferredTransform;
};

// A container tag under the key all formats share.
struct MetadataItem {
    std::string commonKey;
    std::string value;
};

class URLAsset : public std::enable_shared_from_this<URLAsset> {
public:
    using Options = URLAssetOptions;
    enum class KeyValueStatus { Unknown = 0, Loading = 1, Loaded = 2, Failed = 3, Cancelled = 4 };

    static std::shared_ptr<URLAsset> make(fnd::URL url, Options options = {});

    const fnd::URL& url() const { return url_; }
    bool prefersPreciseDurationAndTiming() const { return options_.preferPreciseDurationAndTiming; }
    // What FFmpeg opens: the path of a file address, else the address itself.
    std::string location() const;

    // "duration": Unknown until loaded, Loaded once read, Failed when the movie could not be read or
    // tells no duration. Every other key is Failed once loading was asked for, else Unknown.
    KeyValueStatus statusOfValueForKey(std::string_view key) const;
    // Loads the keys' values on a background queue, then calls `handler` there once.
    void loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler);

    // The duration, read on the calling thread when it was not loaded yet; invalid when the movie
    // cannot be read or tells none.
    Time duration();

    // The streams of `mediaType`, in the container's order; none when the movie cannot be read.
    std::vector<AssetTrack> tracksWithMediaType(std::string_view mediaType);
    // The container's tags that have a common key ("make": the camera's maker).
    std::vector<MetadataItem> commonMetadata();

private:
    URLAsset(fnd::URL url, Options options) : url_(std::move(url)), options_(options) {}
    void loadDuration();
    void loadTracks();

    const fnd::URL url_;
    const Options options_;
    mutable std::mutex lock_;
    KeyValueStatus durationStatus_ = KeyValueStatus::Unknown;
    bool otherKeysAsked_ = false;
    Time duration_;
    bool tracksLoaded_ = false;
    std::vector<AssetTrack> tracks_;
    std::vector<MetadataItem> commonMetadata_;
};

} // namespace av
