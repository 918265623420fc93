#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideoSoftware.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdio>

FFTrackVideoSoftware::~FFTrackVideoSoftware() {
    cleanup();
}

bool FFTrackVideoSoftware::setup() {
    if (!FFTrackVideo::setup()) return false;
    picturePts_ = videoDtsOffset_ = prevVideoDts_ = 0;
    avFrame_ = av_frame_alloc();
    return avFrame_ != nullptr;
}

void FFTrackVideoSoftware::cleanup() {
    sws_freeContext(imgConvertCtx_);
    imgConvertCtx_ = nullptr;
    av_frame_free(&avFrame_);
    FFTrackVideo::cleanup();
}

bool FFTrackVideoSoftware::decodeFrame() {
    if (!avFrame_ || !codec_) return false;
    if (pictureReady_) return convertPicture();

    for (;;) {
        int result = avcodec_receive_frame(codec_, avFrame_);
        if (result == 0) {
            stampPicture();
            pictureReady_ = 1;
            return true;
        }
        if (result == AVERROR_EOF) {
            drained_ = true;
            return false;
        }
        if (result != AVERROR(EAGAIN)) {
            std::fprintf(stderr, "Error decoding video: %d\n", result);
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
        if (result < 0) std::fprintf(stderr, "Error decoding video: %d\n", result);
        av_packet_free(&packet);
        // One packet is one unit of work; its picture, if any, is taken on the next call.
        return true;
    }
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

bool FFTrackVideoSoftware::convertPicture() {
    FFVideoFrameData* slot = videoBuffer_->tryGetWriteBuffer();
    if (!slot) return false;
    int width = int(videoDisplaySize_.width), height = int(videoDisplaySize_.height);
    std::size_t needed = std::size_t(width) * std::size_t(height) * 4;
    if (slot->data().size() < needed) slot->data().resize(needed);

    std::uint8_t* planes[4] = {};
    int lineSizes[4] = {};
    av_image_fill_arrays(planes, lineSizes, slot->data().data(), AVPixelFormat(pixelFormat_), width, height, 1);
    // The decoded picture's own size and format: a stream may change them on the way.
    imgConvertCtx_ = sws_getCachedContext(imgConvertCtx_, avFrame_->width, avFrame_->height,
                                          AVPixelFormat(avFrame_->format), width, height,
                                          AVPixelFormat(pixelFormat_), SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!imgConvertCtx_)
        std::fprintf(stderr, "Error: Failed to get swscale context\n");
    else
        sws_scale(imgConvertCtx_, avFrame_->data, avFrame_->linesize, 0, avFrame_->height, planes, lineSizes);
    slot->setPts(picturePts_);
    videoBuffer_->putWriteBuffer();
    pictureReady_ = 0;
    av_frame_unref(avFrame_);
    return true;
}
