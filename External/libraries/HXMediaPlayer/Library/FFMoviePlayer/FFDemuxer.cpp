#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFDemuxer.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Media/StreamDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

#include <algorithm>
#include <limits>
#include <mutex>

namespace {
constexpr const char* kDemuxerLog = "FFMoviePlayer";
} // namespace

FFDemuxer::~FFDemuxer() {
    close();
}

void FFDemuxer::close() {
    if (format_) avformat_close_input(&format_);
    videoIndex_ = audioIndex_ = -1;
    start_ = 0;
}

int FFDemuxer::interrupted(void* demuxer) {
    auto* self = static_cast<FFDemuxer*>(demuxer);
    return self->giveUp_ && self->giveUp_() ? 1 : 0;
}

bool FFDemuxer::open(const std::string& location, std::function<bool()> giveUp) {
    static std::once_flag networkOnce;
    std::call_once(networkOnce, [] { avformat_network_init(); });

    giveUp_ = std::move(giveUp);
    format_ = avformat_alloc_context();
    if (!format_) return false;
    format_->interrupt_callback.callback = &FFDemuxer::interrupted;
    format_->interrupt_callback.opaque = this;
    if (av::openInput(&format_, location) < 0) {
        FND_LOG_WARNING(kDemuxerLog, "failed to open input file: [%s]", location.c_str());
        format_ = nullptr; // freed by the failed open
        giveUp_ = nullptr;
        return false;
    }
    int result = avformat_find_stream_info(format_, nullptr);
    giveUp_ = nullptr;
    if (result < 0) {
        FND_LOG_WARNING(kDemuxerLog, "could not find stream info: %d", result);
        return false;
    }
    videoIndex_ = audioIndex_ = -1;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        AVStream* stream = format_->streams[i];
        stream->discard = AVDISCARD_ALL;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audioIndex_ = int(i);
            stream->discard = AVDISCARD_NONE;
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                   !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoIndex_ = int(i);
            stream->discard = AVDISCARD_NONE;
        }
    }
    // The player shows pictures: a movie without a stream of video cannot play.
    if (videoIndex_ < 0) {
        FND_LOG_WARNING(kDemuxerLog, "no video stream in %s", location.c_str());
        return false;
    }
    format_->streams[videoIndex_]->discard = AVDISCARD_DEFAULT;
    if (audioIndex_ >= 0) format_->streams[audioIndex_]->discard = AVDISCARD_DEFAULT;
    // A start before zero is the encoder's priming of the sound, not a stretch of the movie.
    start_ = std::max<std::int64_t>(av::mediaStart(format_), 0);
    return true;
}

AVStream* FFDemuxer::videoStream() const {
    return format_ && videoIndex_ >= 0 ? format_->streams[videoIndex_] : nullptr;
}

AVStream* FFDemuxer::audioStream() const {
    return format_ && audioIndex_ >= 0 ? format_->streams[audioIndex_] : nullptr;
}

void FFDemuxer::dropAudio() {
    if (audioIndex_ < 0) return;
    format_->streams[audioIndex_]->discard = AVDISCARD_ALL;
    audioIndex_ = -1;
}

double FFDemuxer::duration() const {
    if (!format_) return 0.0;
    const std::int64_t length = av::mediaLength(format_);
    return length != AV_NOPTS_VALUE && length > 0 ? double(length) / AV_TIME_BASE : 0.0;
}

void FFDemuxer::fromStart(AVPacket* packet) const {
    if (start_ == 0) return;
    const std::int64_t shift = av_rescale_q(start_, AV_TIME_BASE_Q, format_->streams[packet->stream_index]->time_base);
    if (packet->pts != AV_NOPTS_VALUE) packet->pts -= shift;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts -= shift;
}

FFDemuxer::Read FFDemuxer::read(AVPacket* packet) {
    for (;;) {
        int result = av_read_frame(format_, packet);
        if (result != 0) {
            // A network stream that has nothing yet is not at its end.
            if (result == AVERROR(EAGAIN) && format_->pb && format_->pb->error == AVERROR(EAGAIN)) {
                format_->pb->eof_reached = 0;
                format_->pb->error = 0;
                return Read::Pending;
            }
            return Read::Ended;
        }
        if (format_->pb && format_->pb->eof_reached && format_->pb->error == AVERROR(EAGAIN)) {
            format_->pb->eof_reached = 0;
            format_->pb->error = 0;
        }
        if (packet->stream_index == videoIndex_) {
            fromStart(packet);
            return Read::Packet;
        }
        if (packet->stream_index == audioIndex_) {
            fromStart(packet);
            if (packet->dts == AV_NOPTS_VALUE || packet->dts < 0) packet->dts = 0;
            packet->dts = std::max(packet->dts, lastAudioDts_);
            lastAudioDts_ = packet->dts;
            return Read::Packet;
        }
        av_packet_unref(packet);
    }
}

bool FFDemuxer::seek(std::int64_t microseconds) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    AVStream* video = videoStream();
    if (!video) return false;
    std::int64_t target = av_rescale_q(microseconds + start_, AV_TIME_BASE_Q, video->time_base);
    lastAudioDts_ = 0;
    // At or before the target on the stream of video, so the picture at the target can be decoded;
    // a container that has no key frame there seeks to the nearest one, or at least to the start.
    if (avformat_seek_file(format_, videoIndex_, kMin, target, target, 0) >= 0) return true;
    if (avformat_seek_file(format_, videoIndex_, kMin, target, kMax, 0) >= 0) return true;
    std::int64_t start = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
    if (avformat_seek_file(format_, videoIndex_, kMin, start, kMax, AVSEEK_FLAG_BACKWARD) >= 0) return true;
    FND_LOG_WARNING(kDemuxerLog, "error while seeking to position %f", double(microseconds) / 1e6);
    return false;
}
