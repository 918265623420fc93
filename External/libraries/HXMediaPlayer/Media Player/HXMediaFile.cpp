#include "External/libraries/HXMediaPlayer/Media Player/HXMediaFile.h"

#include "External/libraries/Core/TimeFormatter.h"
#include "Platform/Foundation/PathText.h"

HXMediaFile::HXMediaFile(std::optional<fnd::URL> url, double lastPlaybackTime,
                         std::shared_ptr<fnd::Object> userInfo, std::int32_t sourceType)
    : url_(std::move(url)), lastPlaybackTime_(lastPlaybackTime), userInfo_(std::move(userInfo)),
      sourceType_(sourceType) {}

HXMediaFile::Ptr HXMediaFile::mediaWithURL(std::optional<fnd::URL> url) {
    return mediaWithURL(std::move(url), 0);
}

HXMediaFile::Ptr HXMediaFile::mediaWithURL(std::optional<fnd::URL> url, double lastPlaybackTime) {
    return mediaWithURL(std::move(url), lastPlaybackTime, nullptr, HXMediaSourceTypeDefault);
}

HXMediaFile::Ptr HXMediaFile::mediaWithURL(std::optional<fnd::URL> url, double lastPlaybackTime,
                                           std::shared_ptr<fnd::Object> userInfo, std::int32_t sourceType) {
    return std::make_shared<HXMediaFile>(std::move(url), lastPlaybackTime, std::move(userInfo), sourceType);
}

std::string HXMediaFile::title() const {
    if (title_) return *title_;
    if (!url_) return {};
    // Of the whole address, as written: a remote address keeps its escapes.
    return fnd::text::lastPathComponent(url_->absoluteString());
}

std::string HXMediaFile::lastPlaybackTimeString() const {
    return TimeFormatter(lastPlaybackTime_).toString();
}
