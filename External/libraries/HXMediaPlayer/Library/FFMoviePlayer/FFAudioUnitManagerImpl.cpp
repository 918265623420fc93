#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFAudioUnitManagerImpl.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kLog = "FFAudioUnitManager";

std::mutex managerMutex;
std::unique_ptr<FFAudioUnitManagerImpl>& managerSlot() {
    static auto* slot = new std::unique_ptr<FFAudioUnitManagerImpl>;
    return *slot;
}

} // namespace

bool checkAudioStatus(av::AudioStatus status, const char* operation) {
    if (status == av::kAudioNoError) return true;
    char text[20];
    std::uint32_t code = std::uint32_t(status);
    char chars[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    if (std::all_of(chars, chars + 4, [](char c) { return std::isprint(static_cast<unsigned char>(c)); }))
        std::snprintf(text, sizeof text, "'%c%c%c%c'", chars[0], chars[1], chars[2], chars[3]);
    else
        std::snprintf(text, sizeof text, "%d", int(status));
    FND_LOG_WARNING(kLog, "%s (%s)", operation, text);
    return false;
}

FFAudioUnitManager& FFAudioUnitManager::audioManager() {
    std::lock_guard lock(managerMutex);
    auto& slot = managerSlot();
    if (!slot) slot = std::make_unique<FFAudioUnitManagerImpl>();
    return *slot;
}

void FFAudioUnitManager::resetForTesting() {
    std::unique_ptr<FFAudioUnitManagerImpl> old;
    {
        std::lock_guard lock(managerMutex);
        old = std::move(managerSlot());
    }
    if (old) old->deactivateAudioSession();
}

FFAudioUnitManagerImpl::FFAudioUnitManagerImpl() : outData_(kScratchSamples, 0.0f) {}

FFAudioUnitManagerImpl::~FFAudioUnitManagerImpl() {
    deactivateAudioSession();
}

std::string FFAudioUnitManagerImpl::audioRoute() const {
    std::lock_guard lock(routeMutex_);
    return audioRoute_;
}

std::shared_ptr<FFAudioUnitManager::OutputBlock> FFAudioUnitManagerImpl::outputBlock() const {
    std::lock_guard lock(blockMutex_);
    return outputBlock_;
}

void FFAudioUnitManagerImpl::setOutputBlock(std::shared_ptr<OutputBlock> block) {
    std::shared_ptr<OutputBlock> old;
    {
        std::lock_guard lock(blockMutex_);
        old = std::move(outputBlock_);
        outputBlock_ = std::move(block);
    }
    // `old` (and whatever it keeps alive) goes here, outside the lock.
}

bool FFAudioUnitManagerImpl::isAsleepOnClock() const {
    std::lock_guard control(controlMutex_);
    return audioUnit_ && audioUnit_->isAsleepOnClock();
}

double FFAudioUnitManagerImpl::clockWakeTime() const {
    std::lock_guard control(controlMutex_);
    return audioUnit_ ? audioUnit_->clockWakeTime() : av::ClockSleeper::kForever;
}

bool FFAudioUnitManagerImpl::activateAudioSession() {
    std::lock_guard control(controlMutex_);
    if (activated_) return true;
    auto& session = av::AudioSession::sharedInstance();
    if (!initialized_) {
        av::AudioStatus status = session.initialize(
            fnd::RunLoop::main(), [this](av::AudioInterruptionState state) { interrupted(state); });
        // Another user of the session may have initialised it first; it is ours to use all the same.
        if (status != av::kAudioSessionAlreadyInitialized &&
            !checkAudioStatus(status, "Couldn't initialize audio session"))
            return false;
        initialized_ = true;
    }
    if (checkAudioRoute() && setupAudio()) activated_ = true;
    return activated_;
}

bool FFAudioUnitManagerImpl::checkAudioRoute() {
    std::string route;
    if (!checkAudioStatus(av::AudioSession::sharedInstance().audioRoute(route),
                          "Couldn't check the audio route"))
        return false;
    FND_LOG_DEBUG(kLog, "audio route: %s", route.c_str());
    std::lock_guard lock(routeMutex_);
    audioRoute_ = route;
    return true;
}

bool FFAudioUnitManagerImpl::setupAudio() {
    auto& session = av::AudioSession::sharedInstance();
    auto listener = [this](av::AudioSessionProperty property, float value) {
        propertyChanged(property, value);
    };
    if (!checkAudioStatus(
            session.addPropertyListener(av::AudioSessionProperty::AudioRouteChange, this, listener),
            "Couldn't add audio session property listener") ||
        !checkAudioStatus(session.addPropertyListener(av::AudioSessionProperty::CurrentHardwareOutputVolume,
                                                      this, listener),
                          "Couldn't add audio session property listener")) {
        // going on without
    }
    checkAudioStatus(session.setPreferredIOBufferDuration(0.0232),
                     "Couldn't set the preferred buffer duration");
    if (!checkAudioStatus(session.setActive(true), "Couldn't activate the audio session")) return false;
    if (!checkSessionProperties()) return false;

    audioUnit_ = av::AudioOutputUnit::create();
    if (!audioUnit_) {
        checkAudioStatus(av::kAudioSessionNoHardware, "Couldn't create the output audio unit");
        return false;
    }
    if (!checkAudioStatus(audioUnit_->streamFormat(outputFormat_),
                          "Couldn't get the hardware output stream format"))
        return false;
    outputFormat_.sampleRate = samplingRate_;
    checkAudioStatus(audioUnit_->setStreamFormat(outputFormat_),
                     "Couldn't set the hardware output stream format");
    audioUnit_->streamFormat(outputFormat_);
    numBytesPerSample_ = outputFormat_.bitsPerChannel / 8;
    numOutputChannels_ = outputFormat_.channelsPerFrame;
    FND_LOG_DEBUG(kLog, "output: %u bytes per sample, %u channels", unsigned(numBytesPerSample_),
                  unsigned(numOutputChannels_));

    bool ok =
        checkAudioStatus(audioUnit_->setRenderCallback([this](std::uint32_t frames, av::AudioBufferList& io) {
            return renderFrames(frames, io);
        }),
                         "Couldn't set the render callback on the audio unit");
    ok = checkAudioStatus(audioUnit_->initialize(), "Couldn't initialize the audio unit") && ok;
    return ok;
}

bool FFAudioUnitManagerImpl::checkSessionProperties() {
    checkAudioRoute();
    auto& session = av::AudioSession::sharedInstance();
    std::uint32_t channels = 0;
    if (!checkAudioStatus(session.outputChannelCount(channels), "Checking number of output channels"))
        return false;
    double rate = 0;
    if (!checkAudioStatus(session.sampleRate(rate), "Checking hardware sampling rate")) return false;
    samplingRate_ = rate;
    FND_LOG_DEBUG(kLog, "%u output channels at %f Hz", unsigned(channels), rate);
    float volume = 0;
    if (!checkAudioStatus(session.outputVolume(volume), "Checking current hardware output volume"))
        return false;
    outputVolume_ = volume;
    return true;
}

void FFAudioUnitManagerImpl::deactivateAudioSession() {
    std::lock_guard control(controlMutex_);
    if (!activated_) return;
    pause();
    if (audioUnit_) {
        checkAudioStatus(audioUnit_->uninitialize(), "Couldn't uninitialize the audio unit");
        audioUnit_.reset();
    }
    auto& session = av::AudioSession::sharedInstance();
    checkAudioStatus(session.setActive(false), "Couldn't deactivate the audio session");
    checkAudioStatus(session.removePropertyListener(av::AudioSessionProperty::AudioRouteChange, this),
                     "Couldn't remove audio session property listener");
    checkAudioStatus(
        session.removePropertyListener(av::AudioSessionProperty::CurrentHardwareOutputVolume, this),
        "Couldn't remove audio session property listener");
    activated_ = false;
}

bool FFAudioUnitManagerImpl::play() {
    std::lock_guard control(controlMutex_);
    if (!playing_ && activateAudioSession()) {
        if (checkAudioStatus(audioUnit_->start(), "Couldn't start the output unit")) playing_ = true;
    }
    return playing_;
}

void FFAudioUnitManagerImpl::pause() {
    std::lock_guard control(controlMutex_);
    if (!playing_ || !audioUnit_) return;
    if (checkAudioStatus(audioUnit_->stop(), "Couldn't stop the output unit")) playing_ = false;
}

void FFAudioUnitManagerImpl::propertyChanged(av::AudioSessionProperty property, float value) {
    if (property == av::AudioSessionProperty::CurrentHardwareOutputVolume) {
        outputVolume_ = value;
    } else if (property == av::AudioSessionProperty::AudioRouteChange) {
        if (checkAudioRoute()) checkSessionProperties();
    }
}

void FFAudioUnitManagerImpl::interrupted(av::AudioInterruptionState state) {
    if (state == av::AudioInterruptionState::Begin) {
        FND_LOG_INFO(kLog, "interruption begins");
        playAfterSessionEndInterruption_ = playing_.load();
        pause();
    } else {
        FND_LOG_INFO(kLog, "interruption ends");
        if (playAfterSessionEndInterruption_) {
            playAfterSessionEndInterruption_ = false;
            play();
        }
    }
}

av::AudioStatus FFAudioUnitManagerImpl::renderFrames(std::uint32_t frames, av::AudioBufferList& io) {
    for (std::uint32_t b = 0; b < io.numberBuffers; ++b)
        std::memset(io.buffers[b].data, 0, io.buffers[b].dataByteSize);
    std::shared_ptr<OutputBlock> block = outputBlock();
    if (!playing_ || !block || !*block) return av::kAudioNoError;

    const std::uint32_t channels = numOutputChannels_;
    const std::uint32_t bytesPerSample = numBytesPerSample_;
    if (channels == 0) return av::kAudioNoError;
    const std::uint32_t slice = kScratchSamples / channels;
    for (std::uint32_t done = 0; done < frames;) {
        std::uint32_t count = std::min(slice, frames - done);
        (*block)(outData_.data(), count, channels);
        for (std::uint32_t b = 0; b < io.numberBuffers; ++b) {
            av::AudioBuffer& buffer = io.buffers[b];
            std::uint32_t stride = buffer.numberChannels;
            std::uint32_t copied = std::min(channels, stride);
            if (stride == 0 || buffer.dataByteSize < (done + count) * stride * bytesPerSample) continue;
            if (bytesPerSample == 2) {
                auto* out = static_cast<std::int16_t*>(buffer.data) + std::size_t(done) * stride;
                for (std::uint32_t i = 0; i < copied; ++i)
                    for (std::uint32_t f = 0; f < count; ++f) {
                        float v = std::clamp(outData_[f * channels + i] * 32767.0f, -32768.0f, 32767.0f);
                        out[f * stride + i] = std::int16_t(v);
                    }
            } else if (bytesPerSample == 4) {
                auto* out = static_cast<float*>(buffer.data) + std::size_t(done) * stride;
                for (std::uint32_t i = 0; i < copied; ++i)
                    for (std::uint32_t f = 0; f < count; ++f)
                        out[f * stride + i] = outData_[f * channels + i] + 0.0f;
            }
        }
        done += count;
    }
    return av::kAudioNoError;
}
