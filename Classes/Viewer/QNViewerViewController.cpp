// The viewer's set-up, buttons, bars, slide show, deleting, scrubber, layout and lifecycle.
// Pictures are in QNViewerViewController+Pictures.cpp, the full-screen switch in
// QNViewerViewController+FullScreen.cpp.

#include "Classes/Viewer/QNViewerViewController.h"

#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/LayeredNavigationController/ScreenOpener.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/QNSettingsSlideshow.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/PinchGestureRecognizer.h"
#include "Platform/UIKit/Screen.h"

#include <cmath>
#include <limits>

FND_DEFINE_CLASS(QNViewerViewController, "QNViewerViewController", ImageSlideShowViewController, c) {
    c.factory();
}

namespace {

constexpr const char* kViewerUnpauseSelector = "unpauseLoadingFullPreviews";
constexpr const char* kProcessingImageConstant = "ImageProcessingImage";

bool viewerIsVideoItem(const std::shared_ptr<File>& item) {
    if (!item) return false;
    return std::dynamic_pointer_cast<Video>(item) || std::dynamic_pointer_cast<VideoURL>(item) ||
           (!std::dynamic_pointer_cast<MediaFile>(item) && !item->isDirectory() && item->isVideo());
}

std::shared_ptr<ui::BarButtonItem> fixedSpace(double width) {
    auto item = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
    item->setWidth(width);
    return item;
}

std::shared_ptr<ui::BarButtonItem> flexibleSpace() {
    return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
}

} // namespace

QNViewerViewController::QNViewerViewController()
    : imageCache_(std::make_shared<fnd::Cache<gfx::Image::Ptr>>(kCacheName)),
      backgroundQueue_(fnd::DispatchQueue::serial(kQueueLabel)),
      pinchStartZoomScale_(std::numeric_limits<double>::quiet_NaN()) {
    const auto scale = std::size_t(ui::Screen::mainScreen()->scale());
    imageCache_->setTotalCostLimit(kCacheBytesPerScale * std::max<std::size_t>(scale, 1));
}

QNViewerViewController::~QNViewerViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    // A show still running gives back the idle-timer hold it took.
    if (slideShowPlaying_) ImageSlideShowViewController::actionStopSlideshow();
    if (auto show = slideShowView()) {
        if (auto slot = show->currentImageView())
            if (slot->imageViewDelegate().get() == this) slot->setImageViewDelegate({});
        show->setDelegate({});
    }
    removeScrubber();
    if (fullScreenViewController_ && fullScreenViewController_->isViewLoaded())
        fullScreenViewController_->view()->removeFromSuperview();
}

// Set-up and content ------------------------------------------------------------------------------

void QNViewerViewController::viewDidLoad() {
    // Replaces the slide show's own set-up: this viewer makes its loaders when a show starts.
    ui::ViewController::viewDidLoad();
    setWantsFullScreenLayout(true);
    auto view = this->view();

    videoOverlayView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto overlay = gfx::Image::named("video-preview-overlay.png");
    videoOverlayView_->setImage(overlay, ui::ControlStateNormal);
    if (overlay) videoOverlayView_->setFrame({0, 0, overlay->size().width, overlay->size().height});
    videoOverlayView_->setAlpha(0);
    videoOverlayView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
                                           ui::ViewAutoresizingFlexibleTopMargin |
                                           ui::ViewAutoresizingFlexibleBottomMargin);
    videoOverlayView_->addTarget(
        fnd::TargetAction(sharedSelf<QNViewerViewController>(), "actionVideoTapped", &QNViewerViewController::actionVideoTapped),
        ui::ControlEventTouchUpInside);

    animatingView_ = std::make_shared<ui::ImageView>();
    animatingView_->setBackgroundColor(gfx::Color::black());
    animatingView_->setOpaque(true);
    animatingView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    animatingView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    backgroundView_ = std::make_shared<ui::View>();
    backgroundView_->setBackgroundColor(gfx::Color::black());
    backgroundView_->setAlpha(0);
    backgroundView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    fullScreenViewController_ = std::make_shared<QNViewerFullScreenViewController>();

    photoScrubber_ = std::make_shared<TBPhotoScrubber>(ui::Rect(0, 0, view->bounds().width(), 0));
    const double scrubberHeight = photoScrubber_->sizeThatFits({view->bounds().width(), 0}).height;
    photoScrubber_->setFrame({0, view->bounds().height() - scrubberHeight, view->bounds().width(), scrubberHeight});
    photoScrubber_->setMaxThumbCount(DeviceType::isiPadUI() ? 40 : 10);
    photoScrubber_->setDelegate(sharedSelf<QNViewerViewController>());
    photoScrubber_->setDataSource(sharedSelf<QNViewerViewController>());
    photoScrubber_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
    if (isModalViewer_) {
        photoScrubber_->setShowBackground(false);
        photoScrubber_->setFrame({0, 0, DeviceType::isiPadUI() ? 700.0 : 200.0, scrubberHeight});
        scrubberBarButtonItem_ = std::make_shared<ui::BarButtonItem>(photoScrubber_);
    } else {
        view->addSubview(photoScrubber_);
    }

    loadingProgressBar_ = std::make_shared<QNViewerProgressBar>(ui::Rect());
    loadingProgressBar_->setProgress(0, true, true, std::nullopt);
    loadingProgressBar_->setHidden(true);

    observeNotifications();
    startSlideShowWhenFullScreen_ = false;
    registerImageLoadEvent();
}

void QNViewerViewController::observeNotifications() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
    auto onMain = [weak](std::function<void(QNViewerViewController&)> work) {
        auto run = [weak, work] {
            if (auto self = weak.lock()) work(*self);
        };
        if (fnd::RunLoop::isMainThread())
            run();
        else
            fnd::DispatchQueue::main()->async(run);
    };
    center.addObserver(this, kRefreshFile, nullptr, [onMain](const fnd::Notification& n) {
        auto* item = static_cast<const File*>(n.object);
        onMain([item](QNViewerViewController& self) { self.refreshMediaFile(self.sharedItem(item)); });
    });
    center.addObserver(this, QNImageProcessor::kDidProcessPreviewImageNotification, nullptr,
                       [onMain](const fnd::Notification& n) {
                           auto* item = static_cast<const File*>(n.object);
                           onMain([item](QNViewerViewController& self) {
                               if (auto shared = self.sharedItem(item)) self.imageProcessorDidProcessPreview(shared);
                           });
                       });
    for (const char* name : {kFileStoreFileDownloadProgressUpdated, kDownloadManagerStartedNotification,
                             kDownloadManagerUpdatedNotification, kDownloadManagerFinishedNotification}) {
        center.addObserver(this, name, nullptr, [onMain](const fnd::Notification&) {
            onMain([](QNViewerViewController& self) { self.updateLoadingProgress(); });
        });
    }
    center.addObserver(this, kTBAccountResignedActiveNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->accountResignedActive();
    });
    center.addObserver(this, ui::ApplicationDidEnterBackgroundNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->actionStopSlideshow();
    });
    // A screen plugged in while a picture shows gets that picture at once, not at the next page.
    // Told on the next turn of the main loop, once the application has built the screen's pages.
    center.addObserver(this, ui::ScreenDidConnectNotification, nullptr, [weak](const fnd::Notification&) {
        fnd::DispatchQueue::main()->async([weak] {
            auto self = weak.lock();
            if (self && self->isViewLoaded() && self->view()->window()) self->updateTVImage();
        });
    });
}

std::shared_ptr<File> QNViewerViewController::sharedItem(const File* item) const {
    if (!item || !folder()) return nullptr;
    auto items = folder()->subItems();
    if (!items) return nullptr;
    for (const auto& candidate : *items)
        if (candidate.get() == item) return candidate;
    return nullptr;
}

void QNViewerViewController::accountResignedActive() {
    if (isFullScreen()) toggleFullScreen();
    actionStopSlideshow();
}

void QNViewerViewController::prepareForContent() {
    if (inFullScreenTransition_) return;
    auto show = slideShowView();
    if (!isViewLoaded() || !show) return;
    if (firstPreperation_) {
        firstPreperation_ = false;
        show->setBackgroundColor(gfx::Color::black());
        show->setDelegate(weakSelf<QNViewerViewController>());
        isReallyFullScreen_ = false;
        closeAfterShrinking_ = false;
        inFullScreenTransition_ = false;
        animateToolbars_ = true;
        pinchStartZoomScale_ = std::numeric_limits<double>::quiet_NaN();
        const ui::Rect b = view()->bounds();
        if (!isModalViewer_) {
            if (toolbar()) toolbar()->setFrame({0, 0, b.width(), kToolbarHeight});
            const double h = photoScrubber_->frame().height();
            photoScrubber_->setFrame({0, b.height() - h, b.width(), h});
        }
        previewSuperView_ = show->superview();
        auto barHost = toolbar() && toolbar()->superview() ? toolbar()->superview() : view();
        barHost->addSubview(loadingProgressBar_);
    }
    show->setStartIndex(picIndex());
    show->reloadData();
    reloadScrubber();
    resetImageZooming();
    updateTVImage();
}

std::shared_ptr<File> QNViewerViewController::fileAtIndexSafe(int index) const {
    if (!folder() || index < 0) return nullptr;
    auto items = folder()->subItems();
    if (!items || std::size_t(index) >= items->size()) return nullptr;
    return (*items)[std::size_t(index)];
}

std::shared_ptr<File> QNViewerViewController::currentFile() const {
    // Until the show has focused a page (before the view exists, or before its first load) the
    // item is the one the viewer opens on.
    const int index = slideShowView() ? currentIndex() : -1;
    return fileAtIndexSafe(index >= 0 ? index : picIndex());
}

std::shared_ptr<File> QNViewerViewController::prevFile() const {
    return fileAtIndexSafe(currentIndex() - 1);
}

std::shared_ptr<File> QNViewerViewController::nextFile() const {
    return fileAtIndexSafe(currentIndex() + 1);
}

int QNViewerViewController::itemCount() const {
    if (!folder()) return 0;
    auto items = folder()->subItems();
    return items ? int(items->size()) : 0;
}

double QNViewerViewController::headerItemsWidth() {
    if (isModalViewer_) {
        if (!DeviceType::isiPadUI()) return 100;
        double width = 200;
        auto item = barNavigationItem();
        if (auto left = item->leftBarButtonItem()) width += left->width();
        for (const auto& right : item->rightBarButtonItems())
            width += right->width();
        return width;
    }
    double width = 0;
    if (auto bar = toolbar())
        for (const auto& item : bar->items())
            width += std::max(item->width(), 22.0);
    return width;
}

void QNViewerViewController::hideToolbars() {
    if (auto bar = toolbar()) bar->setAlpha(0);
    if (photoScrubber_) photoScrubber_->setAlpha(0);
    if (auto show = slideShowView()) show->fileBarView()->setAlpha(0);
    if (isModalViewer_)
        if (auto nav = navigationBar()) nav->setAlpha(0);
}

void QNViewerViewController::showToolbars() {
    if (auto bar = toolbar()) bar->setAlpha(1);
    if (photoScrubber_) photoScrubber_->setAlpha(1);
    if (auto show = slideShowView()) show->fileBarView()->setAlpha(1);
    if (isModalViewer_)
        if (auto nav = navigationBar()) nav->setAlpha(1);
    ui::Application::sharedApplication().setStatusBarHidden(false, ui::StatusBarAnimation::None);
}

void QNViewerViewController::hideOverlays() {
    if (videoOverlayView_) videoOverlayView_->setAlpha(0);
}

void QNViewerViewController::updateTVImage() {
    if (currentIndex() >= 0) fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, this);
}

// Buttons -----------------------------------------------------------------------------------------

std::shared_ptr<ui::NavigationItem> QNViewerViewController::barNavigationItem() {
    if (auto nav = navigationBar())
        if (auto top = nav->topItem()) return top;
    return navigationItem();
}

void QNViewerViewController::setupToolbar() {
    if (buttonsMade_) return;
    buttonsMade_ = true;
    auto self = sharedSelf<QNViewerViewController>();
    if (!isModalViewer_ && !toolbar()) {
        ownToolbar_ = std::make_shared<ui::Toolbar>(ui::Rect(0, 0, view()->bounds().width(), kToolbarHeight));
        ownToolbar_->setBarStyle(ui::BarStyle::Black);
        ownToolbar_->setTranslucent(true);
        ownToolbar_->setOpaque(false);
        ownToolbar_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        view()->addSubview(ownToolbar_);
        setToolbar(ownToolbar_);
    }
    fixedSpace_ = fixedSpace(16);
    closeButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "actionClose", &QNViewerViewController::actionClose));
    zoomOutButton_ = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named("zoom-out.png"), ui::BarButtonItemStyle::Bordered,
        fnd::TargetAction(self, "actionZoom", &QNViewerViewController::actionZoom));
    zoomInButton_ = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named("zoom-in.png"), ui::BarButtonItemStyle::Bordered,
        fnd::TargetAction(self, "actionZoom", &QNViewerViewController::actionZoom));
    trash_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Trash, fnd::TargetAction(self, "actionTrash", &QNViewerViewController::actionTrash));
    spacer_ = flexibleSpace();
    left_ = std::make_shared<ui::BarButtonItem>(gfx::Image::named("left.png"), ui::BarButtonItemStyle::Plain,
                                                fnd::TargetAction(self, "actionLeft", &QNViewerViewController::actionLeft));
    play_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Play,
        fnd::TargetAction(self, "actionStartSlideshow", &QNViewerViewController::actionStartSlideshow));
    pause_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Pause,
        fnd::TargetAction(self, "actionStopSlideshow", &QNViewerViewController::actionStopSlideshow));
    right_ = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named("right.png"), ui::BarButtonItemStyle::Plain,
        fnd::TargetAction(self, "actionRight", &QNViewerViewController::actionRight));
    send_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Action, fnd::TargetAction(self, "actionSend:", &QNViewerViewController::actionSend));
    setToolbarItemsAnimated(false);
    updateButtonState();
}

void QNViewerViewController::setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items, bool animated) {
    if (auto bar = toolbar())
        bar->setItems(std::move(items), animated);
    else
        ui::ViewController::setToolbarItems(std::move(items), animated);
}

void QNViewerViewController::setToolbarItemsAnimated(bool animated) {
    if (inFullScreenTransition_ || !play_) return;
    const auto current = toolbar() ? toolbar()->items() : toolbarItems();
    if (slideShowPlaying_ && std::find(current.begin(), current.end(), pause_) != current.end()) return;
    auto item = currentFile();
    auto d = qnViewerDelegate();
    const bool video = viewerIsVideoItem(item);
    const bool shareable = item && d && d->viewerCanShareFile(item);
    const bool deletable = item && d && d->viewerCanDeleteFile(item);
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    if (isModalViewer_) {
        auto navItem = barNavigationItem();
        std::vector<std::shared_ptr<ui::BarButtonItem>> right;
        if (!video) right.push_back(play_);
        if (DeviceType::isiPadUI()) {
            if (shareable) right.push_back(send_);
            if (deletable) right.push_back(trash_);
        }
        navItem->setRightBarButtonItems(right);
        navItem->setTitleView(additionalToolbarItemsCenter_.empty() ? nullptr
                                                                   : additionalToolbarItemsCenter_.back()->customView());
        if (DeviceType::isiPadUI()) {
            if (!scrubberBarButtonItem_) return;
            items = {flexibleSpace(), scrubberBarButtonItem_, flexibleSpace()};
        } else {
            if (shareable) items.push_back(send_);
            items.push_back(flexibleSpace());
            if (scrubberBarButtonItem_) items.push_back(scrubberBarButtonItem_);
            items.push_back(flexibleSpace());
            if (deletable) items.push_back(trash_);
            if (auto bar = toolbar()) bar->setHidden(false);
        }
        setToolbarItems(std::move(items), animated);
        return;
    }
    items = {closeButton_, fixedSpace_, flexibleSpace()};
    if (!video) items.push_back(slideShowPlaying_ ? pause_ : play_);
    items.push_back(flexibleSpace());
    items.insert(items.end(), additionalToolbarItemsCenter_.begin(), additionalToolbarItemsCenter_.end());
    if (!additionalToolbarItemsCenter_.empty()) items.push_back(flexibleSpace());
    if (deletable) items.push_back(trash_);
    items.push_back(fixedSpace_);
    if (shareable) items.push_back(send_);
    items.push_back(fixedSpace(11));
    items.push_back(isReallyFullScreen_ ? zoomInButton_ : zoomOutButton_);
    setToolbarItems(std::move(items), animated);
}

void QNViewerViewController::updateButtonState() {
    auto show = slideShowView();
    if (!show) return;
    auto item = currentFile();
    if (item) setToolbarItemsAnimated(true);
    if (!pauseLoadingFullPreview_) moveOverlayIntoCurrentSlot();
    const int count = itemCount();
    if (right_) right_->setEnabled(!show->atEndImage());
    if (left_) left_->setEnabled(!show->atStartImage());
    if (play_) play_->setEnabled(count > 1);
    if (trash_) trash_->setEnabled(count > 0);
    if (send_) send_->setEnabled(count > 0 && item && !item->isDirectory());
    if (photoScrubber_) photoScrubber_->setSelectedPhotoIndex(currentIndex());
}

void QNViewerViewController::moveOverlayIntoCurrentSlot() {
    auto show = slideShowView();
    auto slot = show ? show->currentImageView() : nullptr;
    if (!videoOverlayView_ || !slot || videoOverlayView_->superview().get() == slot.get()) return;
    const ui::Rect b = slot->bounds();
    videoOverlayView_->setCenter({b.midX(), b.midY()});
    slot->addSubview(videoOverlayView_);
    if (viewerIsVideoItem(currentFile())) {
        videoOverlayView_->setAlpha(0);
        auto overlay = videoOverlayView_;
        ui::View::animateWithDuration(kOverlayFadeDuration, [overlay] { overlay->setAlpha(1); });
        disableHideControlsOnSlide_ = true;
    } else {
        disableHideControlsOnSlide_ = false;
        videoOverlayView_->setAlpha(0);
    }
}

// Slide show --------------------------------------------------------------------------------------

void QNViewerViewController::makeSlideShowLoaders() {
    auto& loaders = mutableAsyncImages();
    loaders.clear();
    if (!folder()) return;
    auto items = folder()->subItems();
    if (!items) return;
    for (const auto& item : *items) {
        std::shared_ptr<AsyncImage> loader;
        if (item->isDirectory()) {
            loader = std::make_shared<AsyncImage>(fnd::Selector("getThumbnailImage"), item,
                                                  [](fnd::Object& target, AsyncImage*) {
                                                      return static_cast<File&>(target).getThumbnailImage();
                                                  });
        } else if (std::dynamic_pointer_cast<MediaFile>(item)) {
            loader = std::make_shared<AsyncImage>(fnd::Selector("getImageImmediately"), item,
                                                  [](fnd::Object& target, AsyncImage*) {
                                                      return static_cast<MediaFile&>(target).getImageImmediately();
                                                  });
        } else if (item->localPath()) {
            loader = std::make_shared<AsyncImage>();
        } else {
            item->setVideoSize({768, 432});
            loader = std::make_shared<AsyncImage>(fnd::Selector("fullFrameFromServer"), item,
                                                  [](fnd::Object& target, AsyncImage*) {
                                                      return static_cast<File&>(target).fullFrameFromServer();
                                                  });
        }
        loader->setNilTargetOnDoRelease(false);
        loaders.push_back(std::move(loader));
    }
}

void QNViewerViewController::actionStartSlideshow() {
    if (slideShowPlaying_ || startSlideShowWhenFullScreen_) return;
    makeSlideShowLoaders();
    if (isFullScreen()) {
        slideShowPlaying_ = true;
        ImageSlideShowViewController::actionStartSlideshow();
        setToolbarItemsAnimated(false); // pause in place of play
        updateButtonState();
    } else {
        actionZoom();
        startSlideShowWhenFullScreen_ = true;
    }
}

void QNViewerViewController::resetSlideShowTimer() {
    auto& security = QNSettings::sharedInstance().security();
    if (security && security->currentAccount() && security->currentAccount()->slideshow()) {
        const auto o = security->currentAccount()->slideshow()->optionsStruct();
        setOptions({o.shuffle, unsigned(o.transition), unsigned(o.duration), o.repeat});
    }
    ImageSlideShowViewController::resetSlideShowTimer();
}

void QNViewerViewController::resetFullScreenTimer() {
    if (isFullScreen()) ImageSlideShowViewController::resetFullScreenTimer();
}

void QNViewerViewController::slideShowNextSlide() {
    ImageSlideShowViewController::slideShowNextSlide();
    if (auto transition = lastTransition()) transition->setBackgroundColor(gfx::Color::black());
}

void QNViewerViewController::actionStopSlideshow() {
    if (!slideShowPlaying_) return;
    ImageSlideShowViewController::actionStopSlideshow();
    cancelFullScreenTimer();
    ui::Application::sharedApplication().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
    if (isFullScreen()) {
        auto self = sharedSelf<QNViewerViewController>();
        ui::View::animateWithDuration(kShowBarsDuration, [self] {
            self->barsHidden_ = false;
            self->showToolbars();
            if (auto d = self->qnViewerDelegate()) d->viewerControlsShown();
        });
    }
    slideShowPlaying_ = false;
    setToolbarItems();
    updateButtonState();
}

// Deleting and sharing ----------------------------------------------------------------------------

void QNViewerViewController::actionTrash() {
    stopEvents();
    auto item = currentFile();
    if (!item) return;
    std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
    auto sheet = HXActionSheet::make(
        item->name().value_or(""), HXActionSheet::DismissBlock(),
        {HXActionSheetItem::actionWithTitle(fnd::localized("Delete"), HXActionSheetItem::StyleDestructive,
                                            [weak] {
                                                if (auto self = weak.lock()) self->actionDelete();
                                            }),
         HXActionSheetItem::actionWithCancel()});
    // The tablet points at the trash button; the phone's panel rises over the whole screen, its
    // bars included, so its Cancel is never under the toolbar.
    auto from = trash_ ? trash_->itemView() : nullptr;
    if (DeviceType::isiPadUI() && from)
        sheet->showFromView(from, nullptr, true);
    else
        sheet->showInView(nullptr);
    actionSheet_ = sheet;
}

void QNViewerViewController::actionDelete() {
    deleteFileAtIndex(currentIndex());
    if (itemCount() == 0) actionClose();
}

void QNViewerViewController::deleteFileAtIndex(int index, bool removeFromDisk) {
    (void)removeFromDisk; // the viewer never deletes files; its owner does
    auto item = fileAtIndexSafe(index);
    if (!item) return;
    auto& loaders = mutableAsyncImages();
    if (index < int(loaders.size())) loaders.erase(loaders.begin() + index);
    folder()->deleteFileAtIndex(std::size_t(index), false);
    const int remaining = itemCount();
    if (remaining > 0) {
        const int next = std::min(index, remaining - 1);
        auto show = slideShowView();
        show->setStartIndex(next);
        setPicIndex(next);
        show->reloadData();
        show->scrollToImage(next, false);
        updateButtonState();
    }
    if (auto d = qnViewerDelegate()) d->viewerDidDeleteFile(item);
    if (remaining > 0)
        reloadScrubber();
    else
        fnd::NotificationCenter::defaultCenter().post(kQNViewerDeletedLastItemNotification, this);
}

void QNViewerViewController::actionSend(ui::BarButtonItem*) {
    stopEvents();
    if (auto d = qnViewerDelegate()) d->viewerWantsToShare(*this, send_);
}

void QNViewerViewController::actionPlayVideo() {
    ignoreNextHideControlsTap_ = true;
    cancelFullScreenTimer();
    if (auto d = qnViewerDelegate()) d->viewerShouldPlayVideo(currentFile());
    ui::Application::sharedApplication().setStatusBarHidden(true, ui::StatusBarAnimation::None);
}

void QNViewerViewController::actionLeft() {
    stopEvents();
    if (auto show = slideShowView()) show->previousImage(false);
    updateButtonState();
    resetImageZooming();
}

void QNViewerViewController::actionRight() {
    stopEvents();
    if (auto show = slideShowView()) show->nextImage(false);
    updateButtonState();
    resetImageZooming();
}

// Bars --------------------------------------------------------------------------------------------

void QNViewerViewController::slideShowFullScreen(bool animated) {
    cancelFullScreenTimer();
    if (barsHidden_ || barsAnimating_) return;
    barsHidden_ = true;
    barsAnimating_ = true;
    if (isFullScreen())
        ui::Application::sharedApplication().setStatusBarHidden(
            true, animated ? ui::StatusBarAnimation::Fade : ui::StatusBarAnimation::None);
    auto self = sharedSelf<QNViewerViewController>();
    auto hide = [self] {
        if (auto d = self->qnViewerDelegate()) d->viewerControlsHidden();
        self->hideToolbars();
        self->layoutLoadingProgressBar();
    };
    if (animated) {
        ui::View::animateWithDuration(kHideBarsDuration, 0, 0, hide, [self](bool) { self->changedWindowState(); });
    } else {
        hide();
        barsAnimating_ = false;
    }
}

void QNViewerViewController::slideShowWindowed(bool animated, bool restartTimer) {
    (void)restartTimer; // bars shown by a tap stay until the next tap, a scroll or a show
    if (!barsHidden_) return;
    if (auto bar = toolbar()) bar->setHidden(false);
    barsHidden_ = false;
    barsAnimating_ = true;
    ui::Application::sharedApplication().setStatusBarHidden(
        false, animated ? ui::StatusBarAnimation::Fade : ui::StatusBarAnimation::None);
    auto self = sharedSelf<QNViewerViewController>();
    auto show = [self] {
        if (auto d = self->qnViewerDelegate()) d->viewerControlsShown();
        self->showToolbars();
        self->layoutLoadingProgressBar();
        if (!DeviceType::isiPadUI())
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(self->navigationController()))
                if (auto bar = nav->toolbar()) bar->setAlpha(1);
    };
    if (animated) {
        ui::View::animateWithDuration(kShowBarsDuration, 0, 0, show, [self](bool) { self->changedWindowState(); });
    } else {
        show();
        barsAnimating_ = false;
    }
}

void QNViewerViewController::changedWindowState() {
    barsAnimating_ = false;
}

// Slide-show view and scrubber --------------------------------------------------------------------

void QNViewerViewController::slideShowDidChangeImage() {
    auto show = slideShowView();
    if (!show) return;
    const double width = show->scrollView()->frame().width();
    const double x = show->scrollView()->contentOffset().x;
    if (width > 0 && std::fmod(x, width) == 0) resetImageZooming();
    updateTVImage();
}

void QNViewerViewController::slideShowIsScrolling() {
    if (isFullScreen() && !disableHideControlsOnSlide_ && !isTransitioning_) slideShowFullScreen(true);
    pauseLoading();
}

void QNViewerViewController::slideShowSingleTap() {
    cancelFullScreenTimer();
    if (ignoreNextHideControlsTap_) {
        ignoreNextHideControlsTap_ = false;
        return;
    }
    if (barsHidden_)
        slideShowWindowed(true, true);
    else
        slideShowFullScreen(true);
}

void QNViewerViewController::viewLayoutSubviews() {
    if (!isViewLoaded()) return;
    auto view = this->view();
    if (view->frame().y() < -20) return; // off screen while an animation moves it
    const ui::Rect b = view->bounds();
    const double s = isFullScreen() ? ui::Application::sharedApplication().statusBarHeight() : 0;
    auto show = slideShowView();
    if (!isModalViewer_) {
        if (ownToolbar_ && ownToolbar_->superview() == view)
            ownToolbar_->setFrame({0, s, b.width(), ownToolbar_->frame().height()});
        if (show) show->fileBarView()->setFrame({0, isReallyFullScreen_ ? 64.0 : 44.0, b.width(), kFileBarHeight});
    }
    // The slide show sizes its pages in its own frame setter; a frame given from outside (by a
    // parent or an autoresizing superview) reaches them here.
    if (show && !(show->scrollView()->frame() == ui::Rect(0, 0, b.width() + ImageSlideShow::kPageGap, b.height())))
        show->setFrame(view->frame());
    auto movie = movieView();
    if (!movie && !scrubberBarButtonItem_ && photoScrubber_) {
        const double h = photoScrubber_->frame().height();
        photoScrubber_->setFrame({0, b.height() - h, b.width(), h});
    }
    if (movie) movie->setFrame(b);
    if (videoOverlayView_ && show && show->currentImageView()) {
        const ui::Rect slot = show->currentImageView()->bounds();
        videoOverlayView_->setCenter({slot.midX(), slot.midY()});
    }
    if (auto transition = lastTransition()) transition->setFrame(b);
    layoutLoadingProgressBar();
}

void QNViewerViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    ImageSlideShowViewController::didRotateFromInterfaceOrientation(from);
    if (slideShowPlaying_ && isViewLoaded()) view()->setNeedsLayout();
}

void QNViewerViewController::resetImageZooming() {
    if (pauseLoadingFullPreview_) return;
    auto show = slideShowView();
    if (!show) return;
    pinchStartZoomScale_ = std::numeric_limits<double>::quiet_NaN();
    auto slot = show->currentImageView();
    if (!slot) return;
    if (auto pinch = slot->pinchGestureRecognizer()) pinch->setEnabled(true);
    slot->setImageViewDelegate(weakSelf<QNViewerViewController>());
    slot->setBouncesZoom(true);
    slot->setZoomScale(1.0);
    slot->setLastScale(1.0);
    slot->setContentOffset({0, 0});
    show->refreshImageFrames();
    show->resetZoom();
    slot->setMinimumZoomScale(1.0);
    if (viewerIsVideoItem(currentFile()) && !slot->zoomDisabled()) {
        slot->setZoomDisabled(true);
        if (!isModalViewer_) {
            videoPinch_ = std::make_shared<ui::PinchGestureRecognizer>(fnd::TargetAction(
                sharedSelf<QNViewerViewController>(), "gestureVideoPinch:", &QNViewerViewController::gestureVideoPinch));
            slot->addGestureRecognizer(videoPinch_);
        }
    }
}

void QNViewerViewController::updateFileBarInfo() {
    ImageSlideShowViewController::updateFileBarInfo();
    auto show = slideShowView();
    if (!show) return;
    auto bar = show->fileBarView();
    auto& security = QNSettings::sharedInstance().security();
    auto account = security ? security->currentAccount() : nullptr;
    if (!account) return;
    if (viewerIsVideoItem(currentFile())) {
        bar->setRepeat(account->videoRepeatMode() != 0);
        bar->setRepeatOne(account->videoRepeatMode() == 2);
        bar->setShuffle(account->videoShuffle());
    } else if (auto slideshow = account->slideshow()) {
        bar->setShuffle(slideshow->shuffle());
        bar->setRepeat(slideshow->repeat());
        bar->setRepeatOne(false);
    }
    bar->refreshButtons();
}

void QNViewerViewController::slideShowFileBarUpdatedPlaylistStates(ImageSlideShowFileBarView& bar) {
    auto& security = QNSettings::sharedInstance().security();
    auto account = security ? security->currentAccount() : nullptr;
    if (!account) return;
    if (viewerIsVideoItem(currentFile())) {
        account->setVideoRepeatMode(bar.repeat() ? (bar.repeatOne() ? 2 : 1) : 0);
        account->setVideoShuffle(bar.shuffle());
    } else if (auto slideshow = account->slideshow()) {
        slideshow->setRepeat(bar.repeat());
        slideshow->setShuffle(bar.shuffle());
    }
}

void QNViewerViewController::reloadScrubber() {
    if (!photoScrubber_ || !isViewLoaded() || view()->bounds().width() == 0) return;
    auto first = fileAtIndexSafe(0);
    if (!first) return;
    photoScrubber_->reloadData(fnd::format("%@-%d", first->relativePath().c_str(), itemCount()));
    photoScrubber_->setSelectedPhotoIndex(picIndex());
}

void QNViewerViewController::removeScrubber() {
    if (!photoScrubber_) return;
    photoScrubber_->setDelegate(nullptr);
    photoScrubber_->setDataSource(nullptr);
    photoScrubber_->removeFromSuperview();
    photoScrubber_.reset();
}

std::size_t QNViewerViewController::numberOfPhotosInScrubber(TBPhotoScrubber&) {
    return std::size_t(itemCount());
}

gfx::Image::Ptr QNViewerViewController::photoScrubberImageForIndex(TBPhotoScrubber&, std::size_t index) {
    auto item = fileAtIndexSafe(int(index));
    if (!item) {
        FND_LOG_INFO("QNViewer", "ERROR! Index %i > Sub Items %i", int(index), itemCount());
        return nullptr;
    }
    if (auto thumbnail = item->getThumbnailImage()) return thumbnail;
    auto theme = HXThemeManager::defaultManager().currentTheme();
    return theme && theme->hasConstant(kProcessingImageConstant) ? theme->imageForConstant(kProcessingImageConstant)
                                                                  : nullptr;
}

void QNViewerViewController::photoScrubberDidSelectIndex(TBPhotoScrubber&, std::size_t index) {
    pauseLoading();
    if (auto show = slideShowView()) show->scrollToImage(int(index), false);
    if (auto d = qnViewerDelegate()) d->viewerChangedPhotoIndex();
    auto& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kViewerUnpauseSelector);
    std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
    loop.performAfterDelay(kUnpauseAfterScrubbing, this, kViewerUnpauseSelector, {}, [weak] {
        if (auto self = weak.lock()) self->unpauseLoadingFullPreviews();
    });
}

void QNViewerViewController::photoScrubberTouchesEnded(TBPhotoScrubber&) {
    if (auto d = qnViewerDelegate()) d->viewerScrubberFinished();
}

// Lifecycle ---------------------------------------------------------------------------------------

void QNViewerViewController::viewWillAppear(bool animated) {
    if (fullScreenSharingActive_ || inFullScreenTransition_ || coveredByPresentation_) return;
    ImageSlideShowViewController::viewWillAppear(animated);
    if (!barsHidden_) ui::Application::sharedApplication().setStatusBarHidden(false);
}

void QNViewerViewController::viewDidAppear(bool animated) {
    if (fullScreenSharingActive_) {
        // The mail or Bluetooth screen went away: the viewer is as it was.
        fullScreenSharingActive_ = false;
        return;
    }
    if (coveredByPresentation_) {
        // The screen presented over the viewer went away: it is as it was.
        coveredByPresentation_ = false;
        return;
    }
    if (inFullScreenTransition_) return;
    ImageSlideShowViewController::viewDidAppear(animated);
    if (isModalViewer_) {
        setupToolbar();
        prepareForContent();
    }
    if (!barsHidden_) ui::Application::sharedApplication().setStatusBarHidden(false);
}

bool QNViewerViewController::coveredByPresented(const ui::ViewController& controller) {
    if (controller.presentedViewController()) return true;
    for (auto parent = controller.parentViewController(); parent; parent = parent->parentViewController())
        if (parent->presentedViewController()) return true;
    return false;
}

void QNViewerViewController::viewWillDisappear(bool animated) {
    // The full-screen switch takes the view off screen for a moment, and a screen presented over
    // the viewer (the full-screen player) covers it for a while: neither is a disappearance, and
    // the viewer keeps its owner, its scrubber and its place.
    if (inFullScreenTransition_) return;
    if (coveredByPresented(*this)) {
        coveredByPresentation_ = true;
        return;
    }
    if (auto opener = ScreenOpener::shared(); opener && opener->sharingScreenShows()) {
        fullScreenSharingActive_ = true;
        return;
    }
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    zoomTogglePending_ = false;
    startSlideShowWhenFullScreen_ = false;
    cancelFullScreenTimer();
    // A show must not outlive the screen: it holds the device awake.
    actionStopSlideshow();
    delegate_.reset();
    ImageSlideShowViewController::viewWillDisappear(animated);
}

void QNViewerViewController::viewDidDisappear(bool animated) {
    if (fullScreenSharingActive_ || inFullScreenTransition_ || coveredByPresentation_) return;
    if (isModalViewer_) {
        removeScrubber();
        scrubberBarButtonItem_.reset();
        fnd::NotificationCenter::defaultCenter().post(kViewerCloserNotification, nullptr);
    }
    ImageSlideShowViewController::viewDidDisappear(animated);
}

void QNViewerViewController::viewDidUnload() {
    ImageSlideShowViewController::viewDidUnload();
    fnd::NotificationCenter::defaultCenter().removeObserver(this, kRefreshFile);
}
