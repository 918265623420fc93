#include "Platform/Media/AudioOutputUnit.h"

#include "Platform/Foundation/Clock.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace av {

namespace {

std::atomic<bool> noHardwareForTesting = false;
std::mutex tapMutex;
AudioOutputUnit::Tap& tap() {
    static AudioOutputUnit::Tap* t = new AudioOutputUnit::Tap;
    return *t;
}

// A power of two near the preferred buffer duration, as audio devices like them.
std::uint32_t framesForDuration(double seconds, double rate) {
    double wanted = std::max(seconds * rate, 64.0);
    std::uint32_t frames = 64;
    while (frames < 16384 && double(frames) * 1.5 < wanted)
        frames *= 2;
    return frames;
}

} // namespace

std::unique_ptr<AudioOutputUnit> AudioOutputUnit::create() {
    std::unique_ptr<AudioOutputUnit> unit(new AudioOutputUnit);
    auto& session = AudioSession::sharedInstance();
    double rate = 44100;
    std::uint32_t channels = 2;
    if (session.sampleRate(rate) != kAudioNoError) rate = 44100;
    if (session.outputChannelCount(channels) != kAudioNoError) channels = 2;
    auto& f = unit->format_;
    f.sampleRate = rate;
    f.formatID = kAudioFormatLinearPCM;
    f.formatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    f.channelsPerFrame = channels;
    f.bitsPerChannel = 16;
    f.bytesPerFrame = f.bytesPerPacket = channels * 2;
    f.framesPerPacket = 1;
    return unit;
}

AudioOutputUnit::~AudioOutputUnit() {
    stop();
    uninitialize();
}

AudioStatus AudioOutputUnit::streamFormat(AudioStreamBasicDescription& format) const {
    format = format_;
    return kAudioNoError;
}

AudioStatus AudioOutputUnit::setStreamFormat(const AudioStreamBasicDescription& format) {
    if (initialized_) return kAudioUnitErrCannotDoInCurrentContext;
    bool isFloat = format.formatFlags & kAudioFormatFlagIsFloat;
    if (format.formatID != kAudioFormatLinearPCM || !(format.sampleRate >= 8000 && format.sampleRate <= 192000) ||
        format.channelsPerFrame < 1 || format.channelsPerFrame > 8 ||
        format.bitsPerChannel != (isFloat ? 32u : 16u))
        return kAudioUnitErrFormatNotSupported;
    format_ = format;
    format_.bytesPerFrame = format_.bytesPerPacket = format.channelsPerFrame * format.bitsPerChannel / 8;
    format_.framesPerPacket = 1;
    return kAudioNoError;
}

AudioStatus AudioOutputUnit::setRenderCallback(RenderCallback callback) {
    std::lock_guard lock(callbackMutex_);
    callback_ = std::move(callback);
    return kAudioNoError;
}

AudioStatus AudioOutputUnit::initialize() {
    if (initialized_) return kAudioNoError;
    if (noHardwareForTesting) return kAudioSessionNoHardware;
    framesPerBuffer_ =
        framesForDuration(AudioSession::sharedInstance().preferredIOBufferDuration(), format_.sampleRate);
    if (!fnd::Clock::isManual()) {
        if (!SDL_WasInit(SDL_INIT_AUDIO)) return kAudioSessionNoHardware;
        SDL_AudioSpec want{}, have{};
        want.freq = int(format_.sampleRate);
        want.format = (format_.formatFlags & kAudioFormatFlagIsFloat) ? AUDIO_F32SYS : AUDIO_S16SYS;
        want.channels = std::uint8_t(format_.channelsPerFrame);
        want.samples = std::uint16_t(framesPerBuffer_);
        want.callback = &AudioOutputUnit::sdlCallback;
        want.userdata = this;
        // SDL converts to whatever the device takes; our format stays as set.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            std::fprintf(stderr, "AudioOutputUnit: %s\n", SDL_GetError());
            return kAudioSessionNoHardware;
        }
    }
    pullBuffer_.assign(std::size_t(framesPerBuffer_) * format_.bytesPerFrame, 0);
    initialized_ = true;
    return kAudioNoError;
}

AudioStatus AudioOutputUnit::uninitialize() {
    if (!initialized_) return kAudioNoError;
    stop();
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    initialized_ = false;
    return kAudioNoError;
}

AudioStatus AudioOutputUnit::start() {
    if (!initialized_) return kAudioUnitErrUninitialized;
    if (running_) return kAudioNoError;
    running_ = true;
    if (device_) {
        SDL_PauseAudioDevice(device_, 0);
    } else {
        pullStop_ = false;
        pullThread_ = std::thread([this] { pullOnClock(); });
    }
    return kAudioNoError;
}

AudioStatus AudioOutputUnit::stop() {
    if (!running_) return kAudioNoError;
    if (device_) {
        // Returns once the callback is not running, so nothing renders after stop().
        SDL_PauseAudioDevice(device_, 1);
        SDL_LockAudioDevice(device_);
        SDL_UnlockAudioDevice(device_);
    } else if (pullThread_.joinable()) {
        pullStop_ = true;
        sleeper_.wake();
        pullThread_.join();
    }
    running_ = false;
    return kAudioNoError;
}

bool AudioOutputUnit::isAsleepOnClock() const {
    return sleeper_.isAsleep();
}

double AudioOutputUnit::clockWakeTime() const {
    return sleeper_.isAsleep() ? sleeper_.deadline() : ClockSleeper::kForever;
}

void AudioOutputUnit::setNoHardwareForTesting(bool none) {
    noHardwareForTesting = none;
}

void AudioOutputUnit::setRenderTapForTesting(Tap t) {
    std::lock_guard lock(tapMutex);
    tap() = std::move(t);
}

void AudioOutputUnit::render(void* data, std::uint32_t bytes) {
    std::uint32_t frames = bytes / format_.bytesPerFrame;
    AudioBufferList list;
    list.numberBuffers = 1;
    list.buffers[0] = {format_.channelsPerFrame, bytes, data};
    {
        std::lock_guard lock(callbackMutex_);
        if (callback_)
            callback_(frames, list);
        else
            std::memset(data, 0, bytes);
    }
    std::lock_guard lock(tapMutex);
    if (tap()) tap()(data, frames, format_);
}

void AudioOutputUnit::sdlCallback(void* self, std::uint8_t* stream, int length) {
    static_cast<AudioOutputUnit*>(self)->render(stream, std::uint32_t(length));
}

void AudioOutputUnit::pullOnClock() {
    // Each buffer is taken when its time begins, as a device with a buffer's worth of latency does.
    double next = fnd::Clock::now();
    const double period = double(framesPerBuffer_) / format_.sampleRate;
    while (!pullStop_) {
        if (!sleeper_.sleepUntil(next)) continue; // woken: stopping, or a spurious wake
        if (pullStop_) break;
        render(pullBuffer_.data(), std::uint32_t(pullBuffer_.size()));
        next += period;
    }
}

} // namespace av
