#include "Classes/Viewer/QNMoviePhotoViewer.h"

#include "Classes/Viewer/ImageSlideShowViewController.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Touch.h"

FND_DEFINE_CLASS(QNMoviePhotoViewer, "QNMoviePhotoViewer", fnd::Object, c) {}

namespace {
constexpr const char* kTag = "QNMoviePhotoViewer";
// Time jump, previous, play, next and full screen: no orientation lock inside the viewer.
constexpr std::int32_t kViewerTransportButtons = 47;

std::shared_ptr<QNMoviePhotoViewer>& shared() {
    static std::shared_ptr<QNMoviePhotoViewer> instance;
    return instance;
}

std::shared_ptr<HXMediaInterfaceView> interfaceOf(HXMediaPlayerViewController& player) {
    auto view = player.mediaPlayerView();
    return view ? view->interfaceView() : nullptr;
}
} // namespace

QNMoviePhotoViewer& QNMoviePhotoViewer::sharedInstance() {
    if (!shared()) shared() = std::make_shared<QNMoviePhotoViewer>();
    return *shared();
}

void QNMoviePhotoViewer::resetForTesting() {
    if (shared()) shared()->stopPlaying();
    shared().reset();
}

QNMoviePhotoViewer::QNMoviePhotoViewer() = default;

QNMoviePhotoViewer::~QNMoviePhotoViewer() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void QNMoviePhotoViewer::playUsingMediaPlayer(const std::shared_ptr<HXMediaPlayerViewController>& player) {
    if (!player) return;
    if (mediaPlayer_) {
        // One movie at a time: the one playing makes way for the new one.
        FND_LOG_WARNING(kTag, "Player already set!");
        stopPlaying();
    }
    mediaPlayer_ = player;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, HXMediaPlayerPlaylistItemChangedNotification, player.get(),
                       [this](const fnd::Notification&) { movieStarted(); });
    for (const char* name : {HXMediaPlayerUserStoppedNotification, HXMediaPlayerPlaylistFinishedNotification})
        center.addObserver(this, name, player.get(), [this](const fnd::Notification&) { movieFinished(); });
    center.addObserver(this, HXMediaPlayerPlayStateUpdatedNotification, player.get(),
                       [this](const fnd::Notification&) { moviePlayStateUpdated(); });
    auto interface = interfaceOf(*player);
    if (interface) {
        center.addObserver(this, HXMediaPlayerInterfaceViewWillHideControls, interface.get(),
                           [this](const fnd::Notification&) { movieControlsWillHide(); });
        center.addObserver(this, HXMediaPlayerInterfaceViewWillShowControls, interface.get(),
                           [this](const fnd::Notification&) { movieControlsWillShow(); });
    }
    center.addObserver(this, ImageSlideShowChangedIndexNotification, nullptr,
                       [this](const fnd::Notification&) { stopWhilePlaying(); });
    center.addObserver(this, kQNViewerWillEnterFullScreenNotification, nullptr,
                       [this](const fnd::Notification&) { slideShowWillEnterFullscreen(true); });
    center.addObserver(this, kQNViewerWillLeaveFullScreenNotification, nullptr,
                       [this](const fnd::Notification&) { slideShowWillEnterFullscreen(false); });
    center.addObserver(this, kViewerCloserNotification, nullptr,
                       [this](const fnd::Notification&) { stopWhilePlaying(); });

    auto page = slideShow_ && slideShow_->slideShowView() ? slideShow_->slideShowView()->iTwo() : nullptr;
    auto movie = player->view();
    if (page) movie->setFrame(page->bounds());
    movie->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    if (auto viewer = std::dynamic_pointer_cast<QNViewerViewController>(slideShow_))
        setupiPadMoviePlayerToolbar(*viewer);
    if (page) page->addSubview(movie);
    player->play();
    captureVideoPanGesture();
}

void QNMoviePhotoViewer::captureVideoPanGesture() {
    if (panGestureRecognizer_ || !slideShow_ || !slideShow_->slideShowView()) return;
    auto scrollView = slideShow_->slideShowView()->scrollView();
    auto paging = scrollView ? scrollView->panGestureRecognizer() : nullptr;
    if (!paging) return;
    auto self = sharedSelf<QNMoviePhotoViewer>();
    panGestureRecognizer_ =
        std::make_shared<ui::PanGestureRecognizer>(fnd::TargetAction(self, "didPan:", &QNMoviePhotoViewer::didPan));
    panGestureRecognizer_->setDelaysTouchesBegan(false);
    panGestureRecognizer_->setDelaysTouchesEnded(false);
    panGestureRecognizer_->setCancelsTouchesInView(false);
    panGestureRecognizer_->setDelegate(self);
    scrollView->addGestureRecognizer(panGestureRecognizer_);
    // Paging waits for the guard: a drag the guard takes never pages.
    paging->requireGestureRecognizerToFail(panGestureRecognizer_);
    scrollViewGestureRecognizer_ = paging;
}

bool QNMoviePhotoViewer::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    auto interface = mediaPlayer_ ? interfaceOf(*mediaPlayer_) : nullptr;
    if (!interface || interface->controlsHidden()) return false;
    auto bar = interface->transportBackground();
    if (!bar || !bar->window()) return false;
    return bar->bounds().contains(touch.locationInView(bar.get()));
}

void QNMoviePhotoViewer::stopPlaying() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto viewer = std::dynamic_pointer_cast<QNViewerViewController>(slideShow_)) {
        viewer->setAdditionalToolbarItemsCenter({});
        viewer->setToolbarItemsAnimated(true);
        viewer->setDisableHideControlsOnSlide(false);
    }
    if (panGestureRecognizer_) {
        if (auto view = panGestureRecognizer_->view()) view->removeGestureRecognizer(panGestureRecognizer_);
        panGestureRecognizer_->setDelegate({});
        panGestureRecognizer_.reset();
    }
    // Hidden controls had stopped the paging; without a movie the viewer pages again.
    if (slideShow_ && slideShow_->slideShowView() && slideShow_->slideShowView()->scrollView())
        slideShow_->slideShowView()->scrollView()->setScrollEnabled(true);
    holdIdleTimer(false);
    if (!mediaPlayer_) return;
    auto player = std::move(mediaPlayer_);
    mediaPlayer_.reset();
    // Closing stops it and reports where it stopped (a stop first would leave nothing to report).
    player->close();
    if (player->isViewLoaded()) player->view()->removeFromSuperview();
}

void QNMoviePhotoViewer::holdIdleTimer(bool hold) {
    // Only the hold this coordinator took is given back, so repeated reports never leak a hold
    // nor cancel another holder's.
    if (hold == holdsIdleTimer_) return;
    holdsIdleTimer_ = hold;
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(hold);
}

void QNMoviePhotoViewer::setupiPadMoviePlayerToolbar(QNViewerViewController& viewer) {
    auto interface = interfaceOf(*mediaPlayer_);
    if (!interface) return;
    interface->showNavigationBar(false, false);
    interface->setShowHeader(false);
    interface->setHeaderYOffset(40);
    interface->setIsFullScreen(viewer.isFullScreen());
    if (!viewer.isUIVisible()) interface->setControlsHidden(true, false);
    if (!DeviceType::isiPadUI()) {
        interface->setTransportYOffset(interface->transportYOffset() - 64);
        // Turned sideways the viewer's bottom bar keeps its height, so the panel rises by all of
        // it: by 20 points its volume slider lay under the bar, out of a finger's reach.
        interface->setTransportYOffsetLandscape(interface->transportYOffsetLandscape() -
                                                QNViewerViewController::kToolbarHeight);
    }
    interface->setTransportButtonMask(kViewerTransportButtons);
    viewer.setToolbarItemsAnimated(true);
    if (auto slider = interface->sliderContainerView()) {
        const double width = viewer.view()->bounds().width() - viewer.headerItemsWidth();
        slider->setFrame({0, 0, width, 44});
        slider->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        viewer.setAdditionalToolbarItemsCenter({std::make_shared<ui::BarButtonItem>(slider)});
    }
    viewer.setToolbarItemsAnimated(true);
    viewer.setDisableHideControlsOnSlide(true);
}

void QNMoviePhotoViewer::movieStarted() {
    auto playlist = mediaPlayer_ ? mediaPlayer_->playlist() : nullptr;
    auto item = playlist ? playlist->currentItem() : nullptr;
    if (!item || !slideShow_ || !slideShow_->slideShowView()) return;
    if (auto bar = slideShow_->slideShowView()->fileBarView()) bar->headerLabel()->setText(item->title());
}

void QNMoviePhotoViewer::movieFinished() {
    movieStarted();
    // Nothing is left to play, or the user stopped: as a modal player's host closes it, the page
    // gives the movie up and shows its picture and play button again, and the viewer's bars are
    // its own. A finished player left in place answered no control, not even the way back.
    // Done after the player's report, and only if this player still plays here.
    std::weak_ptr<QNMoviePhotoViewer> weak = sharedSelf<QNMoviePhotoViewer>();
    std::weak_ptr<HXMediaPlayerViewController> finished = mediaPlayer_;
    fnd::DispatchQueue::main()->async([weak, finished] {
        auto self = weak.lock();
        auto player = finished.lock();
        if (!self || !player || self->mediaPlayer_ != player) return;
        self->stopPlaying();
        // The list may have played on past the page's own video: the bar names the page's again.
        if (self->slideShow_) self->slideShow_->updateFileBarInfo();
    });
}

void QNMoviePhotoViewer::moviePlayStateUpdated() {
    if (!mediaPlayer_) return;
    holdIdleTimer(mediaPlayer_->playbackState() == HXMediaPlaybackStatePlaying);
}

void QNMoviePhotoViewer::movieControlsWillShow() {
    if (!slideShow_) return;
    if (auto show = slideShow_->slideShowView()) show->scrollView()->setScrollEnabled(true);
    slideShow_->slideShowWindowed(true, false);
}

void QNMoviePhotoViewer::movieControlsWillHide() {
    if (!slideShow_) return;
    if (auto show = slideShow_->slideShowView()) show->scrollView()->setScrollEnabled(false);
    slideShow_->slideShowFullScreen(true);
}

void QNMoviePhotoViewer::slideShowWillEnterFullscreen(bool entering) {
    if (!mediaPlayer_) return;
    if (auto interface = interfaceOf(*mediaPlayer_)) interface->setIsFullScreen(entering);
}

void QNMoviePhotoViewer::stopWhilePlaying() {
    if (mediaPlayer_) stopPlaying();
}
