#pragma once
// The audio session of the process, standing in for the platform's audio session services over SDL2
// audio: initialised once with an interruption listener, activated and deactivated, and asked for
// its route, output channel count, sample rate and output volume; property listeners hear of route
// and volume changes. Listeners run on the run loop given at initialisation (the main loop).
//
// Linux has no phone calls and no headphone jack events: interruptions, route changes and volume
// changes come from the test hooks at the end (and would come from a desktop integration).
// Calls answer a status: 0 for success, else a four-character code.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace fnd {
class RunLoop;
}

namespace av {

using AudioStatus = std::int32_t;

inline constexpr AudioStatus kAudioNoError = 0;
constexpr AudioStatus fourCharCode(const char (&code)[5]) {
    return AudioStatus(std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
                       std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3])));
}
inline constexpr AudioStatus kAudioSessionNotInitialized = fourCharCode("!ini");
inline constexpr AudioStatus kAudioSessionAlreadyInitialized = fourCharCode("init");
inline constexpr AudioStatus kAudioSessionNotActive = fourCharCode("!act");
inline constexpr AudioStatus kAudioSessionBadProperty = fourCharCode("!pty");
inline constexpr AudioStatus kAudioSessionNoHardware = fourCharCode("nohw");

enum class AudioSessionProperty {
    AudioRoute,                          // text
    AudioRouteChange,                    // listened to: the route changed
    CurrentHardwareOutputNumberChannels, // whole number
    CurrentHardwareSampleRate,           // Hz
    CurrentHardwareOutputVolume,         // 0..1, 4 bytes
    PreferredHardwareIOBufferDuration,   // seconds
};

enum class AudioInterruptionState { Begin, End };

// How the application's sound mixes with the system's. Linux has no ring/silent switch, so the
// choice is recorded and reported; the output itself plays either way.
enum class AudioSessionCategory {
    SoloAmbient, // the default: silenced by the ring/silent switch, stops other audio
    Ambient,     // silenced by the switch, mixes with other audio
    Playback,    // plays through the switch
};

class AudioSession {
public:
    using InterruptionListener = std::function<void(AudioInterruptionState)>;
    // The property and, for volume changes, the new volume.
    using PropertyListener = std::function<void(AudioSessionProperty, float value)>;

    static AudioSession& sharedInstance();
    // Forgets initialisation, listeners and simulated values.
    static void resetForTesting();

    AudioStatus initialize(fnd::RunLoop& loop, InterruptionListener listener);
    bool isInitialized() const;
    // Activation opens SDL's audio subsystem (on a long-lived thread of the session's, whichever
    // thread activates); deactivation leaves it open (output units close their own devices).
    AudioStatus setActive(bool active);
    bool isActive() const;

    AudioStatus audioRoute(std::string& route) const;
    AudioStatus outputChannelCount(std::uint32_t& channels) const;
    AudioStatus sampleRate(double& rate) const;
    AudioStatus outputVolume(float& volume) const;
    // The system's volume whether or not this process's session is initialised: what the
    // system's own volume view shows.
    float systemOutputVolume() const;
    // The system volume as the volume view sets it (0 to 1); volume listeners hear of it.
    void setOutputVolume(float volume);
    AudioStatus setCategory(AudioSessionCategory category);
    AudioSessionCategory category() const;
    AudioStatus setPreferredIOBufferDuration(double seconds);
    double preferredIOBufferDuration() const;

    // Only AudioRouteChange and CurrentHardwareOutputVolume can be listened to. `owner` identifies
    // the listener for removal.
    AudioStatus addPropertyListener(AudioSessionProperty property, const void* owner, PropertyListener listener);
    AudioStatus removePropertyListener(AudioSessionProperty property, const void* owner);
    // The same for the system's own views, which hear of volume and route changes before the
    // process's session is initialised.
    AudioStatus addSystemPropertyListener(AudioSessionProperty property, const void* owner, PropertyListener listener);

    // Test hooks: the system's events.
    void simulateInterruption(AudioInterruptionState state);
    void simulateRouteChange(const std::string& route);
    void simulateOutputVolume(float volume);
    // Hardware figures the session reports from now on (defaults: 44100 Hz, 2 channels).
    void setHardwareForTesting(double sampleRate, std::uint32_t channels);

private:
    AudioSession() = default;
    void deliver(AudioSessionProperty property, float value);

    mutable std::mutex mutex_;
    bool initialized_ = false;
    bool active_ = false;
    bool sdlAudio_ = false;
    fnd::RunLoop* loop_ = nullptr;
    InterruptionListener interruptionListener_;
    std::map<std::pair<AudioSessionProperty, const void*>, PropertyListener> propertyListeners_;
    std::string route_;
    bool routeSimulated_ = false;
    double sampleRate_ = 44100;
    std::uint32_t channels_ = 2;
    float volume_ = 0.5f;
    double preferredIOBufferDuration_ = 0.0232;
    AudioSessionCategory category_ = AudioSessionCategory::SoloAmbient;
};

} // namespace av
