#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackAudioSoftware2.h"

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFAudioUnitManager.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace {
constexpr const char* kTrackAudioSoftware2Log = "FFTrackAudio";
} // namespace

FFTrackAudioSoftware2::~FFTrackAudioSoftware2() {
    cleanup();
}

bool FFTrackAudioSoftware2::setup() {
    if (!FFTrackAudio::setup()) return false;
    auto& output = FFAudioUnitManager::audioManager();
    // Without an output (no sound device) nothing would ever take the sound, and a clock that
    // follows it would hold the pictures for good: the movie plays without sound instead.
    if (!output.activateAudioSession()) {
        FND_LOG_INFO(kTrackAudioSoftware2Log, "no sound output");
        return false;
    }
    outputChannels_ = output.numOutputChannels();
    outputRate_ = output.samplingRate();

    int codecChannels = codec_->ch_layout.nb_channels;
    bool needsResampler = codec_->sample_fmt != AV_SAMPLE_FMT_S16 ||
                          codec_->sample_rate != int(outputRate_) || codecChannels != int(outputChannels_);
    if (needsResampler) {
        AVChannelLayout outLayout{}, inLayout{};
        av_channel_layout_default(&outLayout, int(outputChannels_));
        if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, codecChannels);
        else
            av_channel_layout_copy(&inLayout, &codec_->ch_layout);
        int result = swr_alloc_set_opts2(&swrContext_, &outLayout, AV_SAMPLE_FMT_S16, int(outputRate_),
                                         &inLayout, codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        av_channel_layout_uninit(&inLayout);
        if (result < 0 || !swrContext_ || swr_init(swrContext_) < 0) {
            swr_free(&swrContext_);
            FND_LOG_WARNING(kTrackAudioSoftware2Log, "error setting up the resampler");
            return false;
        }
    }
    audioFrame_ = av_frame_alloc();
    if (!audioFrame_) {
        swr_free(&swrContext_);
        FND_LOG_ERROR(kTrackAudioSoftware2Log, "error allocating a frame");
        return false;
    }
    if (stream_->time_base.num && stream_->time_base.den)
        audioTimeBase_ = float(av_q2d(stream_->time_base));
    else if (codec_->time_base.num && codec_->time_base.den)
        audioTimeBase_ = float(av_q2d(codec_->time_base));
    else
        audioTimeBase_ = 0.025f;
    FND_LOG_DEBUG(kTrackAudioSoftware2Log, "sound at %d Hz, format %d, %d channels, time base %f%s", codec_->sample_rate,
                  int(codec_->sample_fmt), codecChannels, double(audioTimeBase_),
                  swrContext_ ? ", resampled" : "");
    running_ = true;
    return true;
}

void FFTrackAudioSoftware2::cleanup() {
    swr_free(&swrContext_);
    av_freep(&swrBuffer_);
    swrCapacity_ = 0;
    av_frame_free(&audioFrame_);
    {
        std::lock_guard lock(framesMutex_);
        frames_.clear();
    }
    running_ = false;
    finished_ = true;
}

void FFTrackAudioSoftware2::start() {
    lastPositionReadTime_ = 0;
    startedAtTime_ = fnd::Clock::now();
    startedAtPosition_ = expectedPosition_.load();
    paced_ = true;
    enableAudio(true);
}

void FFTrackAudioSoftware2::startAt(double position) {
    expectedPosition_ = position;
    // Until the output takes its first frame, the sound stands where it starts.
    position_ = float(position);
    start();
}

void FFTrackAudioSoftware2::pause() {
    // The output first: a render after the clock froze would start it again.
    enableAudio(false);
    lastPositionReadTime_ = 0;
    paced_ = false;
}

void FFTrackAudioSoftware2::stop() {
    enableAudio(false);
    finished_ = true;
}

bool FFTrackAudioSoftware2::isOutputPlaying() const {
    return playing_ && FFAudioUnitManager::audioManager().playing();
}

void FFTrackAudioSoftware2::finish() {
    finished_ = true;
    stop();
    FFAudioUnitManager::audioManager().deactivateAudioSession();
}

void FFTrackAudioSoftware2::enableAudio(bool on) {
    playing_ = on;
    auto& output = FFAudioUnitManager::audioManager();
    if (on) {
        // The block keeps us alive until it is replaced.
        std::shared_ptr<FFTrackAudioSoftware2> self = shared_from_this();
        output.setOutputBlock(std::make_shared<FFAudioUnitManager::OutputBlock>(
            [self](float* data, std::uint32_t frames, std::uint32_t channels) {
                self->audioCallbackFillData(data, frames, channels);
            }));
        output.play();
    } else {
        output.pause();
        output.setOutputBlock(nullptr);
    }
}

void FFTrackAudioSoftware2::decodePacket(AVPacket* packet) {
    if (finished_ || !codec_ || !audioFrame_) {
        av_packet_unref(packet);
        return;
    }
    std::vector<FFAudioFrame> decoded;
    if (avcodec_send_packet(codec_, packet) < 0) {
        FND_LOG_DEBUG(kTrackAudioSoftware2Log, "undecodable packet skipped");
    } else {
        while (avcodec_receive_frame(codec_, audioFrame_) == 0) {
            handleAudioFrame(decoded);
            av_frame_unref(audioFrame_);
        }
    }
    av_packet_unref(packet);
    if (decoded.empty()) return;
    std::lock_guard lock(framesMutex_);
    for (auto& frame : decoded)
        frames_.push_back(std::make_shared<const FFAudioFrame>(std::move(frame)));
}

void FFTrackAudioSoftware2::handleAudioFrame(std::vector<FFAudioFrame>& out) {
    if (finished_ || !audioFrame_->data[0] || audioFrame_->nb_samples <= 0 || outputChannels_ == 0) return;
    const std::uint32_t c = outputChannels_;
    const std::int16_t* samples = nullptr;
    int count = 0;
    if (swrContext_) {
        // Room for everything the resampler can give now (what it buffered included), allocated
        // with FFmpeg's alignment and padding: its vectorised code writes whole blocks.
        int capacity = swr_get_out_samples(swrContext_, audioFrame_->nb_samples);
        if (capacity <= 0) return;
        if (capacity > swrCapacity_) {
            av_freep(&swrBuffer_);
            swrCapacity_ = 0;
            if (av_samples_alloc(&swrBuffer_, nullptr, int(c), capacity, AV_SAMPLE_FMT_S16, 0) < 0) {
                FND_LOG_ERROR(kTrackAudioSoftware2Log, "no memory for resampled sound");
                return;
            }
            swrCapacity_ = capacity;
        }
        std::uint8_t* outPlanes[1] = {swrBuffer_};
        count = swr_convert(swrContext_, outPlanes, swrCapacity_,
                            const_cast<const std::uint8_t**>(audioFrame_->extended_data),
                            audioFrame_->nb_samples);
        if (count < 0) {
            FND_LOG_WARNING(kTrackAudioSoftware2Log, "resampling failed");
            return;
        }
        samples = reinterpret_cast<const std::int16_t*>(swrBuffer_);
    } else {
        samples = reinterpret_cast<const std::int16_t*>(audioFrame_->data[0]);
        count = audioFrame_->nb_samples;
    }
    FFAudioFrame frame;
    std::size_t n = std::size_t(count) * c;
    frame.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        frame.samples[i] = float(samples[i]) * (1.0f / 32767.0f);
    std::int64_t stamp = audioFrame_->best_effort_timestamp;
    frame.position = stamp == AV_NOPTS_VALUE ? nextPosition_ : float(double(stamp) * audioTimeBase_);
    frame.duration = float(double(audioFrame_->pkt_duration) * audioTimeBase_);
    if (frame.duration <= 0) frame.duration = float(double(n * 4) / (double(c) * 4.0 * outputRate_));
    nextPosition_ = frame.position + frame.duration;
    if (double(frame.position) + double(frame.duration) <= skipUntil_) return;
    out.push_back(std::move(frame));
}

int FFTrackAudioSoftware2::queueCount() const {
    std::lock_guard lock(framesMutex_);
    return int(frames_.size());
}

void FFTrackAudioSoftware2::clearDataQueue() {
    std::lock_guard lock(framesMutex_);
    frames_.clear();
}

double FFTrackAudioSoftware2::currentAudioTime() const {
    double time = position_.load();
    double readAt = lastPositionReadTime_.load();
    if (readAt > 0) time += fnd::Clock::now() - readAt;
    return time;
}

void FFTrackAudioSoftware2::audioCallbackFillData(float* data, std::uint32_t frames, std::uint32_t channels) {
    if (frames == 0 || channels == 0) return;
    const double rate = outputRate_ > 0 ? outputRate_ : 44100;
    // A device that takes samples faster than it plays them (a dummy one consumes them at once)
    // would race the sound, and the pictures that follow it, through the movie: the output gets
    // no further ahead of the time passed since the start than a device's buffering.
    if (paced_) {
        const double allowed =
            startedAtPosition_.load() + (fnd::Clock::now() - startedAtTime_.load()) + kMaxOutputLead;
        // A silence still to play before late sound is part of what the output has not taken.
        const double standsAt = expectedPosition_.load() - double(silenceFramesLeft_) / rate;
        const double ahead = standsAt + double(frames) / rate - allowed;
        if (ahead > 0) {
            std::memset(data, 0, std::size_t(frames) * channels * sizeof(float));
            return;
        }
    }
    while (frames > 0) {
        if (!currentAudioFrame_) {
            std::lock_guard lock(framesMutex_);
            if (!frames_.empty()) {
                currentAudioFrame_ = std::move(frames_.front());
                frames_.pop_front();
                currentAudioFramePos_ = 0;
                double position = currentAudioFrame_->position;
                double expected = expectedPosition_.load();
                // Sound that starts later than where the output stands (a stream that begins
                // after the pictures, a gap in it) waits in silence for its time.
                if (position > expected + kGapTolerance) {
                    silenceFramesLeft_ =
                        std::uint32_t(std::min((position - expected) * rate, kMaxGap * rate));
                    position_ = float(expected);
                } else {
                    position_ = float(position);
                }
                lastPositionReadTime_ = fnd::Clock::now();
                expectedPosition_ = position;
            }
        }
        if (!currentAudioFrame_) {
            std::memset(data, 0, std::size_t(frames) * channels * sizeof(float));
            return;
        }
        if (silenceFramesLeft_ > 0) {
            std::uint32_t count = std::min(silenceFramesLeft_, frames);
            std::memset(data, 0, std::size_t(count) * channels * sizeof(float));
            data += std::size_t(count) * channels;
            frames -= count;
            silenceFramesLeft_ -= count;
            if (silenceFramesLeft_ == 0) {
                position_ = currentAudioFrame_->position;
                lastPositionReadTime_ = fnd::Clock::now();
            }
            continue;
        }
        std::size_t left = currentAudioFrame_->samples.size() - currentAudioFramePos_;
        std::size_t wanted = std::size_t(frames) * channels;
        std::size_t copied = std::min(left, wanted);
        std::memcpy(data, currentAudioFrame_->samples.data() + currentAudioFramePos_, copied * sizeof(float));
        std::uint32_t framesCopied = std::uint32_t(copied / channels);
        data += std::size_t(framesCopied) * channels;
        frames -= framesCopied;
        expectedPosition_ = expectedPosition_.load() + framesCopied / rate;
        // A frame whose length is not a whole number of sample frames loses its tail.
        if (copied < left && framesCopied > 0)
            currentAudioFramePos_ += copied;
        else
            currentAudioFrame_.reset();
    }
}
