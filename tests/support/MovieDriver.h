#pragma once
// Drives FFmpeg movie playback on the manual clock: time moves from one wake-up of the player's
// threads to the next (the decode thread's pacing, the audio output's buffers), and only once
// every one of them has caught up and waits for time again. Main-thread work the player queues
// runs on the way. Playback is thus the same on every run however busy the machine is.
//
// Header-only, for test programs that link the external library.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFAudioUnitManager.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/ClockSleeper.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace testsupport {

// The FFmpeg decoder behind a player screen, once its movie has been opened.
inline std::shared_ptr<FFMoviePlayer> decoderOf(const std::shared_ptr<HXMediaPlayerViewController>& player) {
    auto mp = std::dynamic_pointer_cast<HXMPlayerMPMovie>(player ? player->player() : nullptr);
    if (!mp || !mp->moviePlayer()) return nullptr;
    auto engine = std::dynamic_pointer_cast<FFMoviePlayerEngine>(mp->moviePlayer()->engine());
    return engine ? engine->moviePlayer() : nullptr;
}

// The player's threads all wait for the clock (or have ended). Waits up to a generous real-time
// limit for them to get there; false when they never do.
inline bool settle(const FFMoviePlayer* player) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto& audio = FFAudioUnitManager::audioManager();
    for (;;) {
        fnd::RunLoop::main().runPending();
        bool idle = (!player || player->isDecodeThreadIdle()) && (!audio.playing() || audio.isAsleepOnClock());
        if (idle) {
            // Work queued just before the threads went to sleep may wake them again.
            if (fnd::RunLoop::main().runPending() == 0) return true;
            continue;
        }
        if (std::chrono::steady_clock::now() > limit) return false;
        // Woken when a thread goes to sleep on the clock (the look again at most a millisecond
        // later for work it queued): spinning here held a core the player's own threads, or the
        // tests beside this one, needed, a third of a playing test's CPU.
        av::ClockSleeper::waitForAnySleep(0.001);
    }
}

// Moves the clock on until `done()` holds or `seconds` of playback time have passed. True when
// done() holds at the end.
inline bool playUntil(const FFMoviePlayer* player, const std::function<bool()>& done, double seconds) {
    const double end = fnd::Clock::now() + seconds;
    auto& audio = FFAudioUnitManager::audioManager();
    for (;;) {
        if (!settle(player)) return false;
        if (done()) return true;
        double next = std::min(player ? player->decodeThreadWakeTime() : av::ClockSleeper::kForever,
                               audio.playing() ? audio.clockWakeTime() : av::ClockSleeper::kForever);
        // Nothing wakes by itself (paused, or the movie ended): time passes all the same.
        if (next == av::ClockSleeper::kForever) next = fnd::Clock::now() + 0.05;
        if (next >= end) {
            fnd::Clock::advanceTo(end);
            settle(player);
            return done();
        }
        fnd::Clock::advanceTo(next);
    }
}

// Fresh audio: the shared output and the session forgotten, the session reporting 44.1 kHz stereo.
inline void resetAudio() {
    FFAudioUnitManager::resetForTesting();
    av::AudioSession::resetForTesting();
}

} // namespace testsupport
