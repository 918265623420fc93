#pragma once
// The back end for items the platform movie player plays directly. It forwards the back-end
// surface to the platform player, turns the player's eight notifications into reports to the
// screen (acting only on its own player's), and ticks the position to the screen every 0.1 s
// while the player plays. At most one tick timer runs at a time.
//
// Main thread only.

#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayer.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/MoviePlayerController.h"

#include <memory>

class HXMPlayerMPMovie : public HXMPlayer {
public:
    static constexpr double kTickInterval = 0.1;

    explicit HXMPlayerMPMovie(HXMediaFile::Ptr mediaFile);
    ~HXMPlayerMPMovie() override;

    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
    // Copies the initial playback time to the player first.
    void restart() override;
    void setScalingMode(std::int32_t mode) override;
    void applyTeardown() override;

    ui::View::Ptr view() const override;
    double duration() const override;
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    float currentPlaybackRate() const override;
    void setCurrentPlaybackRate(float rate) override;
    fnd::Size naturalSize() const override;
    std::int32_t scalingMode() const override;
    bool isAirplayActive() const override;

    const std::shared_ptr<av::MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<fnd::Timer>& currentPlaybackTimer() const { return currentPlaybackTimer_; }

    void startCurrentPlaybackTimerTick();
    void endCurrentPlaybackTimerTick();
    void currentPlaybackTimerTick();

protected:
    // Makes the player for the item's address (the shared loading steps).
    virtual void setupMoviePlayer();
    bool hasPlayer() const override { return moviePlayer_ != nullptr; }
    void createPlayer() override;
    void playbackDidFinish(std::int32_t reason) override;
    // A new player for the address, with the settings every back end of this kind uses.
    void makeMoviePlayer(const fnd::URL& url, bool fileSource);

    void observeNotifications();
    void unobserveNotifications();

private:
    bool isOurs(const fnd::Notification& notification) const;
    void playerPlaybackStateChanged();

    std::shared_ptr<av::MoviePlayerController> moviePlayer_;
    std::shared_ptr<fnd::Timer> currentPlaybackTimer_;
};
