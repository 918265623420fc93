#pragma once
// The player screen: plays a playlist item by item, one back end per item chosen by the item's
// source type, under the transport controls. It waits for the previous back end's teardown before
// it makes the next one (retrying every 0.1 s while a back end holds its teardown back), offers to
// resume where the user stopped, drives the controls from the back end's reports, and announces
// what happens through ten notifications (object: the screen).
//
// Hosts present it, call play, pause and stop, and close it on its notifications. Before they
// drop it they call close(), so observers of its last notifications can still read its userInfo;
// the destructor closes a screen that was not closed. Main thread only.

#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayer.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerDelegate.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceViewDelegate.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlaylist.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaSubtitleView.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>

inline constexpr const char* HXMediaPlayerPlaylistItemChangedNotification = "HXMediaPlayerPlaylistItemChangedNotification";
inline constexpr const char* HXMediaPlayerPlayingStartedNotification = "HXMediaPlayerPlayingStartedNotification";
inline constexpr const char* HXMediaPlayerPlayStateUpdatedNotification = "HXMediaPlayerPlayStateUpdatedNotification";
inline constexpr const char* HXMediaPlayerPlayingFinishedNotification = "HXMediaPlayerPlayingFinishedNotification";
inline constexpr const char* HXMediaPlayerPlayingFailedNotification = "HXMediaPlayerPlayingFailedNotification";
inline constexpr const char* HXMediaPlayerPlaylistFinishedNotification = "HXMediaPlayerPlaylistFinishedNotification";
inline constexpr const char* HXMediaPlayerUserStoppedNotification = "HXMediaPlayerUserStoppedNotification";
inline constexpr const char* HXMediaPlayerToggledFullscreenNotification = "HXMediaPlayerToggledFullscreenNotification";
inline constexpr const char* HXMediaPlayerToggledOrientationLockNotification =
    "HXMediaPlayerToggledOrientationLockNotification";
inline constexpr const char* HXMediaPlayerAirplayActiveChangedNotification = "HXMediaPlayerAirplayActiveChangedNotification";

class HXMediaPlayerViewController : public ui::ViewController,
                                    public HXMPlayerDelegate,
                                    public HXMediaInterfaceViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kTeardownRetry = 0.1;
    static constexpr double kItemStartDelay = 0.25;

    static std::shared_ptr<HXMediaPlayerViewController> create(std::shared_ptr<HXMediaPlaylist> playlist);
    explicit HXMediaPlayerViewController(std::shared_ptr<HXMediaPlaylist> playlist);
    ~HXMediaPlayerViewController() override;

    void play();
    void pause();
    void stop();
    void next();
    void previous();
    void schedulePlayFromCurrentItemInPlaylist(double delay);
    void playFromCurrentItemInPlaylist();
    std::shared_ptr<HXMPlayer> createPlayerForMediaFile(const HXMediaFile::Ptr& file) const;
    void checkForResume(const HXMediaFile::Ptr& file, std::function<void()> completion);
    void setIsBuffering(bool buffering);
    void checkBufferState();
    void orientationUpdated();
    // Stops playback (telling observers), tears the back end down and lets the views go.
    void close();

    const std::shared_ptr<HXMediaPlaylist>& playlist() const { return playlist_; }
    const std::shared_ptr<HXMPlayer>& player() const { return player_; }
    std::shared_ptr<HXMediaPlayerView> mediaPlayerView();
    std::int32_t resumeMode() const { return resumeMode_; }
    void setResumeMode(std::int32_t mode) { resumeMode_ = mode; }
    std::int32_t orientationLock() const { return orientationLock_; }
    void setOrientationLock(std::int32_t lock) { orientationLock_ = lock; }
    std::shared_ptr<fnd::Object> userInfo() const { return userInfo_.lock(); }
    void setUserInfo(const std::shared_ptr<fnd::Object>& info) { userInfo_ = info; }
    std::int32_t loadState() const { return player_ ? player_->loadState() : 0; }
    std::int32_t playbackState() const { return player_ ? player_->playbackState() : 0; }
    bool isLoading() const { return player_ && player_->isLoading(); }
    bool isAirplayActive() const { return player_ && player_->isAirplayActive(); }
    bool waitingForPlayerTeardown() const { return waitingForPlayerTeardown_; }
    // The subtitles of the item playing, over the picture; none while the item has none.
    const std::shared_ptr<HXMediaSubtitleView>& subtitleView() const { return subtitleView_; }
    // The colour subtitles are drawn in (six hexadecimal digits).
    void setSubtitleColour(std::string hex);

    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

    // HXMPlayerDelegate
    void playerWillLoad(HXMPlayer& player) override;
    void playerDidLoad(HXMPlayer& player) override;
    void playerFailedLoad(HXMPlayer& player) override;
    void playerDidFinish(HXMPlayer& player) override;
    void playerWillTeardown(HXMPlayer& player) override;
    void playerDidTeardown(HXMPlayer& player) override;
    void playerDidUpdatePlaybackState(HXMPlayer& player) override;
    void playerDidUpdateLoadState(HXMPlayer& player) override;
    void playerUpdatedDuration(HXMPlayer& player) override;
    void playerUpdatedCurrentPlaybackTime(HXMPlayer& player) override;
    void playerUpdatedNaturalSize(HXMPlayer& player) override;
    void playerAirplayActiveChanged(HXMPlayer& player) override;

    // HXMediaInterfaceViewDelegate
    void movieViewPlay() override;
    void movieViewStop() override;
    void movieViewBack() override { previous(); }
    void movieViewForward() override { next(); }
    void movieViewChangedPosition(double seconds) override;
    void movieViewFastForward(bool began) override;
    void movieViewRewind(bool began) override;
    void movieViewAspect() override;
    void movieViewFullscreen() override;
    void movieViewOrientationLock() override;
    void movieViewSetShuffleOn(bool on) override;
    void movieViewSetRepeatMode(std::int32_t mode) override;
    bool movieViewShuffle() override;
    std::int32_t movieViewRepeatMode() override;

protected:
    void loadView() override;

private:
    void post(const char* name);
    void updateInterfaceForWillPlayItem(const HXMediaFile::Ptr& item);
    void reachedPlaylistEnd();
    std::shared_ptr<HXMediaInterfaceView> interfaceView();

    std::shared_ptr<HXMediaPlaylist> playlist_;
    std::shared_ptr<HXMPlayer> player_;
    std::shared_ptr<HXMediaPlayerView> mediaPlayerView_;
    std::int32_t resumeMode_ = 0;
    std::int32_t orientationLock_ = 0;
    std::weak_ptr<fnd::Object> userInfo_;
    bool waitingForPlayerTeardown_ = false;
    bool appIsInactive_ = false;
    bool closed_ = false;
    std::shared_ptr<HXMediaSubtitleView> subtitleView_;
    std::string subtitleColour_ = HXMediaSubtitleView::kDefaultColour;
};
