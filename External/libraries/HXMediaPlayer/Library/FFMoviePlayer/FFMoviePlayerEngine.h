#pragma once
// The FFmpeg movie player as the engine of the platform's movie player controller, so that the
// platform player and the FFmpeg back end play through the one decoder. The application installs
// it once at start (install()); tests that play through the platform player do the same.
//
// Main thread only, like FFMoviePlayer.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"
#include "Platform/Media/MoviePlayerController.h"

#include <memory>

class FFMoviePlayerEngine : public av::MoviePlayerEngine {
public:
    // Makes this the engine of every platform movie player made from now on.
    static void install();

    FFMoviePlayerEngine(const fnd::URL& url, Reports reports);
    ~FFMoviePlayerEngine() override;

    void setInitialPlaybackTime(double seconds) override;
    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
    double currentPlaybackTime() const override;
    double duration() const override;
    gfx::Size naturalSize() const override;
    int loadState() const override;
    int playbackState() const override;
    void setScalingMode(int mode) override;
    std::shared_ptr<ui::View> view() const override;

    const std::shared_ptr<FFMoviePlayer>& moviePlayer() const { return player_; }

private:
    std::shared_ptr<FFMoviePlayer> player_;
    Reports reports_;
};
