#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayer.h"

#include "Platform/Foundation/Assert.h"

HXMPlayer::HXMPlayer(HXMediaFile::Ptr mediaFile) : mediaFile_(std::move(mediaFile)) {}

HXMPlayer::~HXMPlayer() = default;

void HXMPlayer::play() {
    FND_ASSERT(false, "Implement play");
}

void HXMPlayer::pause() {
    FND_ASSERT(false, "Implement pause");
}

void HXMPlayer::stop() {
    FND_ASSERT(false, "Implement stop");
}

void HXMPlayer::restart() {
    setCurrentPlaybackTime(0);
    lastPlaybackTime_ = 0;
    play();
}

void HXMPlayer::setScalingMode(std::int32_t mode, bool animated) {
    if (!animated) {
        setScalingMode(mode);
        return;
    }
    ui::View::animateWithDuration(0.25, [this, mode] { setScalingMode(mode); });
}

void HXMPlayer::teardown() {
    teardownWasCalled_.store(true);
    if (preventTeardown_.load()) return;
    if (teardownState_ != HXMediaTeardownStateAlive) return;
    // A delegate may drop its last reference to us while we still run.
    auto keepAlive = shared_from_this();
    teardownState_ = HXMediaTeardownStateTearingDown;
    if (auto d = delegate()) d->playerWillTeardown(*this);
    applyTeardown();
    teardownState_ = HXMediaTeardownStateTornDown;
    if (auto d = delegate()) d->playerDidTeardown(*this);
}

std::string HXMPlayer::loadStateAsString(std::int32_t state) {
    std::string text;
    auto add = [&text](const char* name) {
        if (!text.empty()) text += "|";
        text += name;
    };
    if (state & HXMediaLoadStatePlayable) add("HXMediaLoadStatePlayable");
    if (state & HXMediaLoadStatePlaythroughOK) add("HXMediaLoadStatePlaythroughOK");
    if (state & HXMediaLoadStateStalled) add("HXMediaLoadStateStalled");
    if (state == HXMediaLoadStateUnknown) add("HXMediaLoadStateUnknown");
    return text.empty() ? "Unknown" : text;
}

std::string HXMPlayer::playbackStateAsString(std::int32_t state) {
    switch (state) {
    case HXMediaPlaybackStateStopped: return "HXMediaPlaybackStateStopped";
    case HXMediaPlaybackStatePlaying: return "HXMediaPlaybackStatePlaying";
    case HXMediaPlaybackStatePaused: return "HXMediaPlaybackStatePaused";
    case HXMediaPlaybackStateInterrupted: return "HXMediaPlaybackStateInterrupted";
    case HXMediaPlaybackStateSeekingForward: return "HXMediaPlaybackStateSeekingForward";
    case HXMediaPlaybackStateSeekingBackward: return "HXMediaPlaybackStateSeekingBackward";
    default: return "Unknown";
    }
}

void HXMPlayer::setupMoviePlayer() {
    if (hasPlayer()) return;
    isLoading_ = true;
    if (auto d = delegate()) d->playerWillLoad(*this);
    if (!mediaFile_ || !mediaFile_->url()) {
        failedLoad();
        return;
    }
    createPlayer();
}

void HXMPlayer::failedLoad() {
    std::int32_t old = playbackState_;
    playbackState_ = HXMediaPlaybackStateStopped;
    playbackStateUpdated(old, playbackState_);
    finishReason_ = HXMediaFinishReasonPlaybackError;
    if (auto d = delegate()) d->playerFailedLoad(*this);
}

void HXMPlayer::loadStateUpdated(std::int32_t, std::int32_t newState) {
    if ((newState & HXMediaLoadStatePlayable) && isLoading_) {
        isLoading_ = false;
        if (auto d = delegate()) d->playerDidLoad(*this);
    }
    if (auto d = delegate()) d->playerDidUpdateLoadState(*this);
}

void HXMPlayer::playbackStateUpdated(std::int32_t, std::int32_t) {
    if (auto d = delegate()) d->playerDidUpdatePlaybackState(*this);
}

void HXMPlayer::playbackDidFinish(std::int32_t reason) {
    if (auto d = delegate()) {
        if (reason == HXMediaFinishReasonPlaybackError)
            d->playerFailedLoad(*this);
        else
            d->playerDidFinish(*this);
    }
}
