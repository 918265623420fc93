#include "Classes/Viewer/ImageSlideShowViewController.h"

#include "Classes/Model/Picture.h"
#include "Classes/Viewer/ImageTransitionBurnsView.h"
#include "Classes/Viewer/ImageTransitionCurlView.h"
#include "Classes/Viewer/ImageTransitionFadeView.h"
#include "Classes/Viewer/ImageTransitionSlideView.h"
#include "Classes/Viewer/ImageTransitionSpinView.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/UIKit/UI Categories/UIApplication+ScreenMirroring.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <cstdlib>

FND_DEFINE_CLASS(ImageSlideShowViewController, "ImageSlideShowViewController", ui::ViewController, c) {
    c.method("slideShowNextSlide", &ImageSlideShowViewController::slideShowNextSlide);
}

namespace {
constexpr const char* kNextSlideSelector = "slideShowNextSlide";
constexpr const char* kBarsAnimation = "navfade";
} // namespace

ImageSlideShowViewController::ImageSlideShowViewController() = default;

ImageSlideShowViewController::~ImageSlideShowViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (slideShowTimer_) slideShowTimer_->invalidate();
    if (fullScreenTimer_) fullScreenTimer_->invalidate();
    if (lastTransition_) {
        lastTransition_->setDelegate({});
        lastTransition_->endTransition();
    }
    if (slideShowView_) slideShowView_->setController({});
    if (toolbar_) toolbar_->removeFromSuperview();
}

// Loading ----------------------------------------------------------------------------------------

void ImageSlideShowViewController::loadView() {
    auto parent = parentViewController();
    ui::Rect frame = parent && parent->isViewLoaded() ? parent->view()->bounds() : ui::Rect();
    slideShowView_ = ImageSlideShow::make(frame);
    slideShowView_->setController(weakSelf<ImageSlideShowViewController>());
    slideShowView_->setStartIndex(picIndex_);
    setView(slideShowView_);
    setupToolbar();
    slideShowView_->fileBarView()->setDelegate(weakSelf<ImageSlideShowViewController>());
}

void ImageSlideShowViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    slideShowIndex_ = -1;
    if (startFullScreen_) {
        slideShowFullScreen(false);
    } else {
        slideShowWindowed(false, false);
        resetFullScreenTimer();
    }
    updateNavTitle();
    asyncImages_.clear();
    if (folder_) {
        for (const auto& item : *folder_->pictures()) {
            auto picture = std::dynamic_pointer_cast<Picture>(item);
            std::string path;
            if (picture)
                path = picture->imagePath().value_or("");
            else
                path = fnd::Bundle::mainBundle()->pathForResource("folder-icon", "png").value_or("");
            asyncImages_.push_back(std::make_shared<AsyncImage>(path));
        }
    }
    slideShowView_->reloadData();
}

void ImageSlideShowViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (startFullScreen_) {
        slideShowFullScreen(false);
        startFullScreen_ = false;
    }
    if (startSlideShow_) actionStartSlideshow();
    registerImageLoadEvent();
}

void ImageSlideShowViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    fnd::NotificationCenter::defaultCenter().removeObserver(this, AsyncImageDidLoadNotification);
}

void ImageSlideShowViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    slideShowWindowed(false, false);
}

void ImageSlideShowViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    for (auto& loader : asyncImages_)
        loader->setImage(nullptr);
}

void ImageSlideShowViewController::registerImageLoadEvent() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this, AsyncImageDidLoadNotification);
    std::weak_ptr<ImageSlideShowViewController> weak = weakSelf<ImageSlideShowViewController>();
    center.addObserver(this, AsyncImageDidLoadNotification, nullptr, [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->imageLoaded(static_cast<const AsyncImage*>(n.object));
    });
}

void ImageSlideShowViewController::imageLoaded(const AsyncImage* sender) {
    for (auto& loader : asyncImages_) {
        if (loader.get() != sender) continue;
        auto image = loader->image();
        if (image && loader->index() != -1) {
            if (slideShowView_) slideShowView_->setImage(image, loader->index());
            loader->setImage(nullptr);
        }
        return;
    }
}

std::shared_ptr<Picture> ImageSlideShowViewController::pictureAt(int index) const {
    if (!folder_ || index < 0) return nullptr;
    auto list = folder_->pictures();
    if (index >= int(list->size())) return nullptr;
    return std::dynamic_pointer_cast<Picture>((*list)[index]);
}

// Data source ------------------------------------------------------------------------------------

int ImageSlideShowViewController::numberOfImages() {
    return folder_ ? int(folder_->pictures()->size()) : 0;
}

gfx::Image::Ptr ImageSlideShowViewController::slideShowImageForIndex(int index) {
    if (lastSlideShowImage_ && index == lastSlideShowIndex_) {
        auto image = std::move(lastSlideShowImage_);
        lastSlideShowImage_.reset();
        return image;
    }
    if (index < 0 || index >= int(asyncImages_.size())) return nullptr;
    auto& loader = asyncImages_[index];
    if (auto image = loader->image()) return image;
    loader->setIndex(index);
    loader->requestImage();
    return nullptr;
}

void ImageSlideShowViewController::slideShowFocusedPicture(int index) {
    updateButtonState();
    updateNavTitle();
    updateFileBarInfo();
    if (ScreenMirroring::hasExternalMonitorConnected() && index == currentIndex() && !startSlideShow_ &&
        !slideShowTimer_) {
        std::weak_ptr<ImageSlideShowViewController> weak = weakSelf<ImageSlideShowViewController>();
        fnd::DispatchQueue::global()->async([weak, index] {
            if (auto self = weak.lock()) self->fetchExternalMonitorImage(index);
        });
    }
    fnd::NotificationCenter::defaultCenter().post(ImageSlideShowChangedIndexNotification, this);
}

void ImageSlideShowViewController::slideShowTouched(const ui::TouchSet&, const ui::Event*) {
    actionStopSlideshow();
}

void ImageSlideShowViewController::slideShowSingleTap() {
    cancelFullScreenTimer();
    if (fullScreen_)
        slideShowWindowed(true, true);
    else
        slideShowFullScreen(true);
}

std::optional<std::string> ImageSlideShowViewController::slideShowHiResImagePathForIndex(int index) {
    auto picture = pictureAt(index);
    if (!picture || !picture->isFullyDownloaded()) return std::nullopt;
    return picture->fullOrigImageFileName();
}

gfx::Image::Ptr ImageSlideShowViewController::slideShowTVImageForIndex(int index) {
    if (!folder_ || index < 0) return nullptr;
    auto list = folder_->pictures();
    if (index >= int(list->size())) return nullptr;
    auto item = std::dynamic_pointer_cast<MediaFile>((*list)[index]);
    if (!item) return nullptr;
    if (!item->isFullyDownloaded()) return item->getThumbnailImage();
    auto picture = std::dynamic_pointer_cast<Picture>(item);
    if (picture && picture->isAnimatedImage()) return picture->getAnimatedImage();
    return item->getOriginalImage();
}

// Titles and buttons -----------------------------------------------------------------------------

int ImageSlideShowViewController::currentIndex() const {
    return slideShowView_ ? slideShowView_->currentIndex() : -1;
}

void ImageSlideShowViewController::updateNavTitle() {
    int shown = !slideShowIndexes_.empty() && slideShowIndex_ >= 0 && slideShowIndex_ < int(slideShowIndexes_.size())
                    ? slideShowIndexes_[slideShowIndex_]
                    : currentIndex();
    setTitle(fnd::format("%i of %i", shown + 1, numberOfImages()));
}

void ImageSlideShowViewController::updateFileBarInfo() {
    if (!slideShowView_ || !folder_) return;
    int index = currentIndex();
    auto list = folder_->pictures();
    if (index < 0 || index >= int(list->size())) return;
    auto name = (*list)[index]->displayName();
    slideShowView_->fileBarView()->headerLabel()->setText(name.value_or(""));
}

void ImageSlideShowViewController::updateButtonState() {
    if (!slideShowView_) return;
    int count = numberOfImages();
    if (right_) right_->setEnabled(!slideShowView_->atEndImage());
    if (left_) left_->setEnabled(!slideShowView_->atStartImage());
    if (play_) play_->setEnabled(count > 1);
    if (trash_) trash_->setEnabled(count > 0);
    if (send_) send_->setEnabled(count > 0);
}

void ImageSlideShowViewController::actionLeft() {
    stopEvents();
    if (slideShowView_) slideShowView_->previousImage(false);
    updateButtonState();
}

void ImageSlideShowViewController::actionRight() {
    stopEvents();
    if (slideShowView_) slideShowView_->nextImage(false);
    updateButtonState();
}

void ImageSlideShowViewController::actionTrash() {
    stopEvents();
}

ui::View::Ptr ImageSlideShowViewController::supplementaryHeaderView() const {
    return slideShowView_ ? slideShowView_->fileBarView() : nullptr;
}

// Slide show -------------------------------------------------------------------------------------

void ImageSlideShowViewController::setupSlideshowIndexes() {
    slideShowIndex_ = currentIndex();
    slideShowIndexes_.clear();
    for (int i = 0; i < int(asyncImages_.size()); ++i)
        slideShowIndexes_.push_back(i);
    if (options_.shuffle) randomizeArray(slideShowIndexes_);
}

void ImageSlideShowViewController::randomizeArray(std::vector<int>& order) {
    const std::size_t n = order.size();
    for (std::size_t i = 0; i < n; ++i)
        std::swap(order[i], order[i + std::size_t(::random()) % (n - i)]);
}

void ImageSlideShowViewController::resetSlideShowTimer() {
    cancelSlideShowTimer();
    if (ScreenMirroring::hasExternalMonitorConnected()) {
        if (!externalSlideShow_) {
            externalSlideShow_ = std::make_shared<ui::View>();
            externalSlideShow_->setBackgroundColor(gfx::Color(0, 0, 0));
        }
        ScreenMirroring::showViewOnMonitor(externalSlideShow_);
    }
    double interval = double(options_.transitionDuration) * (startSlideShow_ ? 2 : 1);
    std::weak_ptr<ImageSlideShowViewController> weak = weakSelf<ImageSlideShowViewController>();
    slideShowTimer_ = fnd::Timer::scheduled(interval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->slideShowNextSlide();
    });
}

void ImageSlideShowViewController::cancelSlideShowTimer() {
    if (slideShowTimer_) slideShowTimer_->invalidate();
    slideShowTimer_.reset();
    // A first slide still waiting to start belongs to the show being cancelled.
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kNextSlideSelector);
    slideShowIndexes_.clear();
    if (lastTransition_) {
        lastTransition_->setDelegate({});
        lastTransition_->endTransition();
        lastTransition_.reset();
    }
    slideShowIndex_ = -1;
}

std::shared_ptr<ImageTransitionView> ImageSlideShowViewController::makeTransition(unsigned type, ui::Rect frame) const {
    switch (type) {
    case 1:
    case 2: {
        auto wipe = std::make_shared<ImageTransitionSlideView>(frame);
        wipe->setSlideMode(type == 1 ? 0 : 1);
        return wipe;
    }
    case 3:
        return std::make_shared<ImageTransitionSpinView>(frame);
    case 4:
        return std::make_shared<ImageTransitionCurlView>(frame);
    case 5:
        return std::make_shared<ImageTransitionBurnsView>(frame);
    default:
        return std::make_shared<ImageTransitionFadeView>(frame);
    }
}

void ImageSlideShowViewController::slideShowNextSlide() {
    if (slideShowIndexes_.empty()) setupSlideshowIndexes();
    if (slideShowIndexes_.empty()) return;
    slideShowIndex_ += 1;
    // Compared unsigned: -1 reads as past the end too.
    if (unsigned(slideShowIndex_) >= slideShowIndexes_.size()) {
        if (!options_.repeat) {
            slideShowIndex_ = int(slideShowIndexes_.size()) - 1;
            int last = slideShowIndexes_.back();
            actionStopSlideshow();
            if (slideShowView_ && last != slideShowView_->currentIndex()) slideShowView_->scrollToImage(last, false);
            return;
        }
        if (options_.shuffle) randomizeArray(slideShowIndexes_);
        slideShowIndex_ = -1;
    }
    transitioning_ = true;
    unsigned type = options_.transitionType;
    if (type == 6) type = unsigned(::random() % 6);

    ui::View::Ptr container = externalSlideShow_ ? externalSlideShow_ : ui::View::Ptr(slideShowView_);
    if (!container) return;
    auto transition = makeTransition(type, container->bounds());
    transition->setDuration(int(options_.transitionDuration));
    transition->setDelegate(weakSelf<ImageSlideShowViewController>());
    if (!externalSlideShow_ && toolbar_ && toolbar_->superview() == slideShowView_)
        slideShowView_->insertSubviewBelowSubview(transition, toolbar_);
    else
        container->addSubview(transition);

    gfx::Image::Ptr from;
    if (lastTransition_) {
        from = lastTransition_->toImage();
    } else if (startSlideShow_) {
        from = asyncImages_[slideShowIndexes_.front()]->requestImageImmediate();
        startSlideShow_ = false;
        transition->setDelay(double(options_.transitionDuration));
    } else if (slideShowView_) {
        from = slideShowView_->getCurrentImage();
    }
    if (slideShowIndex_ < 0) slideShowIndex_ = 0;
    int item = slideShowIndexes_[slideShowIndex_];
    transition->setFromImage(from);
    transition->setToImage(asyncImages_[item]->requestImageImmediate());
    transition->startTransition();

    lastSlideShowImage_ = transition->toImage();
    lastSlideShowIndex_ = item;
    if (lastTransition_) {
        lastTransition_->setDelegate({});
        lastTransition_->endTransition();
    }
    lastTransition_ = transition;
    transition->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    updateButtonState();
    if (externalSlideShow_) refreshImageFromSlideshow();
    needImageRefreshAfterSlideshow_ = true;
}

void ImageSlideShowViewController::refreshImageFromSlideshow() {
    if (!slideShowView_ || slideShowIndex_ < 0 || slideShowIndex_ >= int(slideShowIndexes_.size())) return;
    slideShowView_->scrollToImage(slideShowIndexes_[slideShowIndex_], false);
}

void ImageSlideShowViewController::postSlideshowStatus() {
    fnd::NotificationCenter::defaultCenter().post(ImageSlideShowSlideshowStatusUpdated,
                                                  static_cast<const AutoLockManager::SlideShowState*>(this));
}

void ImageSlideShowViewController::actionStartSlideshow() {
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);
    resetFullScreenTimer();
    resetSlideShowTimer();
    setupSlideshowIndexes();
    // Compared unsigned, so a show started on the last item begins again at the first.
    if (unsigned(slideShowIndex_) >= unsigned(slideShowIndexes_.size()) - 1) slideShowIndex_ = -1;
    slideShowRunning_ = true;
    postSlideshowStatus();
    std::weak_ptr<ImageSlideShowViewController> weak = weakSelf<ImageSlideShowViewController>();
    fnd::RunLoop::main().performAfterDelay(kFirstSlideAfter, this, kNextSlideSelector, {}, [weak] {
        if (auto self = weak.lock()) self->slideShowNextSlide();
    });
}

void ImageSlideShowViewController::actionStopSlideshow() {
    if (!slideShowTimer_) return;
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    std::optional<int> item;
    if (slideShowIndex_ >= 0 && slideShowIndex_ < int(slideShowIndexes_.size())) item = slideShowIndexes_[slideShowIndex_];
    cancelSlideShowTimer();
    if (needImageRefreshAfterSlideshow_) {
        if (item && isViewLoaded() && slideShowView_) slideShowView_->scrollToImage(*item, false);
        if (item && ScreenMirroring::hasExternalMonitorConnected()) {
            std::weak_ptr<ImageSlideShowViewController> weak = weakSelf<ImageSlideShowViewController>();
            int index = *item;
            fnd::DispatchQueue::global()->async([weak, index] {
                if (auto self = weak.lock()) self->fetchExternalMonitorImage(index);
            });
        }
        needImageRefreshAfterSlideshow_ = false;
    }
    slideShowRunning_ = false;
    postSlideshowStatus();
}

void ImageSlideShowViewController::stopEvents() {
    actionStopSlideshow();
    cancelFullScreenTimer();
}

void ImageSlideShowViewController::transitionFinished() {
    transitioning_ = false;
    updateNavTitle();
}

// External monitor -------------------------------------------------------------------------------

void ImageSlideShowViewController::fetchExternalMonitorImage(int index) {
    if (!ScreenMirroring::hasExternalMonitorConnected()) return;
    if (doingExternalFetch_->exchange(true)) return;
    gfx::Image::Ptr image;
    if (index >= 0 && index < int(asyncImages_.size())) image = asyncImages_[index]->image();
    if (!image) {
        if (auto item = pictureAt(index)) image = item->getImage();
    }
    fnd::performOnMainThreadAndWait([&] { showOnMonitor(image); });
    doingExternalFetch_->store(false);
}

void ImageSlideShowViewController::showOnMonitor(const gfx::Image::Ptr& image) {
    auto view = std::make_shared<ui::ImageView>(image);
    view->setBackgroundColor(gfx::Color(0, 0, 0));
    view->setOpaque(true);
    view->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    ScreenMirroring::showViewOnMonitor(view);
}

// Bars -------------------------------------------------------------------------------------------

void ImageSlideShowViewController::resetFullScreenTimer() {
    cancelFullScreenTimer();
    std::weak_ptr<ImageSlideShowViewController> weak = weakSelf<ImageSlideShowViewController>();
    fullScreenTimer_ = fnd::Timer::scheduled(kBarsHideAfter, false, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->slideShowFullScreen(true);
    });
}

void ImageSlideShowViewController::cancelFullScreenTimer() {
    if (fullScreenTimer_) fullScreenTimer_->invalidate();
    fullScreenTimer_.reset();
}

void ImageSlideShowViewController::slideShowFullScreen(bool animated) {
    if (fullScreen_ || changingWindowState_) return;
    fullScreen_ = true;
    changingWindowState_ = true;
    cancelFullScreenTimer();
    if (!animated) {
        if (toolbar_) toolbar_->setAlpha(0);
        changingWindowState_ = false;
        return;
    }
    ui::View::beginAnimations(kBarsAnimation);
    ui::View::setAnimationDuration(0.5);
    ui::View::setAnimationDidStopHandler(changedWindowStateWhenStopped());
    if (toolbar_) toolbar_->setAlpha(0);
    ui::View::commitAnimations();
}

void ImageSlideShowViewController::slideShowWindowed(bool animated, bool restartTimer) {
    if (!fullScreen_) return;
    fullScreen_ = false;
    changingWindowState_ = true;
    if (toolbar_) toolbar_->setHidden(false);
    if (animated) {
        ui::View::beginAnimations(kBarsAnimation);
        ui::View::setAnimationDuration(0.25);
        ui::View::setAnimationDidStopHandler(changedWindowStateWhenStopped());
        if (toolbar_) toolbar_->setAlpha(1);
        ui::View::commitAnimations();
    } else {
        if (toolbar_) toolbar_->setAlpha(1);
        changingWindowState_ = false;
    }
    if (restartTimer) resetFullScreenTimer();
}

std::function<void(bool)> ImageSlideShowViewController::changedWindowStateWhenStopped() {
    std::weak_ptr<ImageSlideShowViewController> weak = sharedSelf<ImageSlideShowViewController>();
    return [weak](bool) {
        if (auto self = weak.lock()) self->changedWindowState();
    };
}

void ImageSlideShowViewController::changedWindowState() {
    changingWindowState_ = false;
}
