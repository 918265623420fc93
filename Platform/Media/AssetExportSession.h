#pragma once
// Re-encodes an asset's first video track into a new movie file, as the platform's export session
// with custom video settings: H.264 (libx264) at a chosen size, average bit rate and profile, in
// MOV or MP4, with a display transform. Sound tracks are copied as they are, never re-encoded, so
// a reduced copy keeps its sound; a silent source gives a silent copy. Any other video track is
// left out.
//
// The export runs on a thread of its own and reports once, through the completion handler on that
// thread. A failed or cancelled export removes what it wrote, so its output address then holds
// nothing; an output that exists already is never overwritten (the export fails).
//
// Thread-safe: settings are made before the export starts; status, error and cancel may be used
// from any thread.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Media/URLAsset.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace av {

// Output file types, by FFmpeg's name of the container.
inline constexpr const char* kFileTypeMOV = "mov";
inline constexpr const char* kFileTypeMPEG4 = "mp4";
inline constexpr const char* kVideoCodecH264 = "avc1";
inline constexpr const char* kVideoProfileLevelH264High40 = "H264_High_4_0";
inline constexpr const char* kVideoProfileLevelH264Main31 = "H264_Main_3_1";
inline constexpr const char* kVideoProfileLevelH264Baseline30 = "H264_Baseline_3_0";

struct VideoCompressionProperties {
    std::int64_t averageBitRate = 0; // bits per second; 0 lets the encoder choose by quality
    std::string profileLevel = kVideoProfileLevelH264High40;
};

struct VideoSettings {
    std::string codec = kVideoCodecH264;
    int width = 0; // pixels of the stored picture; 0 keeps the source's
    int height = 0;
    VideoCompressionProperties compressionProperties;
};

class AssetExportSession : public std::enable_shared_from_this<AssetExportSession> {
public:
    enum class Status { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };

    static std::shared_ptr<AssetExportSession> make(std::shared_ptr<URLAsset> asset);

    const std::shared_ptr<URLAsset>& asset() const { return asset_; }
    const std::string& outputFileType() const { return outputFileType_; }
    void setOutputFileType(std::string type) { outputFileType_ = std::move(type); }
    const std::optional<fnd::URL>& outputURL() const { return outputURL_; }
    void setOutputURL(fnd::URL url) { outputURL_ = std::move(url); }
    const VideoSettings& videoSettings() const { return videoSettings_; }
    void setVideoSettings(VideoSettings settings) { videoSettings_ = std::move(settings); }
    // Written as the output track's display matrix (its translation follows the scaled size).
    const gfx::AffineTransform& videoTransform() const { return videoTransform_; }
    void setVideoTransform(gfx::AffineTransform transform) { videoTransform_ = transform; }
    // The movie's index goes before its media, so a reader over the network starts at once.
    bool shouldOptimizeForNetworkUse() const { return optimizeForNetworkUse_; }
    void setShouldOptimizeForNetworkUse(bool on) { optimizeForNetworkUse_ = on; }

    // Starts the export; `handler` is called once, on the export's thread, when it ends (Completed,
    // Failed or Cancelled). A second start does nothing.
    void exportAsynchronouslyWithCompletionHandler(std::function<void()> handler);
    // Stops a running export (it ends Cancelled) or one not started yet.
    void cancelExport();

    Status status() const { return status_; }
    // Why the export did not complete ("cancelled" after a cancel); empty otherwise.
    std::string error() const;

private:
    explicit AssetExportSession(std::shared_ptr<URLAsset> asset) : asset_(std::move(asset)) {}
    // Writes the output; false with the reason in error() on failure or cancel.
    bool run();
    void fail(std::string reason);

    const std::shared_ptr<URLAsset> asset_;
    std::string outputFileType_ = kFileTypeMOV;
    std::optional<fnd::URL> outputURL_;
    VideoSettings videoSettings_;
    gfx::AffineTransform videoTransform_;
    bool optimizeForNetworkUse_ = false;
    std::atomic<Status> status_{Status::Unknown};
    std::atomic<bool> started_{false};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex lock_;
    std::string error_;
};

} // namespace av
