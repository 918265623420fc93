#pragma once
// The surface every player back end offers the player screen: one back end per playlist item,
// wrapping one concrete movie player. It keeps the state the screen reads, runs the shared
// loading and finishing steps, and tears down in two phases so that background work of a back end
// can end before the back end goes (teardown() does nothing while preventTeardown is set; the owner
// asks again later).
//
// Main thread only, except preventTeardown and teardownWasCalled, which background work may write.
// The numeric codes are the platform movie player's, so a back end passes its player's on as they are.

#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerDelegate.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaFile.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/UIKit/View.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

enum HXMediaPlaybackState : std::int32_t {
    HXMediaPlaybackStateStopped = 0,
    HXMediaPlaybackStatePlaying = 1,
    HXMediaPlaybackStatePaused = 2,
    HXMediaPlaybackStateInterrupted = 3,
    HXMediaPlaybackStateSeekingForward = 4,
    HXMediaPlaybackStateSeekingBackward = 5,
};

enum HXMediaLoadState : std::int32_t {
    HXMediaLoadStateUnknown = 0,
    HXMediaLoadStatePlayable = 1 << 0,
    HXMediaLoadStatePlaythroughOK = 1 << 1,
    HXMediaLoadStateStalled = 1 << 2,
};

enum HXMediaFinishReason : std::int32_t {
    HXMediaFinishReasonPlaybackEnded = 0,
    HXMediaFinishReasonPlaybackError = 1,
    HXMediaFinishReasonUserExited = 2,
};

enum HXMediaScalingMode : std::int32_t {
    HXMediaScalingModeNone = 0,
    HXMediaScalingModeAspectFit = 1,
    HXMediaScalingModeAspectFill = 2,
    HXMediaScalingModeFill = 3,
};

enum HXMediaTeardownState : std::int32_t {
    HXMediaTeardownStateAlive = 0,
    HXMediaTeardownStateTearingDown = 1,
    HXMediaTeardownStateTornDown = 2,
};

class HXMPlayer : public std::enable_shared_from_this<HXMPlayer> {
public:
    explicit HXMPlayer(HXMediaFile::Ptr mediaFile);
    virtual ~HXMPlayer();
    HXMPlayer(const HXMPlayer&) = delete;
    HXMPlayer& operator=(const HXMPlayer&) = delete;

    // Starts loading; the back end never starts playback itself (the screen plays on playerDidLoad).
    virtual void prepareToPlay() {}
    virtual void play();
    virtual void pause();
    virtual void stop();
    // From the start: position and last position 0, then play().
    virtual void restart();
    virtual void setScalingMode(std::int32_t mode) { (void)mode; }
    // Inside a 0.25 s view animation when animated.
    void setScalingMode(std::int32_t mode, bool animated);
    // Runs the teardown sequence once, unless background work prevents it now.
    void teardown();
    // Releases the back end's player; the base has none.
    virtual void applyTeardown() {}
    bool supportsAirplay() const { return true; }

    static std::string loadStateAsString(std::int32_t state);
    static std::string playbackStateAsString(std::int32_t state);

    const HXMediaFile::Ptr& mediaFile() const { return mediaFile_; }
    std::shared_ptr<HXMPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HXMPlayerDelegate>& delegate) { delegate_ = delegate; }

    virtual ui::View::Ptr view() const { return nullptr; }
    std::int32_t playbackState() const { return playbackState_; }
    std::int32_t loadState() const { return loadState_; }
    bool isLoading() const { return isLoading_; }
    bool isUserPaused() const { return isUserPaused_; }
    // The screen counts a pause that came while the application was inactive as the user's.
    void setUserPausedFromOutside(bool paused) { isUserPaused_ = paused; }
    std::int32_t finishReason() const { return finishReason_; }
    double initialPlaybackTime() const { return initialPlaybackTime_; }
    void setInitialPlaybackTime(double seconds) { initialPlaybackTime_ = seconds; }
    double lastPlaybackTime() const { return lastPlaybackTime_; }
    void setLastPlaybackTime(double seconds) { lastPlaybackTime_ = seconds; }
    virtual double currentPlaybackTime() const { return 0; }
    virtual void setCurrentPlaybackTime(double seconds) { (void)seconds; }
    virtual float currentPlaybackRate() const { return 1.0f; }
    virtual void setCurrentPlaybackRate(float rate) { (void)rate; }
    virtual double duration() const { return 0; }
    virtual fnd::Size naturalSize() const { return {}; }
    virtual std::int32_t scalingMode() const { return scalingMode_; }
    virtual bool isAirplayActive() const { return false; }
    std::int32_t teardownState() const { return teardownState_; }
    bool preventTeardown() const { return preventTeardown_.load(); }
    void setPreventTeardown(bool prevent) { preventTeardown_.store(prevent); }
    bool teardownWasCalled() const { return teardownWasCalled_.load(); }

protected:
    // The shared loading steps; createPlayer() makes and starts the back end's own player.
    void setupMoviePlayer();
    virtual bool hasPlayer() const { return false; }
    virtual void createPlayer() {}
    // Playback cannot start: stopped, finish reason 1, playerFailedLoad.
    void failedLoad();
    void loadStateUpdated(std::int32_t oldState, std::int32_t newState);
    void playbackStateUpdated(std::int32_t oldState, std::int32_t newState);
    // The player ended: playerFailedLoad for an error, playerDidFinish for anything else.
    virtual void playbackDidFinish(std::int32_t reason);

    // Writers for back ends.
    void setPlaybackState(std::int32_t state) { playbackState_ = state; }
    void setLoadState(std::int32_t state) { loadState_ = state; }
    void setLoading(bool loading) { isLoading_ = loading; }
    void setFinishReason(std::int32_t reason) { finishReason_ = reason; }
    void setUserPaused(bool paused) { isUserPaused_ = paused; }
    void storeScalingMode(std::int32_t mode) { scalingMode_ = mode; }

    // The state kept by play(), pause() and stop() before a back end passes them to its player.
    void willPlay() { isUserPaused_ = false; }
    void willPause() { isUserPaused_ = true; }
    void willStop() {
        isUserPaused_ = false;
        finishReason_ = HXMediaFinishReasonUserExited;
    }

private:
    HXMediaFile::Ptr mediaFile_;
    std::weak_ptr<HXMPlayerDelegate> delegate_;
    std::int32_t playbackState_ = HXMediaPlaybackStateStopped;
    std::int32_t loadState_ = HXMediaLoadStateUnknown;
    bool isLoading_ = false;
    bool isUserPaused_ = false;
    std::int32_t finishReason_ = HXMediaFinishReasonPlaybackEnded;
    double initialPlaybackTime_ = 0;
    double lastPlaybackTime_ = 0;
    std::int32_t scalingMode_ = HXMediaScalingModeAspectFit;
    std::int32_t teardownState_ = HXMediaTeardownStateAlive;
    std::atomic<bool> preventTeardown_ = false;
    std::atomic<bool> teardownWasCalled_ = false;
};
