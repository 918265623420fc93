#pragma once
// The audio track: decodes the chosen audio stream on the decode thread, resamples to 16-bit at
// the output's rate and channel count when the stream differs, keeps the result as float frames
// and plays them through the shared audio output, whose render thread takes them in order. It is
// also the clock the pictures follow: the position of the frame the output took last plus the
// time since.
//
// Threads: the decode thread feeds, clears, starts, pauses and reads the clock; the render thread
// takes frames. The frame list has its own lock.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFAudioFrame.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackAudio.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct AVFrame;
struct SwrContext;

class FFTrackAudioSoftware2 : public FFTrackAudio,
                              public std::enable_shared_from_this<FFTrackAudioSoftware2> {
public:
    static constexpr int kQueueMaxFrames = 1024;

    using FFTrackAudio::FFTrackAudio;
    ~FFTrackAudioSoftware2() override;

    bool setup() override;
    void cleanup() override;
    void start();
    // Starts with the output standing at `position` on the movie's time line: sound stamped later
    // is preceded by silence up to its time.
    void startAt(double position);
    void pause();
    void stop();
    // Started and not paused since.
    bool isPlaying() const { return playing_; }
    // Playing, and the shared output plays the sound out (it may have failed to start).
    bool isOutputPlaying() const;
    // Sound that ends at or before `seconds` is decoded and dropped (after a seek to it).
    void skipUntil(double seconds) { skipUntil_ = seconds; }
    void finish() override;
    bool prime() { return true; }

    void decodePacket(AVPacket* packet) override;
    int queueCount() const override;
    bool queueIsFull() const override { return queueCount() > kQueueMaxFrames; }
    bool queueIsEmpty() const override { return queueCount() == 0; }
    void clearDataQueue() override;

    // Seconds on the movie's time line.
    double currentAudioTime() const;
    bool resampling() const { return swrContext_ != nullptr; }

    // The output's request (render thread): queued samples, then silence.
    void audioCallbackFillData(float* data, std::uint32_t frames, std::uint32_t channels);

private:
    void enableAudio(bool on);
    void handleAudioFrame(std::vector<FFAudioFrame>& out);

    AVFrame* audioFrame_ = nullptr;
    SwrContext* swrContext_ = nullptr;
    std::uint8_t* swrBuffer_ = nullptr; // av_malloc'ed, swrCapacity_ samples per channel
    int swrCapacity_ = 0;
    float audioTimeBase_ = 0.025f;
    std::uint32_t outputChannels_ = 0;
    double outputRate_ = 0;
    float nextPosition_ = 0; // where a frame without a time stamp goes
    double skipUntil_ = 0;
    bool playing_ = false;

    static constexpr double kGapTolerance = 0.04; // seconds of lateness not worth a silence
    static constexpr double kMaxGap = 10.0;       // longest silence put before late sound
    static constexpr double kMaxOutputLead = 0.5; // most sound a device may take ahead of its time

    std::atomic<float> position_ = 0;
    std::atomic<double> expectedPosition_ = 0; // where the next sample sent out stands
    std::uint32_t silenceFramesLeft_ = 0;      // render thread only
    std::atomic<double> lastPositionReadTime_ = 0;
    std::atomic<bool> paced_ = false;           // started and not paused since
    std::atomic<double> startedAtTime_ = 0;     // fnd::Clock time of the last start
    std::atomic<double> startedAtPosition_ = 0; // where the output stood then
    std::shared_ptr<const FFAudioFrame> currentAudioFrame_; // render thread only
    std::size_t currentAudioFramePos_ = 0;                  // samples played of it
    mutable std::mutex framesMutex_;
    std::deque<std::shared_ptr<const FFAudioFrame>> frames_;
};
