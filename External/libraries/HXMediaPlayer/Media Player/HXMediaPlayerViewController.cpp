#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"

#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerFFMpeg.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerPellomar.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(HXMediaPlayerViewController, "HXMediaPlayerViewController", ui::ViewController, c) {
    (void)c;
}

namespace {
constexpr const char* kStartSelector = "playFromCurrentItemInPlaylist";
}

std::shared_ptr<HXMediaPlayerViewController>
HXMediaPlayerViewController::create(std::shared_ptr<HXMediaPlaylist> playlist) {
    auto screen = std::make_shared<HXMediaPlayerViewController>(std::move(playlist));
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<HXMediaPlayerViewController> weak = screen;
    center.addObserver(screen.get(), ui::ApplicationDidBecomeActiveNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           if (auto me = weak.lock()) me->appIsInactive_ = false;
                       });
    center.addObserver(screen.get(), ui::ApplicationWillResignActiveNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           if (auto me = weak.lock()) me->appIsInactive_ = true;
                       });
    center.addObserver(screen.get(), ui::DeviceOrientationDidChangeNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           auto me = weak.lock();
                           if (me && me->orientationLock_ != 0 && me->mediaPlayerView_)
                               me->mediaPlayerView_->interfaceView()->pulseOrientationLockButton();
                       });
    return screen;
}

HXMediaPlayerViewController::HXMediaPlayerViewController(std::shared_ptr<HXMediaPlaylist> playlist)
    : playlist_(std::move(playlist)) {}

HXMediaPlayerViewController::~HXMediaPlayerViewController() {
    close();
}

void HXMediaPlayerViewController::close() {
    if (closed_) return;
    closed_ = true;
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (mediaPlayerView_) mediaPlayerView_->interfaceView()->finish();
    if (player_) {
        auto player = player_;
        player->setDelegate(nullptr);
        if (player->playbackState() != HXMediaPlaybackStateStopped) {
            // Closed while it plays: the item keeps its place, as when the user stops it.
            if (auto item = player->mediaFile()) item->setLastPlaybackTime(player->lastPlaybackTime());
            player->stop();
            post(HXMediaPlayerPlayStateUpdatedNotification);
            post(HXMediaPlayerPlayingFinishedNotification);
        }
        player->teardown();
        player_.reset();
    }
    if (mediaPlayerView_) mediaPlayerView_->setMoviePlayerView(nullptr);
    mediaPlayerView_.reset();
}

void HXMediaPlayerViewController::post(const char* name) {
    fnd::NotificationCenter::defaultCenter().post(name, this);
}

std::shared_ptr<HXMediaPlayerView> HXMediaPlayerViewController::mediaPlayerView() {
    if (!mediaPlayerView_ && !closed_) view();
    return mediaPlayerView_;
}

std::shared_ptr<HXMediaInterfaceView> HXMediaPlayerViewController::interfaceView() {
    auto v = mediaPlayerView();
    return v ? v->interfaceView() : nullptr;
}

void HXMediaPlayerViewController::loadView() {
    setWantsFullScreenLayout(true);
    mediaPlayerView_ = HXMediaPlayerView::create(ui::Screen::mainScreen()->applicationFrame());
    auto controls = mediaPlayerView_->interfaceView();
    controls->setDelegate(std::static_pointer_cast<HXMediaInterfaceViewDelegate>(
        sharedSelf<HXMediaPlayerViewController>()));
    controls->refreshRepeatButtonState();
    controls->refreshShuffleButtonState();
    controls->setStreamSelectEnabled(false);
    controls->setIsFullScreen(true);
    // Hidden at once without touching the status bar; the first tap shows them.
    controls->setPreventStatusBarHiding(true);
    controls->setControlsHidden(true, false);
    controls->setPreventStatusBarHiding(false);
    controls->setOrientationLocked(orientationLock_ != 0);
    setView(mediaPlayerView_);
}

// MARK: - Playing

void HXMediaPlayerViewController::play() {
    if (player_) {
        if (player_->isLoading()) return;
        if (player_->playbackState() == HXMediaPlaybackStatePaused) {
            player_->play();
            return;
        }
        if (player_->playbackState() != HXMediaPlaybackStateStopped) return;
    }
    playFromCurrentItemInPlaylist();
}

void HXMediaPlayerViewController::pause() {
    if (player_) player_->pause();
}

void HXMediaPlayerViewController::stop() {
    if (player_) player_->stop();
    if (auto controls = interfaceView()) controls->setCurrentTime(0);
}

void HXMediaPlayerViewController::next() {
    playlist_->next();
    auto item = playlist_->currentItem();
    if (!item) {
        reachedPlaylistEnd();
        return;
    }
    if (player_) player_->stop();
    updateInterfaceForWillPlayItem(item);
    schedulePlayFromCurrentItemInPlaylist(kItemStartDelay);
}

void HXMediaPlayerViewController::previous() {
    playlist_->previous();
    if (player_) player_->stop();
    if (auto item = playlist_->currentItem()) updateInterfaceForWillPlayItem(item);
    schedulePlayFromCurrentItemInPlaylist(kItemStartDelay);
}

void HXMediaPlayerViewController::schedulePlayFromCurrentItemInPlaylist(double delay) {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kStartSelector);
    std::weak_ptr<HXMediaPlayerViewController> weak = weakSelf<HXMediaPlayerViewController>();
    fnd::RunLoop::main().performAfterDelay(delay, this, kStartSelector, {}, [weak] {
        if (auto me = weak.lock()) me->playFromCurrentItemInPlaylist();
    });
}

void HXMediaPlayerViewController::playFromCurrentItemInPlaylist() {
    if (closed_) return;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kStartSelector);
    auto item = playlist_->currentItem();
    if (!item) {
        reachedPlaylistEnd();
        return;
    }
    updateInterfaceForWillPlayItem(item);
    if (player_ && player_->teardownState() == HXMediaTeardownStateAlive) player_->teardown();
    if (player_ && player_->teardownState() == HXMediaTeardownStateAlive) {
        // The old back end holds its teardown back while its background work runs: try again.
        waitingForPlayerTeardown_ = true;
        schedulePlayFromCurrentItemInPlaylist(kTeardownRetry);
        return;
    }
    waitingForPlayerTeardown_ = false;
    player_ = createPlayerForMediaFile(item);
    if (!player_) return;
    player_->setDelegate(std::static_pointer_cast<HXMPlayerDelegate>(sharedSelf<HXMediaPlayerViewController>()));
    std::weak_ptr<HXMPlayer> weakPlayer = player_;
    checkForResume(item, [weakPlayer] {
        if (auto p = weakPlayer.lock()) p->prepareToPlay();
    });
}

void HXMediaPlayerViewController::setSubtitleColour(std::string hex) {
    subtitleColour_ = std::move(hex);
    if (subtitleView_) subtitleView_->setColour(subtitleColour_);
}

void HXMediaPlayerViewController::updateInterfaceForWillPlayItem(const HXMediaFile::Ptr& item) {
    post(HXMediaPlayerPlaylistItemChangedNotification);
    auto controls = interfaceView();
    if (!controls) return;
    // The item's subtitles lie over its picture, under the controls; an item without any takes
    // the last one's away.
    if (item->subtitle()) {
        if (!subtitleView_) {
            subtitleView_ = std::make_shared<HXMediaSubtitleView>();
            subtitleView_->setColour(subtitleColour_);
        }
        if (subtitleView_->subtitle() != item->subtitle()) subtitleView_->setSubtitle(item->subtitle());
        if (controls->subtitleView() != subtitleView_) controls->setSubtitleView(subtitleView_);
        subtitleView_->updateSubtitlesForTime(resumeMode_ != 0 ? item->lastPlaybackTime() : 0);
    } else if (subtitleView_) {
        controls->setSubtitleView(nullptr);
        subtitleView_.reset();
    }
    controls->setTitle(item->title());
    const double duration = item->duration();
    controls->setDuration(duration > 0 ? float(duration) : 0);
    controls->setCurrentTime(resumeMode_ != 0 && duration > 0 ? item->lastPlaybackTime() : 0);
}

std::shared_ptr<HXMPlayer> HXMediaPlayerViewController::createPlayerForMediaFile(const HXMediaFile::Ptr& file) const {
    switch (file->sourceType()) {
    case HXMediaSourceTypeDefault:
    case HXMediaSourceTypePlatform: return std::make_shared<HXMPlayerMPMovie>(file);
    case HXMediaSourceTypeStreaming: return std::make_shared<HXMPlayerPellomar>(file);
    case HXMediaSourceTypeFFMpeg: return HXMPlayerFFMpeg::create(file);
    default: return nullptr;
    }
}

void HXMediaPlayerViewController::checkForResume(const HXMediaFile::Ptr& file, std::function<void()> completion) {
    const double L = file->lastPlaybackTime();
    const double D = file->duration();
    if (L <= 0 || resumeMode_ == 0) {
        completion();
        return;
    }
    if (resumeMode_ == 2) {
        if (L < 0.95 * D && player_) player_->setInitialPlaybackTime(L);
        completion();
        return;
    }
    if (resumeMode_ == 1 && L > 5 && L < 0.95 * D) {
        std::weak_ptr<HXMPlayer> weakPlayer = player_;
        MessageAlert::showMessage(fnd::format("Do you wish to resume the video from %@ ?", file->lastPlaybackTimeString()),
                                  "Resume Video", "Resume", "Beginning",
                                  [weakPlayer, L, completion = std::move(completion)](bool cancelled) {
                                      if (auto p = weakPlayer.lock()) p->setInitialPlaybackTime(cancelled ? 0 : L);
                                      completion();
                                  });
        return;
    }
    completion();
}

void HXMediaPlayerViewController::reachedPlaylistEnd() {
    if (player_ && player_->mediaFile()) player_->mediaFile()->setLastPlaybackTime(player_->lastPlaybackTime());
    post(HXMediaPlayerPlaylistFinishedNotification);
}

void HXMediaPlayerViewController::setIsBuffering(bool buffering) {
    auto controls = interfaceView();
    if (!controls || !controls->bufferView()) return;
    controls->bufferView()->setAnimating(buffering);
}

void HXMediaPlayerViewController::checkBufferState() {
    const bool buffering = player_ && player_->playbackState() != HXMediaPlaybackStateStopped &&
                           player_->playbackState() != HXMediaPlaybackStatePaused &&
                           !(player_->loadState() & HXMediaLoadStatePlaythroughOK);
    setIsBuffering(buffering);
}

void HXMediaPlayerViewController::orientationUpdated() {
    post(HXMediaPlayerToggledOrientationLockNotification);
}

bool HXMediaPlayerViewController::shouldAutorotate() const {
    return presentingViewController() != nullptr;
}

unsigned HXMediaPlayerViewController::supportedInterfaceOrientations() const {
    switch (orientationLock_) {
    case 3: return ui::InterfaceOrientationMaskLandscape;
    case 2: return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
    case 1: {
        const auto size = player_ ? player_->naturalSize() : fnd::Size{};
        if (!player_ || size.width == 0) return ui::InterfaceOrientationMaskAll;
        if (size.width > size.height) return ui::InterfaceOrientationMaskLandscape;
        return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
    }
    default: return ui::InterfaceOrientationMaskAll;
    }
}

// MARK: - Back-end reports

void HXMediaPlayerViewController::playerWillLoad(HXMPlayer&) {
    setIsBuffering(true);
    if (auto controls = interfaceView()) controls->moviePlaying();
}

void HXMediaPlayerViewController::playerDidLoad(HXMPlayer& player) {
    setIsBuffering(false);
    if (auto v = mediaPlayerView()) v->setMoviePlayerView(player.view());
    player.play();
    post(HXMediaPlayerPlayingStartedNotification);
}

void HXMediaPlayerViewController::playerFailedLoad(HXMPlayer& player) {
    auto alert = std::make_shared<ui::AlertView>("Playback Failed", "Movie could not be played", nullptr,
                                                 std::string("OK"));
    alert->show();
    setIsBuffering(false);
    auto keep = player.shared_from_this();
    player.teardown();
    post(HXMediaPlayerPlayingFailedNotification);
}

void HXMediaPlayerViewController::playerUpdatedDuration(HXMPlayer& player) {
    auto controls = interfaceView();
    if (controls) {
        controls->setDuration(float(player.duration()));
        if (player.isLoading()) controls->setCurrentTime(player.initialPlaybackTime());
    }
    if (player.mediaFile()) player.mediaFile()->setDuration(player.duration());
}

void HXMediaPlayerViewController::playerUpdatedNaturalSize(HXMPlayer&) {
    if (orientationLock_ == 1) orientationUpdated();
}

void HXMediaPlayerViewController::playerUpdatedCurrentPlaybackTime(HXMPlayer& player) {
    const double time = player.currentPlaybackTime();
    if (auto controls = interfaceView()) controls->setCurrentTime(time);
    if (subtitleView_) subtitleView_->updateSubtitlesForTime(time);
}

void HXMediaPlayerViewController::playerDidFinish(HXMPlayer& player) {
    auto item = player.mediaFile();
    switch (player.finishReason()) {
    case HXMediaFinishReasonUserExited:
        if (item) item->setLastPlaybackTime(player.lastPlaybackTime());
        post(HXMediaPlayerPlayingFinishedNotification);
        break;
    case HXMediaFinishReasonPlaybackEnded:
        // The last picture is stamped a frame before the end: the time shown ends at the length.
        if (auto controls = interfaceView()) controls->setCurrentTime(controls->duration());
        if (item) item->setLastPlaybackTime(item->duration());
        post(HXMediaPlayerPlayingFinishedNotification);
        if (item) item->setLastPlaybackTime(0);
        playlist_->nextFromMediaFinishing();
        playFromCurrentItemInPlaylist();
        break;
    default: post(HXMediaPlayerPlayingFinishedNotification); break;
    }
}

void HXMediaPlayerViewController::playerWillTeardown(HXMPlayer&) {
    if (mediaPlayerView_) mediaPlayerView_->setMoviePlayerView(nullptr);
}

void HXMediaPlayerViewController::playerDidTeardown(HXMPlayer& player) {
    player.setDelegate(nullptr);
    if (player_.get() == &player) player_.reset();
}

void HXMediaPlayerViewController::playerDidUpdatePlaybackState(HXMPlayer& player) {
    checkBufferState();
    const std::int32_t state = player.playbackState();
    if (state == HXMediaPlaybackStatePaused && appIsInactive_) player.setUserPausedFromOutside(true);
    if (auto controls = interfaceView()) {
        switch (state) {
        case HXMediaPlaybackStateStopped: controls->movieStopped(); break;
        case HXMediaPlaybackStatePlaying: controls->moviePlaying(); break;
        case HXMediaPlaybackStatePaused:
        case HXMediaPlaybackStateInterrupted:
        case HXMediaPlaybackStateSeekingForward:
        case HXMediaPlaybackStateSeekingBackward:
            if (player.isUserPaused())
                controls->moviePaused();
            else
                controls->moviePlaying();
            break;
        default: break;
        }
    }
    post(HXMediaPlayerPlayStateUpdatedNotification);
}

void HXMediaPlayerViewController::playerDidUpdateLoadState(HXMPlayer&) {
    checkBufferState();
}

void HXMediaPlayerViewController::playerAirplayActiveChanged(HXMPlayer&) {
    post(HXMediaPlayerAirplayActiveChangedNotification);
}

// MARK: - Controls

void HXMediaPlayerViewController::movieViewPlay() {
    const std::int32_t state = player_ ? player_->playbackState() : HXMediaPlaybackStateStopped;
    if (state == HXMediaPlaybackStatePaused || state == HXMediaPlaybackStateStopped)
        play();
    else
        pause();
}

void HXMediaPlayerViewController::movieViewStop() {
    if (player_ && player_->mediaFile()) player_->mediaFile()->setLastPlaybackTime(player_->lastPlaybackTime());
    post(HXMediaPlayerUserStoppedNotification);
}

void HXMediaPlayerViewController::movieViewChangedPosition(double seconds) {
    if (player_) player_->setCurrentPlaybackTime(seconds);
}

void HXMediaPlayerViewController::movieViewFastForward(bool began) {
    if (player_ && player_->playbackState() != HXMediaPlaybackStateStopped)
        player_->setCurrentPlaybackRate(began ? 3.0f : 1.0f);
}

void HXMediaPlayerViewController::movieViewRewind(bool began) {
    if (player_ && player_->playbackState() != HXMediaPlaybackStateStopped)
        player_->setCurrentPlaybackRate(began ? -3.0f : 1.0f);
}

void HXMediaPlayerViewController::movieViewAspect() {
    if (!player_) return;
    player_->setScalingMode(player_->scalingMode() == HXMediaScalingModeAspectFit ? HXMediaScalingModeAspectFill
                                                                                 : HXMediaScalingModeAspectFit,
                            true);
}

void HXMediaPlayerViewController::movieViewFullscreen() {
    post(HXMediaPlayerToggledFullscreenNotification);
}

void HXMediaPlayerViewController::movieViewOrientationLock() {
    if (orientationLock_ == 0) {
        const auto b = mediaPlayerView() ? mediaPlayerView_->bounds() : fnd::Rect{};
        orientationLock_ = b.size.width > b.size.height ? 3 : 2;
    } else {
        orientationLock_ = 0;
    }
    if (auto controls = interfaceView()) controls->setOrientationLocked(orientationLock_ != 0);
    orientationUpdated();
}

void HXMediaPlayerViewController::movieViewSetShuffleOn(bool on) {
    playlist_->setShuffleMode(on ? HXMediaShuffleModeOn : HXMediaShuffleModeOff);
}

void HXMediaPlayerViewController::movieViewSetRepeatMode(std::int32_t mode) {
    playlist_->setRepeatMode(mode);
}

bool HXMediaPlayerViewController::movieViewShuffle() {
    return playlist_->shuffleMode() == HXMediaShuffleModeOn;
}

std::int32_t HXMediaPlayerViewController::movieViewRepeatMode() {
    return playlist_->repeatMode();
}
