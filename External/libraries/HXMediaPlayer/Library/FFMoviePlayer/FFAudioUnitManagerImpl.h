#pragma once
// The audio output over the platform stand-in's audio session and output unit. See
// FFAudioUnitManager for the contract.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFAudioUnitManager.h"
#include "Platform/Media/AudioOutputUnit.h"
#include "Platform/Media/AudioSession.h"

#include <atomic>
#include <mutex>
#include <vector>

class FFAudioUnitManagerImpl : public FFAudioUnitManager {
public:
    static constexpr std::uint32_t kScratchSamples = 8192;

    FFAudioUnitManagerImpl();
    ~FFAudioUnitManagerImpl() override;

    bool activateAudioSession() override;
    void deactivateAudioSession() override;
    bool play() override;
    void pause() override;

    std::uint32_t numOutputChannels() const override { return numOutputChannels_; }
    double samplingRate() const override { return samplingRate_; }
    std::uint32_t numBytesPerSample() const override { return numBytesPerSample_; }
    float outputVolume() const override { return outputVolume_; }
    bool playing() const override { return playing_; }
    std::string audioRoute() const override;
    std::shared_ptr<OutputBlock> outputBlock() const override;
    void setOutputBlock(std::shared_ptr<OutputBlock> block) override;
    bool isAsleepOnClock() const override;
    double clockWakeTime() const override;

    // The render callback: silence, then the block's samples in the unit's format. Requests
    // larger than the scratch buffer are served in slices of it.
    av::AudioStatus renderFrames(std::uint32_t frames, av::AudioBufferList& io);

private:
    bool checkAudioRoute();
    bool setupAudio();
    bool checkSessionProperties();
    void propertyChanged(av::AudioSessionProperty property, float value);
    void interrupted(av::AudioInterruptionState state);

    mutable std::recursive_mutex controlMutex_; // activation, play and pause come from two threads
    bool initialized_ = false;
    bool activated_ = false;
    std::vector<float> outData_;
    std::unique_ptr<av::AudioOutputUnit> audioUnit_;
    av::AudioStreamBasicDescription outputFormat_;
    std::atomic<bool> playAfterSessionEndInterruption_ = false;
    mutable std::mutex blockMutex_;
    std::shared_ptr<OutputBlock> outputBlock_;
    std::atomic<float> outputVolume_ = 0.5f;
    mutable std::mutex routeMutex_;
    std::string audioRoute_;
    std::atomic<bool> playing_ = false;
    std::atomic<double> samplingRate_ = 0;
    std::atomic<std::uint32_t> numBytesPerSample_ = 0;
    std::atomic<std::uint32_t> numOutputChannels_ = 0;
};

// "Error: <operation> (<status>)" for a failed platform audio call; true for success.
bool checkAudioStatus(av::AudioStatus status, const char* operation);
