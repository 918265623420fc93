#include "Platform/Media/VideoDecoder.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <string_view>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace av {

namespace {

constexpr const char* kLog = "VideoDecoder";

// The clockwise turn in degrees as the orientation of a picture stored that way.
gfx::Image::Orientation orientationForRotation(int degrees) {
    switch (degrees) {
    case 90:
        return gfx::Image::Orientation::Right;
    case 180:
        return gfx::Image::Orientation::Down;
    case 270:
        return gfx::Image::Orientation::Left;
    default:
        return gfx::Image::Orientation::Up;
    }
}

} // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path) {
    quietLibraryLog();
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder);
    if (av::openInput(&decoder->format_, path) < 0) return nullptr;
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

    // The decoder itself waits for the first picture; here only its presence is checked.
    if (!avcodec_find_decoder(format->streams[decoder->streamIndex_]->codecpar->codec_id)) return nullptr;

    decoder->frame_ = av_frame_alloc();
    decoder->pending_ = av_frame_alloc();
    decoder->packet_ = av_packet_alloc();
    if (!decoder->frame_ || !decoder->pending_ || !decoder->packet_) return nullptr;
    return decoder;
}

bool VideoDecoder::isPictureFormat() const {
    const std::string_view name = format_->iformat->name;
    // FFmpeg reads single pictures through its "image2" reader and the "<format>_pipe" ones.
    return name == "image2" || name == "image2pipe" || name.ends_with("_pipe") || name == "gif" || name == "apng";
}

bool VideoDecoder::openCodec() {
    if (!codecTried_) {
        codecTried_ = true;
        // Reaching a picture means decoding the whole run from the key frame before it; let the
        // decoder spread that over the cores.
        codec_ = openStreamDecoder(format_->streams[streamIndex_], 0);
        if (!codec_) FND_LOG_WARNING(kLog, "no decoder could be opened for %s", format_->url);
    }
    return codec_ != nullptr;
}

std::optional<double> VideoDecoder::probeDuration(const std::string& path) {
    quietLibraryLog();
    AVFormatContext* format = nullptr;
    if (av::openInput(&format, path) < 0) return std::nullopt;
    std::optional<double> seconds;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        std::int64_t length = av::mediaLength(format);
        if (length != AV_NOPTS_VALUE) seconds = double(length) / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    return seconds;
}

VideoDecoder::~VideoDecoder() {
    sws_freeContext(scaler_);
    av_freep(&rgb_[0]);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    av_frame_free(&pending_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

double VideoDecoder::duration() const {
    std::int64_t length = av::mediaLength(format_);
    return length == AV_NOPTS_VALUE ? 0 : double(length) / AV_TIME_BASE;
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

bool VideoDecoder::decodePictureAt(double seconds, AtTheEnd atTheEnd) {
    hasPicture_ = false;
    if (!openCodec()) return false;
    const AVStream* stream = format_->streams[streamIndex_];
    if (!(seconds > 0)) seconds = 0; // negative and NaN times ask for the start
    // The time in stream units, rounded to a whole unit; clamped so a wild request cannot overflow.
    double units = std::round(seconds * stream->time_base.den / stream->time_base.num);
    constexpr double kLimit = double(std::numeric_limits<std::int64_t>::max() / 4);
    std::int64_t target = std::int64_t(std::min(units, kLimit));
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    target += start;
    // A time past the video's end shows nothing; finding that out by decoding on from the last key
    // frame would cost a whole run of pictures. Only a length the container states is trusted.
    if (atTheEnd == AtTheEnd::Nothing && stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
        format_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE && target >= start + stream->duration)
        return false;

    seekTo(target);
    if (decodeForwardTo(target, atTheEnd)) return true;
    // Containers whose seeks search their time stamps (MPEG streams) can land just past the key
    // frame, so the end comes before a complete picture: try once from a little earlier.
    if (pictureSinceSeek_ || target <= start) return false;
    const std::int64_t retreat = av_rescale_q(kRetreatSeconds, AVRational{1, 1}, stream->time_base);
    seekTo(std::max(start, target - retreat));
    return decodeForwardTo(target, atTheEnd);
}

bool VideoDecoder::decodeForwardTo(std::int64_t target, AtTheEnd atTheEnd) {
    while (nextPicture()) {
        std::int64_t shown = frame_->best_effort_timestamp;
        if (shown == AV_NOPTS_VALUE) return hasPicture_ = true;
        std::int64_t length = pictureDuration();
        // The picture on screen at the target: the first one whose showing lasts past it.
        if (length > 0 ? shown + length > target : shown >= target) return hasPicture_ = true;
    }
    // The end came first: the last picture stays on screen from its time on.
    return hasPicture_ = atTheEnd == AtTheEnd::LastPicture && pictureSinceSeek_;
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
    av_frame_unref(frame_);
    pictureSinceSeek_ = false;
    draining_ = false;
    packetsSinceSeek_ = 0;
    keyFrameSinceSeek_ = false;
}

bool VideoDecoder::nextPicture() {
    for (;;) {
        // Received aside, so a failed receive leaves the last picture in frame_.
        int result = avcodec_receive_frame(codec_, pending_);
        if (result == 0) {
            av_frame_unref(frame_);
            av_frame_move_ref(frame_, pending_);
            return pictureSinceSeek_ = true;
        }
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
            FND_LOG_DEBUG(kLog, "keyframe not found, looking at next frame (%i) (%i)", packet_->flags,
                          AV_PKT_FLAG_KEY);
            av_packet_unref(packet_);
            continue;
        }
        if (keyFrame) keyFrameSinceSeek_ = true;
        result = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        if (result < 0) FND_LOG_DEBUG(kLog, "Error decoding");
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
        if (av_image_alloc(rgb_, rgbLineSize_, width, height, AV_PIX_FMT_RGB24, 64) < 0) return nullptr;
        rgbWidth_ = width;
        rgbHeight_ = height;
    }
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, rgb_, rgbLineSize_);
    return gfx::Bitmap::fromBytes(rgb_[0], width, height, std::size_t(rgbLineSize_[0]),
                                  gfx::BitmapLayout::RGB24);
}

std::shared_ptr<gfx::Bitmap> VideoDecoder::uprightPictureBitmap(int width, int height, int scalerFlags) {
    const int turn = rotation();
    const bool swaps = turn == 90 || turn == 270;
    auto stored = pictureBitmap(swaps ? height : width, swaps ? width : height, scalerFlags);
    if (!stored || turn == 0) return stored;
    return gfx::uprightBitmap(*stored, orientationForRotation(turn));
}

} // namespace av
