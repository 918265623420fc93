#pragma once
// The output audio unit, standing in for the platform's remote I/O unit: a render callback pulls
// PCM for the device, one buffer at a time, on the unit's own render thread.
//
// The device is SDL2 audio (any driver SDL picks, or the one SDL_AUDIODRIVER names: "dummy" or
// "disk" without sound hardware). While fnd::Clock runs on the manual clock the unit pulls on a
// thread of its own instead, one buffer each time the clock has moved on by a buffer's duration,
// so tests hear exactly the samples that fall due in the time they advance.
//
// Calls come from one controlling thread at a time; the render callback runs on the render thread
// and must not allocate or block for long. Statuses as AudioSession's.

#include "Platform/Media/AudioSession.h"
#include "Platform/Media/ClockSleeper.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace av {

inline constexpr std::uint32_t kAudioFormatLinearPCM = std::uint32_t(fourCharCode("lpcm"));
inline constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
inline constexpr std::uint32_t kAudioFormatFlagIsPacked = 1u << 3;
inline constexpr AudioStatus kAudioUnitErrFormatNotSupported = -10868;
inline constexpr AudioStatus kAudioUnitErrUninitialized = -10867;
inline constexpr AudioStatus kAudioUnitErrCannotDoInCurrentContext = -10863;
inline constexpr AudioStatus kAudioUnitErrNoConnection = -10876;

struct AudioStreamBasicDescription {
    double sampleRate = 0;
    std::uint32_t formatID = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::uint32_t reserved = 0;
};

// One interleaved buffer of `numberChannels` channels.
struct AudioBuffer {
    std::uint32_t numberChannels = 0;
    std::uint32_t dataByteSize = 0;
    void* data = nullptr;
};

struct AudioBufferList {
    std::uint32_t numberBuffers = 0;
    AudioBuffer buffers[1];
};

class AudioOutputUnit {
public:
    // Fills `frames` frames of every buffer of `io`.
    using RenderCallback = std::function<AudioStatus(std::uint32_t frames, AudioBufferList& io)>;

    // A new unit whose stream format starts as the session's rate and channel count in packed
    // 16-bit signed integers.
    static std::unique_ptr<AudioOutputUnit> create();
    ~AudioOutputUnit();
    AudioOutputUnit(const AudioOutputUnit&) = delete;
    AudioOutputUnit& operator=(const AudioOutputUnit&) = delete;

    AudioStatus streamFormat(AudioStreamBasicDescription& format) const;
    // Packed linear PCM, 16-bit signed or 32-bit float, 1 to 8 channels; not while initialised.
    AudioStatus setStreamFormat(const AudioStreamBasicDescription& format);
    AudioStatus setRenderCallback(RenderCallback callback);
    // Opens the device for the format (on the real clock).
    AudioStatus initialize();
    AudioStatus uninitialize();
    AudioStatus start();
    AudioStatus stop();
    bool isRunning() const { return running_; }
    // Frames the device asks for per render.
    std::uint32_t framesPerBuffer() const { return framesPerBuffer_; }

    // Test hooks. The manual-clock pull thread is asleep waiting for the clock.
    bool isAsleepOnClock() const;
    // When the asleep pull thread renders next (ClockSleeper::kForever when it is not asleep).
    double clockWakeTime() const;
    // Called on the render thread after each render with the frames just rendered (interleaved);
    // process-wide, for every unit.
    using Tap = std::function<void(const void* data, std::uint32_t frames, const AudioStreamBasicDescription&)>;
    static void setRenderTapForTesting(Tap tap);
    // From now on initialize() fails with 'nohw', as on a machine whose sound device cannot be
    // opened (process-wide; false restores the device).
    static void setNoHardwareForTesting(bool none);

private:
    AudioOutputUnit() = default;
    // The device's request of `bytes` bytes at `data`.
    void render(void* data, std::uint32_t bytes);
    void pullOnClock();
    static void sdlCallback(void* self, std::uint8_t* stream, int length);

    AudioStreamBasicDescription format_;
    RenderCallback callback_;
    std::mutex callbackMutex_; // held by a render; taken to replace the callback
    bool initialized_ = false;
    std::atomic<bool> running_ = false;
    std::uint32_t framesPerBuffer_ = 1024;
    std::uint32_t device_ = 0; // SDL audio device, 0 when none is open

    // The manual-clock device.
    std::thread pullThread_;
    std::atomic<bool> pullStop_ = false;
    ClockSleeper sleeper_;
    std::vector<std::uint8_t> pullBuffer_;
};

} // namespace av
