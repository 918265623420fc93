#pragma once
// One playable item of the player: where the media is, its title and length, where the user
// stopped last time, which back end plays it and an object of the caller's (the vault item the
// entry was made from). A plain data object of the main thread.

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/URL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Subtitle;

// Which back end plays an item.
enum HXMediaSourceType : std::int32_t {
    HXMediaSourceTypeDefault = 0,   // the platform movie player
    HXMediaSourceTypePlatform = 1,  // the platform movie player
    HXMediaSourceTypeFFMpeg = 2,    // the FFmpeg movie player
    HXMediaSourceTypeStreaming = 3, // the streaming server, then the platform movie player
};

class HXMediaFile {
public:
    using Ptr = std::shared_ptr<HXMediaFile>;

    HXMediaFile(std::optional<fnd::URL> url, double lastPlaybackTime, std::shared_ptr<fnd::Object> userInfo,
                std::int32_t sourceType);

    static Ptr mediaWithURL(std::optional<fnd::URL> url);
    static Ptr mediaWithURL(std::optional<fnd::URL> url, double lastPlaybackTime);
    static Ptr mediaWithURL(std::optional<fnd::URL> url, double lastPlaybackTime,
                            std::shared_ptr<fnd::Object> userInfo, std::int32_t sourceType);

    const std::optional<fnd::URL>& url() const { return url_; }
    void setUrl(std::optional<fnd::URL> url) { url_ = std::move(url); }
    // The title set, else the last path component of the address.
    std::string title() const;
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    double lastPlaybackTime() const { return lastPlaybackTime_; }
    void setLastPlaybackTime(double seconds) { lastPlaybackTime_ = seconds; }
    const std::shared_ptr<fnd::Object>& userInfo() const { return userInfo_; }
    void setUserInfo(std::shared_ptr<fnd::Object> userInfo) { userInfo_ = std::move(userInfo); }
    std::int32_t sourceType() const { return sourceType_; }
    void setSourceType(std::int32_t type) { sourceType_ = type; }

    // Subtitles to show over the picture (a SubRip file the caller found for the item), or none.
    const std::shared_ptr<const Subtitle>& subtitle() const { return subtitle_; }
    void setSubtitle(std::shared_ptr<const Subtitle> subtitle) { subtitle_ = std::move(subtitle); }

    // The last playback time as a clock text ("01:15", "1:02:05").
    std::string lastPlaybackTimeString() const;

private:
    std::optional<fnd::URL> url_;
    std::optional<std::string> title_;
    double duration_ = 0;
    double lastPlaybackTime_ = 0;
    std::shared_ptr<fnd::Object> userInfo_;
    std::int32_t sourceType_ = HXMediaSourceTypeDefault;
    std::shared_ptr<const Subtitle> subtitle_;
};
