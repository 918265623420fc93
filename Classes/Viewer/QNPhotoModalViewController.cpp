#include "Classes/Viewer/QNPhotoModalViewController.h"
#include "Classes/Viewer/QNViewerViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Viewer/QNPhotoModalContent.h"
#include "Classes/Viewer/ImageSlideShowViewController.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "Classes/Viewer/SystemTray.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"

#include <algorithm>

FND_DEFINE_CLASS(QNPhotoModalViewController, "QNPhotoModalViewController", ui::ViewController, c) {}

namespace {
constexpr const char* kScrollSelector = "scrollContentToCurrentImage";

std::shared_ptr<HXMediaInterfaceView> movieControls() {
    auto player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    auto view = player ? player->mediaPlayerView() : nullptr;
    return view ? view->interfaceView() : nullptr;
}

// How far into the view the status bar's strip reaches, along the interface's top edge however
// the device is turned (the strip keeps its thickness while the bar is hidden, so the bars do not
// jump when it comes and goes).
double statusBarReach(const ui::View& view) {
    auto& app = ui::Application::sharedApplication();
    const double t = std::max(app.statusBarHeight(), 20.0);
    const auto screen = ui::Screen::mainScreen()->bounds();
    gfx::Rect strip(0, 0, screen.width(), t);
    switch (app.statusBarOrientation()) {
    case ui::InterfaceOrientation::Portrait: break;
    case ui::InterfaceOrientation::PortraitUpsideDown: strip = {0, screen.height() - t, screen.width(), t}; break;
    case ui::InterfaceOrientation::LandscapeLeft: strip = {screen.width() - t, 0, t, screen.height()}; break;
    case ui::InterfaceOrientation::LandscapeRight: strip = {0, 0, t, screen.height()}; break;
    }
    return std::max(0.0, view.convertRectFromView(strip, nullptr).maxY());
}
} // namespace

QNPhotoModalViewController::QNPhotoModalViewController(std::shared_ptr<QNViewerViewController> viewer)
    : slideShowViewController_(std::move(viewer)) {
    setWantsFullScreenLayout(true);
    if (slideShowViewController_) slideShowViewController_->setWantsFullScreenLayout(true);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ImageSlideShowChangedIndexNotification, nullptr,
                       [this](const fnd::Notification&) { slideShowChangedIndex(); });
    center.addObserver(this, kQNViewerDeletedLastItemNotification, nullptr,
                       [this](const fnd::Notification&) { actionDone(); });
}

QNPhotoModalViewController::~QNPhotoModalViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    for (const auto& recognizer : {ui::GestureRecognizer::Ptr(pinchGesture_), ui::GestureRecognizer::Ptr(rotateGesture_)}) {
        if (!recognizer) continue;
        recognizer->setDelegate({});
        if (auto view = recognizer->view()) view->removeGestureRecognizer(recognizer);
    }
    if (systemTray_) systemTray_->unattachFromView();
}

void QNPhotoModalViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(gfx::Color::clear());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    auto background = std::make_shared<ui::View>(view->bounds());
    background->setBackgroundColor(gfx::Color::black());
    background->setAlpha(0);
    background->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(background);
    backgroundView_ = background;
    setView(view);
}

// Opening ------------------------------------------------------------------------------------------

void QNPhotoModalViewController::setupNavigationController() {
    auto host = view();
    auto self = sharedSelf<QNPhotoModalViewController>();
    auto viewer = slideShowViewController_;
    viewer->view()->setFrame(host->bounds());

    // The bars are the viewer's before its view appears: it puts its buttons on them as it
    // appears, and a toolbar handed in later would stay empty.
    navigationItem()->setTitle(parentTitle_.value_or(""));
    navigationBar_ = std::make_shared<ui::NavigationBar>();
    navigationBar_->setTranslucent(true);
    navigationBar_->setDelegate(self);
    navigationBar_->sizeToFit();
    navigationBar_->pushNavigationItem(navigationItem(), false);
    navigationBar_->pushNavigationItem(viewer->navigationItem(), false);
    host->addSubview(navigationBar_);
    viewer->setNavigationBar(navigationBar_);
    toolbar_ = std::make_shared<ui::Toolbar>();
    host->addSubview(toolbar_);
    toolbar_->sizeToFit();
    viewer->setToolbar(toolbar_);

    // A child first: its view then appears with this screen, and the viewer loads its pages. It
    // lies below the bars.
    addChildViewController(viewer);
    host->insertSubviewBelowSubview(viewer->view(), navigationBar_);

    pinchGesture_ = std::make_shared<ui::PinchGestureRecognizer>(
        fnd::TargetAction(self, "gesturePinch:", &QNPhotoModalViewController::gesturePinch));
    pinchGesture_->setDelaysTouchesEnded(false);
    pinchGesture_->setDelegate(self);
    rotateGesture_ = std::make_shared<ui::RotationGestureRecognizer>(
        fnd::TargetAction(self, "gestureRotate:", &QNPhotoModalViewController::gestureRotate));
    rotateGesture_->setDelegate(self);
    host->setMultipleTouchEnabled(true);
    host->setUserInteractionEnabled(true);
    host->addGestureRecognizer(pinchGesture_);
    host->addGestureRecognizer(rotateGesture_);
}

void QNPhotoModalViewController::showFromContentViewController(const std::shared_ptr<QNPhotoModalContent>& content,
                                                               const std::shared_ptr<File>& file) {
    if (!slideShowViewController_) return;
    contentViewController_ = content;
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    if (auto d = delegate()) d->photoModalWillShow(*this);
    setupNavigationController();

    auto host = view();
    auto cell = content && file ? content->cellForFile(file) : nullptr;
    targetThumbView_ = getThumbnailViewForCell(cell);
    if (targetThumbView_) targetThumbView_->setHidden(true);
    auto flying = std::make_shared<ui::ImageView>(getImageForCell(cell));
    flying->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    gfx::Rect start = getThumbnailRectForCell(cell);
    // Without a cell the photo grows out of the middle of the screen.
    if (start.isEmpty()) start = gfx::Rect(host->bounds().midX(), host->bounds().midY(), 0, 0);
    flying->setFrame(start);
    if (auto background = backgroundView()) host->insertSubviewAboveSubview(flying, background);
    thumbImageView_ = flying;

    slideShowViewController_->view()->setAlpha(0);
    supplemenaryHeaderView_ = slideShowViewController_->supplementaryHeaderView();
    if (supplemenaryHeaderView_) host->addSubview(supplemenaryHeaderView_);
    loadingProgressBar_ = slideShowViewController_->loadingProgressBar();
    updateChromeAlpha(0);
    host->setNeedsLayout();
    host->layoutIfNeeded();
    animateOpen();
}

void QNPhotoModalViewController::animateOpen() {
    auto self = sharedSelf<QNPhotoModalViewController>();
    animateWithDuration(
        kShowDuration,
        [self] {
            if (self->thumbImageView_) {
                self->thumbImageView_->setTransform(gfx::AffineTransform::identity());
                self->thumbImageView_->setFrame(self->view()->bounds());
            }
            self->updateChromeAlpha(1);
        },
        [self](bool) {
            if (self->targetThumbView_) self->targetThumbView_->setHidden(false);
            self->targetThumbView_.reset();
            self->slideShowViewController_->view()->setAlpha(1);
            if (self->thumbImageView_) self->thumbImageView_->removeFromSuperview();
            self->thumbImageView_.reset();
            if (auto d = self->delegate()) d->photoModalDidShow(*self);
            ui::Application::sharedApplication().endIgnoringInteractionEvents();
        },
        true);
}

void QNPhotoModalViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (inGesture_ || !isViewLoaded()) return;
    auto host = view();
    const gfx::Rect b = host->bounds();
    if (auto background = backgroundView()) background->setFrame(b);
    if (slideShowViewController_ && slideShowViewController_->isViewLoaded() &&
        slideShowViewController_->view()->superview() == host)
        slideShowViewController_->view()->setFrame(b);
    double barBottom = 0;
    if (navigationBar_) {
        // Just under the status bar, wherever the frame puts this screen and however it is turned.
        const double y = statusBarReach(*host);
        navigationBar_->setFrame({0, y, b.width(), navigationBar_->frame().height()});
        barBottom = y + navigationBar_->frame().height();
    }
    if (toolbar_) {
        const double h = toolbar_->frame().height();
        toolbar_->setFrame({0, b.height() - h, b.width(), h});
    }
    if (supplemenaryHeaderView_ && supplemenaryHeaderView_->superview() == host)
        supplemenaryHeaderView_->setFrame({0, barBottom, b.width(), supplemenaryHeaderView_->frame().height()});
}

void QNPhotoModalViewController::updateChromeAlpha(double alpha) {
    for (const auto& view : {supplemenaryHeaderView_, ui::View::Ptr(toolbar_), backgroundView(),
                             ui::View::Ptr(navigationBar_), loadingProgressBar_})
        if (view) view->setAlpha(alpha);
}

// Cells --------------------------------------------------------------------------------------------

ui::View::Ptr QNPhotoModalViewController::getThumbnailViewForCell(const ui::View::Ptr& cell) const {
    return contentViewController_ && cell ? contentViewController_->thumbnailViewOfCell(cell) : nullptr;
}

gfx::Image::Ptr QNPhotoModalViewController::getImageForCell(const ui::View::Ptr& cell) const {
    auto framed = std::dynamic_pointer_cast<TBFramedImageView>(getThumbnailViewForCell(cell));
    return framed && framed->thumbImageView() ? framed->thumbImageView()->image() : nullptr;
}

gfx::Rect QNPhotoModalViewController::getThumbnailRectForCell(const ui::View::Ptr& cell) {
    auto framed = std::dynamic_pointer_cast<TBFramedImageView>(getThumbnailViewForCell(cell));
    if (!framed || !framed->thumbImageView()) return {};
    const auto& image = framed->thumbImageView();
    return image->convertRectToView(image->bounds(), view().get());
}

std::shared_ptr<File> QNPhotoModalViewController::getCurrentFile() const {
    if (!slideShowViewController_) return nullptr;
    const auto& folder = slideShowViewController_->folder();
    auto items = folder ? folder->subItems() : nullptr;
    const int index = slideShowViewController_->currentIndex();
    if (!items || index < 0 || std::size_t(index) >= items->size()) return nullptr;
    return (*items)[std::size_t(index)];
}

// Closing ------------------------------------------------------------------------------------------

void QNPhotoModalViewController::actionDone() {
    scrollContentToCurrentImage();
    hide();
}

void QNPhotoModalViewController::hide() {
    if (animatedClose_) return;
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    setupClose();
    animateClose();
}

bool QNPhotoModalViewController::navigationBarShouldPopItem(ui::NavigationBar&, const ui::NavigationItem::Ptr&) {
    actionDone();
    return false;
}

void QNPhotoModalViewController::setupClose() {
    if (thumbImageView_ || !slideShowViewController_) return;
    auto host = view();
    auto cell = contentViewController_ ? contentViewController_->cellForFile(getCurrentFile()) : nullptr;
    thumbnailTargetRect_ = getThumbnailRectForCell(cell);
    closeWithoutCell_ = thumbnailTargetRect_.isEmpty();
    if (closeWithoutCell_) thumbnailTargetRect_ = gfx::Rect(host->bounds().midX(), host->bounds().midY(), 0, 0);
    targetThumbView_ = getThumbnailViewForCell(cell);
    if (targetThumbView_) targetThumbView_->setHidden(true);
    auto show = slideShowViewController_->slideShowView();
    ui::View::Ptr page = show ? show->currentImageView() : nullptr;
    if (show) show->setITwo(nullptr);
    if (!page) {
        // No page to fly (nothing shown yet): a picture of the viewer stands in for it.
        auto still = std::make_shared<ui::ImageView>(asImage(*slideShowViewController_->view()));
        page = still;
    }
    page->setFrame(host->bounds());
    if (auto background = backgroundView()) {
        host->insertSubviewAboveSubview(page, background);
        background->setAlpha(1);
    }
    thumbImageView_ = page;
    slideShowViewController_->view()->setAlpha(0);
}

void QNPhotoModalViewController::animateClose() {
    animatedClose_ = true;
    if (auto d = delegate()) d->photoModalWillHide(*this);
    auto self = sharedSelf<QNPhotoModalViewController>();
    animateWithDuration(
        kShowDuration,
        [self] {
            self->slideShowViewController_->hideToolbars();
            self->slideShowViewController_->hideOverlays();
            self->updateChromeAlpha(0);
            if (auto& flying = self->thumbImageView_) {
                flying->setTransform(gfx::AffineTransform::identity());
                flying->setFrame(self->thumbnailTargetRect_);
                if (self->closeWithoutCell_) flying->setAlpha(0);
            }
        },
        [self](bool) {
            if (self->targetThumbView_) self->targetThumbView_->setHidden(false);
            self->targetThumbView_.reset();
            auto& app = ui::Application::sharedApplication();
            app.endIgnoringInteractionEvents();
            app.setStatusBarHidden(false);
            if (auto d = self->delegate()) d->photoModalDidHide(*self);
        },
        true);
}

// Pinching -----------------------------------------------------------------------------------------

void QNPhotoModalViewController::gesturePinch(ui::PinchGestureRecognizer* pinch) {
    if (!pinch || !slideShowViewController_) return;
    using State = ui::GestureRecognizer::State;
    switch (pinch->state()) {
    case State::Began: {
        if (inGesture_ || animatedClose_) return;
        auto show = slideShowViewController_->slideShowView();
        auto page = show ? show->iTwo() : nullptr;
        // Zoomed in, or spreading the fingers: the viewer zooms instead.
        if (!page || page->zoomScale() > 1.0 || pinch->scale() >= 1.0) return;
        inGesture_ = true;
        startPinchCenterPoint_ = pinch->locationInView(view().get());
        startPinchOutGesture();
        updateThumbForGestures();
        break;
    }
    case State::Changed:
        // A third finger freezes the photo until only two remain.
        if (inGesture_ && pinch->numberOfTouches() == 2) updateThumbForGestures();
        break;
    case State::Ended:
    case State::Cancelled:
        if (!inGesture_) return;
        inGesture_ = false;
        finishPinch();
        break;
    default:
        break;
    }
}

void QNPhotoModalViewController::gestureRotate(ui::RotationGestureRecognizer* rotation) {
    if (rotation && rotation->state() == ui::GestureRecognizer::State::Changed && inGesture_ &&
        rotation->numberOfTouches() == 2)
        updateThumbForGestures();
}

void QNPhotoModalViewController::startPinchOutGesture() {
    slideShowViewController_->setIsTransitioning(true);
    auto show = slideShowViewController_->slideShowView();
    zoomDisabledStateOnPinch_ = show && show->zoomDisabled();
    if (show) show->setZoomDisabled(true);
    showControls();
    setupClose();
}

void QNPhotoModalViewController::updateThumbForGestures() {
    if (!inGesture_ || !thumbImageView_ || !pinchGesture_) return;
    const gfx::Point at = pinchGesture_->locationInView(view().get());
    const double scale = pinchGesture_->scale();
    const double turn = rotateGesture_ ? rotateGesture_->rotation() : 0;
    gfx::AffineTransform t = gfx::AffineTransform::identity();
    t = t.translated(at.x - startPinchCenterPoint_.x, at.y - startPinchCenterPoint_.y);
    t = t.rotated(turn);
    t = t.scaled(scale, scale);
    thumbImageView_->setTransform(t);
    updateChromeAlpha(scale);
}

void QNPhotoModalViewController::finishPinch() {
    if (pinchGesture_ && pinchGesture_->scale() < 1.0) {
        ui::Application::sharedApplication().beginIgnoringInteractionEvents();
        animateClose();
        return;
    }
    auto self = sharedSelf<QNPhotoModalViewController>();
    animateWithDuration(
        kSpringBackDuration,
        [self] {
            if (self->thumbImageView_) self->thumbImageView_->setTransform(gfx::AffineTransform::identity());
            self->updateChromeAlpha(1);
        },
        [self](bool) {
            auto viewer = self->slideShowViewController_;
            auto show = viewer->slideShowView();
            if (auto page = std::dynamic_pointer_cast<LargeScrollImage>(self->thumbImageView_); page && show) {
                show->scrollView()->addSubview(page);
                show->setITwo(page);
                show->updateFrame(page, show->currentIndex());
            } else if (self->thumbImageView_) {
                self->thumbImageView_->removeFromSuperview();
            }
            self->thumbImageView_.reset();
            viewer->view()->setAlpha(1);
            if (show) show->setZoomDisabled(self->zoomDisabledStateOnPinch_);
            self->resumeControls();
            if (self->targetThumbView_) self->targetThumbView_->setHidden(false);
            self->targetThumbView_.reset();
            viewer->setIsTransitioning(false);
        },
        true);
}

void QNPhotoModalViewController::showControls() {
    if (auto controls = movieControls()) {
        controls->setControlsHidden(false, true);
        controls->cancelControlsHide();
        return;
    }
    slideShowViewController_->slideShowWindowed(true, false);
    slideShowViewController_->cancelFullScreenTimer();
}

void QNPhotoModalViewController::resumeControls() {
    if (auto controls = movieControls()) {
        controls->resumeControlsHide();
        return;
    }
    slideShowViewController_->slideShowWindowed(true, true);
}

// Following the viewer -----------------------------------------------------------------------------

void QNPhotoModalViewController::slideShowChangedIndex() {
    // Rapid paging scrolls the folder once, 0.2 s after the last page change.
    auto& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kScrollSelector);
    std::weak_ptr<QNPhotoModalViewController> weak = weakSelf<QNPhotoModalViewController>();
    loop.performAfterDelay(kScrollFolderAfter, this, kScrollSelector, {}, [weak] {
        if (auto self = weak.lock()) self->scrollContentToCurrentImage();
    });
}

void QNPhotoModalViewController::scrollContentToCurrentImage() {
    auto file = getCurrentFile();
    if (!file || !contentViewController_) return;
    if (!contentViewController_->cellForFile(file)) contentViewController_->scrollToFile(file, false, true);
}

// Appearance and rotation --------------------------------------------------------------------------

bool QNPhotoModalViewController::shouldAutorotate() const {
    if (inGesture_) return false;
    auto d = delegate();
    return d ? d->photoModalShouldRotate(const_cast<QNPhotoModalViewController&>(*this)) : true;
}

void QNPhotoModalViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (presentedViewController() || systemTray_) return;
    systemTray_ = std::make_shared<SystemTray>();
    systemTray_->attachToView(view());
}

void QNPhotoModalViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (QNViewerViewController::coveredByPresented(*this)) return;
    if (systemTray_) {
        systemTray_->unattachFromView();
        systemTray_.reset();
    }
    // Taken away from outside: the folder screen still cleans up.
    if (!animatedClose_)
        if (auto d = delegate()) d->photoModalWillHide(*this);
}

void QNPhotoModalViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (QNViewerViewController::coveredByPresented(*this) || animatedClose_) return;
    if (auto d = delegate()) d->photoModalDidHide(*this);
}
