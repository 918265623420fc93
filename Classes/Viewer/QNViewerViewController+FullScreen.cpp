// The embedded viewer's switch to the whole screen and back: the current picture flies from the
// preview's place to the screen's size over a black background that fades in, the bars travel
// with it, and the viewer's view is then hosted by the full-screen holder. The modal viewer never
// switches.

#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/PinchGestureRecognizer.h"
#include "Platform/UIKit/Window.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kToggleSelector = "toggleFullScreen";
constexpr const char* kStartSlideShowSelector = "actionStartSlideshow";
// The screen of the iPad this switch serves, in points, and the background that covers it in
// either orientation.
constexpr double kPadShortSide = 768;
constexpr double kPadLongSide = 1024;
constexpr double kBackgroundSide = 1044;
constexpr double kGrownToolbarTop = 20;
constexpr double kGrownFileBarTop = 64;
constexpr double kWindowedFileBarTop = 44;

void post(const char* name) {
    fnd::NotificationCenter::defaultCenter().post(name, nullptr);
}

} // namespace

void QNViewerViewController::toggleFullScreen() {
    zoomTogglePending_ = false;
    setFullscreen(!isReallyFullScreen_, true);
}

void QNViewerViewController::actionZoom() {
    // A press while a switch runs, or is about to, is ignored.
    if (inFullScreenTransition_ || zoomTogglePending_) return;
    post(kQNViewerWillToggleFullScreenNotification);
    zoomTogglePending_ = true;
    std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
    fnd::RunLoop::main().performAfterDelay(kZoomToggleDelay, this, kToggleSelector, {}, [weak] {
        if (auto self = weak.lock()) self->toggleFullScreen();
    });
}

void QNViewerViewController::actionClose() {
    if (isReallyFullScreen_) {
        actionZoom();
        closeAfterShrinking_ = true;
    } else if (auto d = qnViewerDelegate()) {
        d->viewerShouldClose();
    }
    post(kViewerCloserNotification);
}

void QNViewerViewController::setFullscreen(bool fullscreen, bool animated) {
    if (isModalViewer_ || fullscreen == isReallyFullScreen_ || !isViewLoaded()) return;
    auto show = slideShowView();
    auto view = this->view();
    post(isReallyFullScreen_ ? kQNViewerWillLeaveFullScreenNotification : kQNViewerWillEnterFullScreenNotification);
    ui::Application::sharedApplication().setStatusBarHidden(
        fullscreen && barsHidden_, animated ? ui::StatusBarAnimation::Fade : ui::StatusBarAnimation::None);
    inFullScreenTransition_ = true;
    isReallyFullScreen_ = fullscreen;
    auto fullScreenView = fullScreenViewController_->view();
    fullScreenView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    fullScreenView->addSubview(animatingView_);

    if (fullscreen) {
        resetImageZooming();
        previewFrame_ = view->frame();
        ui::ViewController::Ptr host;
        if (auto app = AppFrame::shared()) host = app->currentApplicationController();
        if (!host && view->window()) host = view->window()->rootViewController();
        if (host) {
            if (auto parent = host->parentViewController()) parent->setWantsFullScreenLayout(true);
            if (fullScreenViewController_->parentViewController() != host)
                host->addChildViewController(fullScreenViewController_);
            host->view()->addSubview(fullScreenView);
            const ui::Rect hostBounds = host->view()->bounds();
            fullScreenView->setFrame(hostBounds.width() < hostBounds.height()
                                         ? ui::Rect(0, 0, kPadShortSide, kPadLongSide)
                                         : ui::Rect(0, 0, kPadLongSide, kPadShortSide));
        }
        fullScreenView->addSubview(backgroundView_);
        fullScreenView->sendSubviewToBack(backgroundView_);
        backgroundView_->setFrame({0, 0, kBackgroundSide, kBackgroundSide});
        // Where the preview sits on screen: the picture starts its flight there.
        fullScreenOriginFrame_ = view->convertRectToView(view->bounds(), fullScreenView.get());
        animatingView_->setFrame(fullScreenOriginFrame_);
    } else {
        const ui::Rect b = fullScreenView->bounds();
        animatingView_->setFrame({0, 0, b.width(), b.height()});
    }

    animatingContentView_ = show ? show->takeCurrentSlot() : nullptr;
    auto fileBar = show ? show->fileBarView() : nullptr;
    if (fileBar) {
        fileBar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        fileBar->setAutoresizesSubviews(true);
    }
    if (animatingContentView_) {
        animatingView_->addSubview(animatingContentView_);
        animatingContentView_->setFrame(animatingView_->bounds());
        animatingContentView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    }

    auto bar = toolbar();
    toolbarsSuperViewBeforeFullScreenTransition_ = bar && bar->superview() ? bar->superview() : view;
    if (animateToolbars_) {
        if (bar) animatingView_->addSubview(bar);
        if (photoScrubber_) {
            animatingView_->addSubview(photoScrubber_);
            const double h = photoScrubber_->frame().height();
            const ui::Rect a = animatingView_->bounds();
            photoScrubber_->setFrame({0, a.height() - h, a.width(), h});
        }
        if (fileBar) animatingView_->addSubview(fileBar);
    }
    view->removeFromSuperview();

    auto self = sharedSelf<QNViewerViewController>();
    if (animated) {
        ui::View::animateWithDuration(
            kFullScreenDuration, 0, ui::ViewAnimationOptionLayoutSubviews,
            [self, fullscreen] { self->fullScreenAnimation(fullscreen); },
            [self](bool) {
                self->finishedFullScreenTransition();
                post(kQNViewerDidFinishFullScreenAnimationNotification);
            });
    } else {
        fullScreenAnimation(fullscreen);
        finishedFullScreenTransition();
        post(kQNViewerDidFinishFullScreenAnimationNotification);
    }
    post(fullscreen ? kQNViewerDidEnterFullScreenNotification : kQNViewerDidLeaveFullScreenNotification);
}

void QNViewerViewController::fullScreenAnimation(bool fullscreen) {
    auto bar = toolbar();
    auto show = slideShowView();
    auto fileBar = show ? show->fileBarView() : nullptr;
    const double barHeight = bar ? bar->frame().height() : kToolbarHeight;
    if (fullscreen) {
        backgroundView_->setAlpha(1);
        const bool landscape = ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation());
        animatingView_->setFrame(landscape ? ui::Rect(0, 0, kPadLongSide, kPadShortSide)
                                           : ui::Rect(0, 0, kPadShortSide, kPadLongSide));
        if (animateToolbars_) {
            if (bar) bar->setFrame({0, kGrownToolbarTop, animatingView_->bounds().width(), barHeight});
            if (fileBar) {
                ui::Rect f = fileBar->frame();
                fileBar->setFrame({f.x(), kGrownFileBarTop, f.width(), f.height()});
            }
        }
    } else {
        backgroundView_->setAlpha(0);
        animatingView_->setFrame(fullScreenOriginFrame_);
        if (animateToolbars_) {
            if (bar) bar->setFrame({0, 0, animatingView_->bounds().width(), barHeight});
            if (fileBar) {
                ui::Rect f = fileBar->frame();
                fileBar->setFrame({f.x(), kWindowedFileBarTop, f.width(), f.height()});
            }
        }
    }
    if (animatingContentView_) animatingContentView_->setFrame(animatingView_->bounds());
    FND_LOG_DEBUG("QNViewer", "animating view %g,%g %gx%g", animatingView_->frame().x(), animatingView_->frame().y(),
                  animatingView_->frame().width(), animatingView_->frame().height());
}

void QNViewerViewController::finishedFullScreenTransition() {
    auto show = slideShowView();
    auto view = this->view();
    auto fileBar = show ? show->fileBarView() : nullptr;
    if (animateToolbars_ && toolbarsSuperViewBeforeFullScreenTransition_) {
        auto home = toolbarsSuperViewBeforeFullScreenTransition_;
        if (auto bar = toolbar()) home->addSubview(bar);
        if (photoScrubber_ && !scrubberBarButtonItem_) home->addSubview(photoScrubber_);
        if (fileBar && show) show->addSubview(fileBar);
    }
    toolbarsSuperViewBeforeFullScreenTransition_.reset();
    if (animatingContentView_) animatingContentView_->setAutoresizingMask(ui::ViewAutoresizingNone);
    auto fullScreenView = fullScreenViewController_->view();

    if (isReallyFullScreen_) {
        fullScreenView->addSubview(view);
        // The slide show's own frame setter sizes its pages too.
        if (show)
            show->setFrame(fullScreenView->bounds());
        else
            view->setFrame(fullScreenView->bounds());
        if (show) show->restoreCurrentSlot(animatingContentView_);
        if (show) show->refreshImageFrames();
        animatingView_->removeFromSuperview();
        if (startSlideShowWhenFullScreen_) {
            startSlideShowWhenFullScreen_ = false;
            barsHidden_ = true;
            hideToolbars();
            if (auto d = qnViewerDelegate()) d->viewerControlsHidden();
            std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
            fnd::RunLoop::main().performAfterDelay(kSlideShowAfterGrowth, this, kStartSlideShowSelector, {}, [weak] {
                if (auto self = weak.lock()) self->actionStartSlideshow();
            });
        }
    } else {
        if (previewSuperView_) previewSuperView_->addSubview(view);
        if (show)
            show->setFrame(previewFrame_);
        else
            view->setFrame(previewFrame_);
        if (show) show->restoreCurrentSlot(animatingContentView_);
        if (show) show->refreshImageFrames();
        animatingView_->removeFromSuperview();
        backgroundView_->removeFromSuperview();
        fullScreenView->removeFromSuperview();
    }
    animatingContentView_.reset();
    inFullScreenTransition_ = false;
    if (photoScrubber_) photoScrubber_->setNeedsLayout();
    updateButtonState();
    resetImageZooming();
    if (!isReallyFullScreen_ && closeAfterShrinking_) {
        closeAfterShrinking_ = false;
        actionClose();
    }
}

// Pinch switching ---------------------------------------------------------------------------------

void QNViewerViewController::imageViewDidZoom(LargeScrollImage& imageView) {
    if (isModalViewer_) return;
    const double scale = imageView.zoomScale();
    if (isReallyFullScreen_) {
        if (std::isnan(pinchStartZoomScale_) || scale > 1) pinchStartZoomScale_ = scale;
    }
    auto pinch = imageView.pinchGestureRecognizer();
    if (!pinch || inFullScreenTransition_) return;
    if (isReallyFullScreen_ && scale < 1 && pinchStartZoomScale_ <= 1) {
        pinch->setEnabled(false);
        setFullscreen(false, true);
    } else if (!isReallyFullScreen_ && scale > kPinchGrowScale) {
        pinch->setEnabled(false);
        setFullscreen(true, true);
    }
}

void QNViewerViewController::imageViewDidEndZooming(LargeScrollImage& imageView, double scale) {
    pinchStartZoomScale_ = std::numeric_limits<double>::quiet_NaN();
    if (scale < 1) imageView.setZoomScale(1, true);
}

void QNViewerViewController::gestureVideoPinch(ui::GestureRecognizer* recognizer) {
    auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(recognizer);
    if (!pinch || pinch->state() != ui::GestureRecognizer::State::Began) return;
    setFullscreen(pinch->scale() >= 1, true);
}
