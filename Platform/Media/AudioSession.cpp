#include "Platform/Media/AudioSession.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace av {

namespace {

// SDL keeps state for each thread that starts its audio and frees it only for threads SDL made
// itself: started on a movie's decode thread, that state was lost when the thread ended. One
// thread of ours, living until the process ends, starts SDL audio whoever activates the session.
class SDLAudioStarter {
public:
    static SDLAudioStarter& shared() {
        static auto* starter = new SDLAudioStarter; // never destroyed
        return *starter;
    }

    // Starts SDL audio (once it has started, at once); false without a usable driver.
    bool start() {
        std::lock_guard call(callMutex_);
        std::unique_lock lock(mutex_);
        requested_ = true;
        done_ = false;
        changed_.notify_all();
        changed_.wait(lock, [this] { return done_ || fnd::Thread::isEnding(); });
        return done_ && result_;
    }

private:
    SDLAudioStarter() {
        fnd::Thread::detach([this] { serve(); },
                            [this] {
                                { std::lock_guard lock(mutex_); }
                                changed_.notify_all();
                            });
    }

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return requested_ || fnd::Thread::isEnding(); });
            if (fnd::Thread::isEnding()) {
                SDL_TLSCleanup(); // SDL frees its state for threads of its own only
                return;
            }
            requested_ = false;
            result_ = SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            done_ = true;
            changed_.notify_all();
        }
    }

    std::mutex callMutex_; // one request at a time
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false, done_ = false, result_ = false;
};

} // namespace

AudioSession& AudioSession::sharedInstance() {
    static AudioSession* session = new AudioSession;
    return *session;
}

void AudioSession::resetForTesting() {
    auto& s = sharedInstance();
    // SDL's audio stays open for the process: closing and opening it again loses memory in SDL.
    {
        std::lock_guard lock(s.mutex_);
        s.initialized_ = s.active_ = s.sdlAudio_ = s.routeSimulated_ = false;
        s.loop_ = nullptr;
        s.interruptionListener_ = nullptr;
        s.propertyListeners_.clear();
        s.route_.clear();
        s.sampleRate_ = 44100;
        s.channels_ = 2;
        s.volume_ = 0.5f;
        s.category_ = AudioSessionCategory::SoloAmbient;
        s.preferredIOBufferDuration_ = 0.0232;
    }
}

AudioStatus AudioSession::initialize(fnd::RunLoop& loop, InterruptionListener listener) {
    std::lock_guard lock(mutex_);
    if (initialized_) return kAudioSessionAlreadyInitialized;
    initialized_ = true;
    loop_ = &loop;
    interruptionListener_ = std::move(listener);
    return kAudioNoError;
}

bool AudioSession::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

AudioStatus AudioSession::setActive(bool active) {
    bool routeChanged = false;
    {
        std::lock_guard lock(mutex_);
        if (!initialized_) return kAudioSessionNotInitialized;
        const std::string before = route_;
        if (active && fnd::Clock::isManual()) {
            // On the manual clock the output units pull on the clock, not through SDL.
            if (!routeSimulated_) route_ = "Speaker";
        } else if (active && !sdlAudio_) {
            // Without a usable driver there is no output hardware; the session still activates and
            // reports an empty route, as a device with nothing to play through would.
            sdlAudio_ = SDL_WasInit(SDL_INIT_AUDIO) || SDLAudioStarter::shared().start();
            if (!routeSimulated_) route_ = sdlAudio_ ? "Speaker" : "";
        }
        active_ = active;
        routeChanged = route_ != before;
    }
    // The first activation finds the output: those who show the route hear of it.
    if (routeChanged) deliver(AudioSessionProperty::AudioRouteChange, 0);
    return kAudioNoError;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

AudioStatus AudioSession::audioRoute(std::string& route) const {
    std::lock_guard lock(mutex_);
    if (!initialized_) return kAudioSessionNotInitialized;
    route = route_;
    return kAudioNoError;
}

AudioStatus AudioSession::outputChannelCount(std::uint32_t& channels) const {
    std::lock_guard lock(mutex_);
    if (!initialized_) return kAudioSessionNotInitialized;
    channels = channels_;
    return kAudioNoError;
}

AudioStatus AudioSession::sampleRate(double& rate) const {
    std::lock_guard lock(mutex_);
    if (!initialized_) return kAudioSessionNotInitialized;
    rate = sampleRate_;
    return kAudioNoError;
}

float AudioSession::systemOutputVolume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

AudioStatus AudioSession::outputVolume(float& volume) const {
    std::lock_guard lock(mutex_);
    if (!initialized_) return kAudioSessionNotInitialized;
    volume = volume_;
    return kAudioNoError;
}

AudioStatus AudioSession::setPreferredIOBufferDuration(double seconds) {
    std::lock_guard lock(mutex_);
    if (!initialized_) return kAudioSessionNotInitialized;
    if (!(seconds > 0)) return kAudioSessionBadProperty;
    preferredIOBufferDuration_ = seconds;
    return kAudioNoError;
}

double AudioSession::preferredIOBufferDuration() const {
    std::lock_guard lock(mutex_);
    return preferredIOBufferDuration_;
}

AudioStatus AudioSession::addPropertyListener(AudioSessionProperty property, const void* owner,
                                              PropertyListener listener) {
    if (!isInitialized()) return kAudioSessionNotInitialized;
    return addSystemPropertyListener(property, owner, std::move(listener));
}

AudioStatus AudioSession::addSystemPropertyListener(AudioSessionProperty property, const void* owner,
                                                    PropertyListener listener) {
    if (property != AudioSessionProperty::AudioRouteChange &&
        property != AudioSessionProperty::CurrentHardwareOutputVolume)
        return kAudioSessionBadProperty;
    std::lock_guard lock(mutex_);
    propertyListeners_[{property, owner}] = std::move(listener);
    return kAudioNoError;
}

AudioStatus AudioSession::removePropertyListener(AudioSessionProperty property, const void* owner) {
    std::lock_guard lock(mutex_);
    // A system view's listener goes whatever the session's state: it may have come before it.
    propertyListeners_.erase({property, owner});
    return initialized_ ? kAudioNoError : kAudioSessionNotInitialized;
}

void AudioSession::deliver(AudioSessionProperty property, float value) {
    fnd::RunLoop* loop = nullptr;
    {
        std::lock_guard lock(mutex_);
        loop = loop_;
    }
    if (!loop) return;
    loop->perform([this, property, value] {
        std::vector<PropertyListener> listeners;
        {
            std::lock_guard lock(mutex_);
            for (auto& [key, listener] : propertyListeners_)
                if (key.first == property) listeners.push_back(listener);
        }
        for (auto& listener : listeners)
            listener(property, value);
    });
}

AudioStatus AudioSession::setCategory(AudioSessionCategory category) {
    std::lock_guard lock(mutex_);
    category_ = category;
    return kAudioNoError;
}

AudioSessionCategory AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

void AudioSession::simulateInterruption(AudioInterruptionState state) {
    fnd::RunLoop* loop = nullptr;
    InterruptionListener listener;
    {
        std::lock_guard lock(mutex_);
        loop = loop_;
        listener = interruptionListener_;
    }
    if (loop && listener) loop->perform([listener, state] { listener(state); });
}

void AudioSession::simulateRouteChange(const std::string& route) {
    {
        std::lock_guard lock(mutex_);
        route_ = route;
        routeSimulated_ = true;
    }
    deliver(AudioSessionProperty::AudioRouteChange, 0);
}

void AudioSession::setOutputVolume(float volume) {
    simulateOutputVolume(std::clamp(volume, 0.0f, 1.0f));
}

void AudioSession::simulateOutputVolume(float volume) {
    {
        std::lock_guard lock(mutex_);
        volume_ = volume;
    }
    deliver(AudioSessionProperty::CurrentHardwareOutputVolume, volume);
}

void AudioSession::setHardwareForTesting(double sampleRate, std::uint32_t channels) {
    std::lock_guard lock(mutex_);
    sampleRate_ = sampleRate;
    channels_ = channels;
}

} // namespace av
