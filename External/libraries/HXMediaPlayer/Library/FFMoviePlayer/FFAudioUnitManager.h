#pragma once
// The process-wide audio output of the movie player: it activates the audio session, drives the
// output unit and fills each render request through the output block, which a playing audio
// track sets. Made on first use (thread-safe) and kept for the process.
//
// Threads: the track's decode thread and the main thread activate, play and pause; the output
// unit's render thread calls the block; session listeners run on the main run loop. The scalar
// properties and the block may be read from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class FFAudioUnitManager {
public:
    // Fills `frames` frames of `channels` interleaved floats (nominally -1..1) at `data`.
    using OutputBlock = std::function<void(float* data, std::uint32_t frames, std::uint32_t channels)>;

    static FFAudioUnitManager& audioManager();
    // Deactivates and forgets the shared output (the session is reset by the caller).
    static void resetForTesting();

    virtual ~FFAudioUnitManager() = default;

    virtual bool activateAudioSession() = 0;
    virtual void deactivateAudioSession() = 0;
    // Starts the output unit; answers whether it plays.
    virtual bool play() = 0;
    virtual void pause() = 0;

    virtual std::uint32_t numOutputChannels() const = 0;
    virtual double samplingRate() const = 0;
    virtual std::uint32_t numBytesPerSample() const = 0;
    virtual float outputVolume() const = 0;
    virtual bool playing() const = 0;
    virtual std::string audioRoute() const = 0;
    virtual std::shared_ptr<OutputBlock> outputBlock() const = 0;
    virtual void setOutputBlock(std::shared_ptr<OutputBlock> block) = 0;

    // The output unit's pull thread waits for the manual clock (tests driving time).
    virtual bool isAsleepOnClock() const = 0;
    // When that thread renders next (ClockSleeper::kForever when it is not asleep).
    virtual double clockWakeTime() const = 0;
};
