#pragma once
// Plays a video inside the viewer, in place of the photo in the slide show's middle page, and
// couples the player with the viewer: the player's controls show and hide with the viewer's bars,
// its position slider moves into the viewer's toolbar, paging or closing the viewer stops the
// movie, and the screen stays awake only while the movie plays. While the controls show, a drag
// that starts on the transport bar never pages the slide show; while they are hidden the slide
// show does not page at all.
//
// One shared instance for the process. Main thread only.

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/PanGestureRecognizer.h"

#include <memory>

class HXMediaPlayerViewController;
class ImageSlideShowViewController;
class QNViewerViewController;

class QNMoviePhotoViewer : public fnd::Object, public ui::GestureRecognizerDelegate {
    FND_OBJECT()
public:
    static QNMoviePhotoViewer& sharedInstance();
    // Stops a movie still playing and forgets the shared instance.
    static void resetForTesting();

    const std::shared_ptr<ImageSlideShowViewController>& slideShow() const { return slideShow_; }
    void setSlideShow(std::shared_ptr<ImageSlideShowViewController> viewer) { slideShow_ = std::move(viewer); }
    const std::shared_ptr<HXMediaPlayerViewController>& mediaPlayer() const { return mediaPlayer_; }
    void setMediaPlayer(std::shared_ptr<HXMediaPlayerViewController> player) { mediaPlayer_ = std::move(player); }

    // Plays the player's list in the slide show's middle page. A movie already playing is
    // stopped first (with a log line): one movie at a time.
    void playUsingMediaPlayer(const std::shared_ptr<HXMediaPlayerViewController>& player);
    // Stops the movie and takes it out of the viewer; gives back the wake hold it took.
    void stopPlaying();
    // Whether this coordinator keeps the screen awake now.
    bool holdsIdleTimer() const { return holdsIdleTimer_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return panGestureRecognizer_; }

    void didPan(ui::PanGestureRecognizer*) {}

    // GestureRecognizerDelegate: the guard takes a touch only on the shown transport bar.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

    QNMoviePhotoViewer();
    ~QNMoviePhotoViewer() override;

private:
    void setupiPadMoviePlayerToolbar(QNViewerViewController& viewer);
    void captureVideoPanGesture();
    void movieStarted();
    void movieFinished();
    void moviePlayStateUpdated();
    void movieControlsWillShow();
    void movieControlsWillHide();
    void slideShowWillEnterFullscreen(bool entering);
    void stopWhilePlaying();
    void holdIdleTimer(bool hold);

    std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer_;
    std::weak_ptr<ui::PanGestureRecognizer> scrollViewGestureRecognizer_;
    std::shared_ptr<HXMediaPlayerViewController> mediaPlayer_;
    std::shared_ptr<ImageSlideShowViewController> slideShow_;
    bool holdsIdleTimer_ = false;
};
