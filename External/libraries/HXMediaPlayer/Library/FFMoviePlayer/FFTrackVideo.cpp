#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideo.h"

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/GLMovieView.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Media/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>

namespace {
constexpr const char* kTrackVideoLog = "FFTrackVideo";
} // namespace

unsigned nextPowerOfTwo(unsigned v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

FFTrackVideo::FFTrackVideo(AVStream* stream, int index)
    : FFTrack(stream, index), videoBuffer_(std::make_unique<FFVideoFrameBuffer>(kRingSlots)) {}

FFTrackVideo::~FFTrackVideo() {
    cleanup();
}

GLMovieESRender* FFTrackVideo::renderer() const {
    return movieView_ ? movieView_->renderer() : nullptr;
}

std::optional<std::pair<int, int>> FFTrackVideo::pictureSizeShown() const {
    if (!movieView_) return std::nullopt;
    return movieView_->pictureSizeFor(videoDisplaySize_);
}

bool FFTrackVideo::setup() {
    if (!setupVideoCodec() || !setupMovieView()) return false;
    queueMaxSize_ = kQueueMaxSize;
    return true;
}

bool FFTrackVideo::setupVideoCodec() {
    if (!avcodec_find_decoder(stream_->codecpar->codec_id)) return false;
    // One thread: the decode thread is the player's only worker.
    codec_ = av::openStreamDecoder(stream_, 1);
    if (!codec_) {
        FND_LOG_WARNING(kTrackVideoLog, "could not open the video decoder: %d", int(stream_->codecpar->codec_id));
        return false;
    }
    return true;
}

bool FFTrackVideo::setupMovieView() {
    fnd::Size encoded = videoEncodedSize();
    // A stream that declares no picture size cannot be sized, scaled or given a texture.
    if (!(encoded.width > 0 && encoded.height > 0)) {
        FND_LOG_WARNING(kTrackVideoLog, "the stream declares no picture size");
        return false;
    }
    double aspect = encoded.width / encoded.height;
    double width = std::min(encoded.width, double(kMaxDisplayWidth));
    double height = std::max(1.0, std::round(width / aspect));
    videoDisplaySize_ = {width, height};
    FND_LOG_DEBUG(kTrackVideoLog, "pictures of %gx%g shown at %gx%g", encoded.width, encoded.height, width, height);
    if (auto* r = renderer())
        r->prepareTexture(nextPowerOfTwo(unsigned(width)), nextPowerOfTwo(unsigned(height)), unsigned(width),
                          unsigned(height));
    return true;
}

void FFTrackVideo::cleanup() {
    for (AVPacket* packet : videoPacketQueue_)
        av_packet_free(&packet);
    videoPacketQueue_.clear();
    videoPacketQueueSize_ = 0;
    if (videoBuffer_) videoBuffer_->reset();
    currentVideoBuffer_ = nullptr;
}

fnd::Size FFTrackVideo::videoEncodedSize() const {
    if (codec_ && codec_->width > 0 && codec_->height > 0)
        return {double(codec_->width), double(codec_->height)};
    return {double(stream_->codecpar->width), double(stream_->codecpar->height)};
}

float FFTrackVideo::videoAspect() const {
    fnd::Size size = videoEncodedSize();
    return size.height > 0 ? float(size.width / size.height) : 0.0f;
}

void FFTrackVideo::decodePacket(AVPacket* packet) {
    AVPacket* queued = av_packet_alloc();
    if (!queued) {
        av_packet_unref(packet);
        return;
    }
    av_packet_move_ref(queued, packet);
    videoPacketQueueSize_ += queued->size;
    videoPacketQueue_.push_back(queued);
}

void FFTrackVideo::clearDataQueue() {
    for (AVPacket* packet : videoPacketQueue_)
        av_packet_free(&packet);
    videoPacketQueue_.clear();
    videoPacketQueueSize_ = 0;
    videoBuffer_->reset();
    if (codec_) avcodec_flush_buffers(codec_);
    endOfStream_ = drainSent_ = drained_ = false;
}

bool FFTrackVideo::presentFrame(std::int64_t& pts) {
    currentVideoBuffer_ = videoBuffer_->tryGetReadBuffer();
    if (!currentVideoBuffer_) return false;
    pts = currentVideoBuffer_->pts();
    if (const auto& picture = currentVideoBuffer_->picture(); picture && movieView_) {
        // Converted at the size shown: the bitmap itself goes to the screen.
        movieView_->showPicture(picture);
        videoBuffer_->putReadBuffer();
        return true;
    }
    GLMovieESRender* r = renderer();
    if (r) r->renderFrameToTexture(*currentVideoBuffer_);
    videoBuffer_->putReadBuffer();
    if (r) r->render();
    return true;
}
