#pragma once
// Plays a video inside the viewer's slide show: the player's view covers the slide show's whole
// view (not one page of it). One player at a time; a second while one is set is a programming
// error.
//
// Main thread only.

#include <memory>

class HXMediaPlayerViewController;
class QNViewerViewController;

class QNMoviePhotoViewer {
public:
    static QNMoviePhotoViewer& sharedInstance();
    static void resetForTesting();

    std::shared_ptr<QNViewerViewController> slideShow() const { return slideShow_.lock(); }
    void setSlideShow(const std::shared_ptr<QNViewerViewController>& viewer) { slideShow_ = viewer; }
    const std::shared_ptr<HXMediaPlayerViewController>& mediaPlayer() const { return mediaPlayer_; }
    void setMediaPlayer(std::shared_ptr<HXMediaPlayerViewController> player) { mediaPlayer_ = std::move(player); }

    // Puts the player's view over the slide show (when one is set) and plays.
    void playUsingMediaPlayer(const std::shared_ptr<HXMediaPlayerViewController>& player);
    // Stops and removes the player.
    void stopPlaying();

private:
    std::weak_ptr<QNViewerViewController> slideShow_;
    std::shared_ptr<HXMediaPlayerViewController> mediaPlayer_;
};
