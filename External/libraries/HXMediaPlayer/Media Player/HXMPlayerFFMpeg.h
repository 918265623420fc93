#pragma once
// The back end for items the FFmpeg movie player plays: it adapts FFMoviePlayer to the back-end
// surface. Main thread only; the movie player reports there. Several of these may exist while one
// tears down, so each acts only on reports from its own movie player.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayer.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <memory>

class HXMPlayerFFMpeg : public HXMPlayer, public FFMoviePlayerDelegate {
public:
    static std::shared_ptr<HXMPlayerFFMpeg> create(HXMediaFile::Ptr mediaFile);
    explicit HXMPlayerFFMpeg(HXMediaFile::Ptr mediaFile);
    ~HXMPlayerFFMpeg() override;

    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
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
    // The picture goes to another display whenever the main screen is mirrored there.
    bool isAirplayActive() const override;

    const std::shared_ptr<FFMoviePlayer>& moviePlayer() const { return moviePlayer_; }

    // FFMoviePlayerDelegate
    void ffMovieChangedTime(double seconds) override;

protected:
    bool hasPlayer() const override { return moviePlayer_ != nullptr; }
    void createPlayer() override;
    void playbackDidFinish(std::int32_t reason) override;

private:
    void observeNotifications();
    void unobserveNotifications();
    bool isOurs(const fnd::Notification& notification) const;

    std::shared_ptr<FFMoviePlayer> moviePlayer_;
};
