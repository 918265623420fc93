#include "Platform/Media/VideoDecoder.h"

#include "Platform/Media/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace av {

namespace {

// FFmpeg reports every damaged packet and every file it cannot place on standard error. Pictures
// are asked of whatever the user keeps in the vault, so keep only the fatal messages, unless
// somebody in the process already chose a level.
void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_FATAL);
    });
}

} // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path) {
    quietLibraryLog();
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder);
    if (avformat_open_input(&decoder->format_, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    if (avformat_find_stream_info(decoder->format_, nullptr) < 0) return nullptr;

    AVFormatContext* format = decoder->format_;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            decoder->streamIndex_ = int(i);
            break;
        }
    }
    if (decoder->streamIndex_ < 0) return nullptr;
    // The demuxer drops the packets of every other stream before they reach us.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != decoder->streamIndex_) format->streams[i]->discard = AVDISCARD_ALL;

    // Reaching a picture means decoding the whole run from the key frame before it; let the
    // decoder spread that over the cores.
    decoder->codec_ = openStreamDecoder(format->streams[decoder->streamIndex_], 0);
    if (!decoder->codec_) return nullptr;

    decoder->frame_ = av_frame_alloc();
    decoder->packet_ = av_packet_alloc();
    if (!decoder->frame_ || !decoder->packet_) return nullptr;
    return decoder;
}

std::optional<double> VideoDecoder::probeDuration(const std::string& path) {
    quietLibraryLog();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::optional<double> seconds;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE &&
        format->duration > 0)
        seconds = double(format->duration) / AV_TIME_BASE;
    avformat_close_input(&format);
    return seconds;
}

VideoDecoder::~VideoDecoder() {
    sws_freeContext(scaler_);
    av_freep(&rgb_[0]);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

double VideoDecoder::duration() const {
    if (format_->duration == AV_NOPTS_VALUE || format_->duration <= 0) return 0;
    return double(format_->duration) / AV_TIME_BASE;
}

int VideoDecoder::width() const {
    return format_->streams[streamIndex_]->codecpar->width;
}

int VideoDecoder::height() const {
    return format_->streams[streamIndex_]->codecpar->height;
}

int VideoDecoder::rotation() const {
    return streamRotation(format_->streams[streamIndex_]);
}

bool VideoDecoder::decodePictureAt(double seconds) {
    hasPicture_ = false;
    const AVStream* stream = format_->streams[streamIndex_];
    if (!(seconds > 0)) seconds = 0; // negative and NaN times ask for the start
    // The time in stream units, rounded to a whole unit; clamped so a wild request cannot overflow.
    double units = std::round(seconds * stream->time_base.den / stream->time_base.num);
    constexpr double kLimit = double(std::numeric_limits<std::int64_t>::max() / 4);
    std::int64_t target = std::int64_t(std::min(units, kLimit));
    if (stream->start_time != AV_NOPTS_VALUE) target += stream->start_time;

    seekTo(target);
    while (nextPicture()) {
        std::int64_t shown = frame_->best_effort_timestamp;
        if (shown == AV_NOPTS_VALUE) return hasPicture_ = true;
        std::int64_t length = pictureDuration();
        // The picture on screen at the target: the first one whose showing lasts past it.
        if (length > 0 ? shown + length > target : shown >= target) return hasPicture_ = true;
    }
    return false;
}

double VideoDecoder::pictureTime() const {
    if (!hasPicture_ || frame_->best_effort_timestamp == AV_NOPTS_VALUE) return 0;
    const AVStream* stream = format_->streams[streamIndex_];
    std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return double(frame_->best_effort_timestamp - start) * av_q2d(stream->time_base);
}

bool VideoDecoder::hasPicture() const {
    return hasPicture_;
}

void VideoDecoder::seekTo(std::int64_t timestamp) {
    // Any key frame at or before the target will do; from there we decode forward.
    int result = avformat_seek_file(format_, streamIndex_, std::numeric_limits<std::int64_t>::min(),
                                    timestamp, timestamp, AVSEEK_FLAG_FRAME);
    if (result < 0) {
        // No key frame at or before the target is known (an index that starts late, a stream
        // without one): the nearest one on either side is the best start left.
        avformat_seek_file(format_, streamIndex_, std::numeric_limits<std::int64_t>::min(), timestamp,
                           std::numeric_limits<std::int64_t>::max(), 0);
    }
    avcodec_flush_buffers(codec_);
    draining_ = false;
    packetsSinceSeek_ = 0;
    keyFrameSinceSeek_ = false;
}

bool VideoDecoder::nextPicture() {
    for (;;) {
        int result = avcodec_receive_frame(codec_, frame_);
        if (result == 0) return true;
        if (result != AVERROR(EAGAIN)) return false; // drained, or the decoder failed for good
        if (draining_) return false;

        // The decoder wants the next packet.
        if (av_read_frame(format_, packet_) < 0) {
            // The end of the file or a read error: pictures the decoder still holds back (reordered
            // ones) come out once it is told that nothing follows.
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index != streamIndex_) {
            av_packet_unref(packet_);
            continue;
        }
        ++packetsSinceSeek_;
        bool keyFrame = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
        if (!keyFrameSinceSeek_ && !keyFrame && packetsSinceSeek_ <= kKeyFrameSearchPackets) {
            std::fprintf(stderr, "VideoDecoder: keyframe not found, looking at next frame (%i) (%i)\n",
                         packet_->flags, AV_PKT_FLAG_KEY);
            av_packet_unref(packet_);
            continue;
        }
        if (keyFrame) keyFrameSinceSeek_ = true;
        result = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        if (result < 0) std::fprintf(stderr, "VideoDecoder: Error decoding\n");
    }
}

std::int64_t VideoDecoder::pictureDuration() const {
    if (frame_->pkt_duration > 0) return frame_->pkt_duration;
    const AVStream* stream = format_->streams[streamIndex_];
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 0;
    return av_rescale_q(1, av_inv_q(rate), stream->time_base);
}

std::shared_ptr<gfx::Bitmap> VideoDecoder::pictureBitmap(int width, int height, int scalerFlags) {
    if (!hasPicture_ || !gfx::acceptableSize(width, height)) return nullptr;
    if (frame_->width <= 0 || frame_->height <= 0 || frame_->format < 0) return nullptr;
    if (scalerFlags < 0) scalerFlags = SWS_FAST_BILINEAR;

    // Made again only when the picture's layout or the wanted size changes.
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, AVPixelFormat(frame_->format),
                                   width, height, AV_PIX_FMT_RGB24, scalerFlags, nullptr, nullptr, nullptr);
    if (!scaler_) return nullptr;
    if (width != rgbWidth_ || height != rgbHeight_) {
        av_freep(&rgb_[0]);
        rgbWidth_ = rgbHeight_ = 0;
        if (av_image_alloc(rgb_, rgbLineSize_, width, height, AV_PIX_FMT_RGB24, 32) < 0) return nullptr;
        rgbWidth_ = width;
        rgbHeight_ = height;
    }
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, rgb_, rgbLineSize_);
    return gfx::Bitmap::fromBytes(rgb_[0], width, height, std::size_t(rgbLineSize_[0]),
                                  gfx::BitmapLayout::RGB24);
}

} // namespace av
