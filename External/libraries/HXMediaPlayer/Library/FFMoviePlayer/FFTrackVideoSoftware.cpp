#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideoSoftware.h"

#include "Platform/Foundation/Log.h"

#include <tuple>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {
constexpr const char* kTrackVideoSoftwareLog = "FFTrackVideo";
} // namespace

FFTrackVideoSoftware::~FFTrackVideoSoftware() {
    cleanup();
}

bool FFTrackVideoSoftware::setup() {
    if (!FFTrackVideo::setup()) return false;
    picturePts_ = videoDtsOffset_ = prevVideoDts_ = 0;
    avFrame_ = av_frame_alloc();
    heldFrame_ = av_frame_alloc();
    return avFrame_ && heldFrame_;
}

void FFTrackVideoSoftware::cleanup() {
    sws_freeContext(imgConvertCtx_);
    imgConvertCtx_ = nullptr;
    sws_freeContext(scaleCtx_);
    scaleCtx_ = nullptr;
    av_frame_free(&scaledFrame_);
    av_frame_free(&avFrame_);
    av_frame_free(&heldFrame_);
    holding_ = false;
    skipTarget_.reset();
    FFTrackVideo::cleanup();
}

void FFTrackVideoSoftware::clearDataQueue() {
    FFTrackVideo::clearDataQueue();
    if (avFrame_) av_frame_unref(avFrame_);
    if (heldFrame_) av_frame_unref(heldFrame_);
    pictureReady_ = 0;
    holding_ = false;
    skipTarget_.reset();
    picturePts_ = videoDtsOffset_ = prevVideoDts_ = 0;
}

bool FFTrackVideoSoftware::decodeFrame() {
    if (!avFrame_ || !codec_) return false;
    // The last skipped picture goes first, ahead of the late one that ended the skipping.
    if (holding_ && !skipTarget_) {
        if (!convertPicture(heldFrame_, heldPts_)) return false;
        holding_ = false;
        return true;
    }
    if (pictureReady_) {
        if (!convertPicture(avFrame_, picturePts_)) return false;
        pictureReady_ = 0;
        return true;
    }

    for (;;) {
        int result = avcodec_receive_frame(codec_, avFrame_);
        if (result == 0) {
            stampPicture();
            if (skipTarget_ && !skipPicture()) return true;
            pictureReady_ = 1;
            return true;
        }
        if (result == AVERROR_EOF) {
            drained_ = true;
            // The movie ends before the target: its last picture is the one at the target.
            skipTarget_.reset();
            return holding_;
        }
        if (result != AVERROR(EAGAIN)) {
            FND_LOG_WARNING(kTrackVideoSoftwareLog, "error decoding video: %d", result);
            return false;
        }
        // The decoder wants input.
        if (videoPacketQueue_.empty()) {
            if (!endOfStream_ || drainSent_) return false;
            // Nothing more comes: the pictures it holds back (reordered ones) come out now.
            drainSent_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        AVPacket* packet = videoPacketQueue_.front();
        videoPacketQueue_.pop_front();
        videoPacketQueueSize_ -= packet->size;
        result = avcodec_send_packet(codec_, packet);
        if (result < 0) FND_LOG_WARNING(kTrackVideoSoftwareLog, "error decoding video: %d", result);
        av_packet_free(&packet);
        // One packet is one unit of work; its picture, if any, is taken on the next call.
        return true;
    }
}

bool FFTrackVideoSoftware::skipPicture() {
    if (picturePts_ <= *skipTarget_) {
        av_frame_unref(heldFrame_);
        av_frame_move_ref(heldFrame_, avFrame_);
        heldPts_ = picturePts_;
        holding_ = true;
        return false;
    }
    skipTarget_.reset();
    return true;
}

void FFTrackVideoSoftware::stampPicture() {
    // The picture's presentation time, else the time of the packet that gave it, else 0.
    std::int64_t t = avFrame_->best_effort_timestamp;
    if (t == AV_NOPTS_VALUE) t = avFrame_->pkt_dts;
    if (t == AV_NOPTS_VALUE) t = 0;
    if (t < 0) t = 0;
    if (prevVideoDts_ > t) videoDtsOffset_ += prevVideoDts_ - t;
    prevVideoDts_ = t;
    t += videoDtsOffset_;
    picturePts_ = std::int64_t(double(t) * av_q2d(stream_->time_base) * 1'000'000.0);
}

bool FFTrackVideoSoftware::scalesThroughPlanes(const AVFrame& frame, int width, int height) {
    const auto format = AVPixelFormat(frame.format);
    return (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) &&
           (frame.width != width || frame.height != height) && width > 1 && height > 1;
}

bool FFTrackVideoSoftware::scaledFrame(const AVFrame& frame, int width, int height) {
    if (scaledFrame_ && scaledFrame_->width == width && scaledFrame_->height == height &&
        scaledFrame_->format == frame.format)
        return true;
    av_frame_free(&scaledFrame_);
    scaledFrame_ = av_frame_alloc();
    if (!scaledFrame_) return false;
    scaledFrame_->width = width;
    scaledFrame_->height = height;
    scaledFrame_->format = frame.format;
    // The colour description goes along: the conversion after the scale reads its range.
    scaledFrame_->color_range = frame.color_range;
    scaledFrame_->colorspace = frame.colorspace;
    if (av_frame_get_buffer(scaledFrame_, 0) < 0) {
        av_frame_free(&scaledFrame_);
        return false;
    }
    return true;
}

bool FFTrackVideoSoftware::convertPicture(AVFrame* frame, std::int64_t pts) {
    FFVideoFrameData* slot = videoBuffer_->tryGetWriteBuffer();
    if (!slot) return false;
    // Straight into a bitmap at the size the view shows it, or into bytes the GL renderer uploads.
    const auto shown = pictureSizeShown();
    int width = int(videoDisplaySize_.width), height = int(videoDisplaySize_.height);
    int format = pixelFormat_;
    if (shown) {
        std::tie(width, height) = *shown;
        format = AV_PIX_FMT_BGRA;
    }
    if (!(shown ? slot->allocatePicture(width, height) : slot->allocate(width, height, format))) {
        FND_LOG_ERROR(kTrackVideoSoftwareLog, "no memory for a %dx%d picture", width, height);
        videoBuffer_->cancelWriteBuffer();
        av_frame_unref(frame);
        return true;
    }
    std::uint8_t* planes[4] = {slot->data()};
    int lineSizes[4] = {slot->lineSize()};
    // A 4:2:0 picture shown at another size is scaled in its own format first, then converted at
    // the size shown: the scaler's one-pass conversion while scaling runs its colour conversion in
    // plain code over every output pixel, where the unscaled conversion has vector code (1,920 x
    // 1,080 to 1,536 x 864 pixels: about a quarter less time in all).
    AVFrame* source = frame;
    if (shown && scalesThroughPlanes(*frame, width, height)) {
        scaleCtx_ = sws_getCachedContext(scaleCtx_, frame->width, frame->height, AVPixelFormat(frame->format), width,
                                         height, AVPixelFormat(frame->format), SWS_FAST_BILINEAR, nullptr, nullptr,
                                         nullptr);
        if (scaleCtx_ && scaledFrame(*frame, width, height) &&
            sws_scale(scaleCtx_, frame->data, frame->linesize, 0, frame->height, scaledFrame_->data,
                      scaledFrame_->linesize) == height)
            source = scaledFrame_;
    }
    // The picture's own size and format: a stream may change them on the way.
    imgConvertCtx_ = sws_getCachedContext(imgConvertCtx_, source->width, source->height, AVPixelFormat(source->format),
                                          width, height, AVPixelFormat(format), SWS_FAST_BILINEAR, nullptr, nullptr,
                                          nullptr);
    if (!imgConvertCtx_)
        FND_LOG_ERROR(kTrackVideoSoftwareLog, "failed to get a scaler");
    else
        sws_scale(imgConvertCtx_, source->data, source->linesize, 0, source->height, planes, lineSizes);
    slot->markPictureWritten();
    slot->setPts(pts);
    videoBuffer_->putWriteBuffer();
    av_frame_unref(frame);
    return true;
}
