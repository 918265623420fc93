#include "Platform/Media/URLAsset.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Media/StreamDecoder.h"
#include "Platform/Media/VideoDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace av {

namespace {

float streamDataRate(const AVFormatContext* format, const AVStream* stream) {
    if (stream->codecpar->bit_rate > 0) return float(stream->codecpar->bit_rate);
    // A container that does not tell each stream's rate: the whole file's, the best there is.
    return format->bit_rate > 0 ? float(format->bit_rate) : 0.f;
}

} // namespace

std::shared_ptr<URLAsset> URLAsset::make(fnd::URL url, Options options) {
    return std::shared_ptr<URLAsset>(new URLAsset(std::move(url), options));
}

std::string URLAsset::location() const {
    return url_.isFileURL() ? url_.path() : url_.absoluteString();
}

URLAsset::KeyValueStatus URLAsset::statusOfValueForKey(std::string_view key) const {
    std::lock_guard guard(lock_);
    if (key == "duration") return durationStatus_;
    return otherKeysAsked_ ? KeyValueStatus::Failed : KeyValueStatus::Unknown;
}

void URLAsset::loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler) {
    bool wantsDuration = false;
    {
        std::lock_guard guard(lock_);
        for (const auto& key : keys) {
            if (key != "duration")
                otherKeysAsked_ = true;
            else if (durationStatus_ == KeyValueStatus::Unknown)
                durationStatus_ = KeyValueStatus::Loading, wantsDuration = true;
        }
    }
    fnd::DispatchQueue::global()->async(
        [self = shared_from_this(), wantsDuration, handler = std::move(handler)] {
            if (wantsDuration) self->loadDuration();
            if (handler) handler();
        });
}

Time URLAsset::duration() {
    {
        std::lock_guard guard(lock_);
        if (durationStatus_ == KeyValueStatus::Loaded || durationStatus_ == KeyValueStatus::Failed)
            return duration_;
    }
    loadDuration();
    std::lock_guard guard(lock_);
    return duration_;
}

void URLAsset::loadDuration() {
    // Two threads may both read the file; both find the same value.
    auto seconds = VideoDecoder::probeDuration(location());
    std::lock_guard guard(lock_);
    if (seconds) {
        duration_ = Time::makeWithSeconds(*seconds, 1'000'000);
        durationStatus_ = KeyValueStatus::Loaded;
    } else {
        duration_ = Time::invalid();
        durationStatus_ = KeyValueStatus::Failed;
    }
}

std::vector<AssetTrack> URLAsset::tracksWithMediaType(std::string_view mediaType) {
    loadTracks();
    std::lock_guard guard(lock_);
    std::vector<AssetTrack> found;
    for (const auto& track : tracks_)
        if (track.mediaType == mediaType) found.push_back(track);
    return found;
}

std::vector<MetadataItem> URLAsset::commonMetadata() {
    loadTracks();
    std::lock_guard guard(lock_);
    return commonMetadata_;
}

void URLAsset::loadTracks() {
    {
        std::lock_guard guard(lock_);
        if (tracksLoaded_) return;
    }
    std::vector<AssetTrack> tracks;
    std::vector<MetadataItem> metadata;
    AVFormatContext* format = nullptr;
    if (av::openInput(&format, location()) == 0) {
        if (avformat_find_stream_info(format, nullptr) >= 0) {
            for (unsigned i = 0; i < format->nb_streams; ++i) {
                const AVStream* stream = format->streams[i];
                AssetTrack track;
                track.trackID = int(i);
                const AVMediaType type = stream->codecpar->codec_type;
                // A cover picture is a stream to FFmpeg but no track of the movie.
                if (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                    track.mediaType = kMediaTypeVideo;
                    track.naturalSize = {double(stream->codecpar->width), double(stream->codecpar->height)};
                    track.preferredTransform = streamTransform(stream);
                } else if (type == AVMEDIA_TYPE_AUDIO) {
                    track.mediaType = kMediaTypeAudio;
                }
                track.estimatedDataRate = streamDataRate(format, stream);
                tracks.push_back(track);
            }
        }
        // FFmpeg names the maker's tag "make" in every container that has one (av_dict_get ignores case).
        if (const AVDictionaryEntry* make = av_dict_get(format->metadata, "make", nullptr, 0))
            metadata.push_back({kMetadataCommonKeyMake, make->value});
        avformat_close_input(&format);
    }
    std::lock_guard guard(lock_);
    if (tracksLoaded_) return; // another thread read the same file first
    tracks_ = std::move(tracks);
    commonMetadata_ = std::move(metadata);
    tracksLoaded_ = true;
}

} // namespace av
