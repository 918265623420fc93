#include "Classes/Viewer/ImageSlideShow.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>
#include <utility>

FND_DEFINE_CLASS(ImageSlideShow, "ImageSlideShow", ui::View, c) { (void)c; }

namespace {
constexpr const char* kSingleTapSelector = "slideShowSingleTap";
}

std::shared_ptr<ImageSlideShow> ImageSlideShow::make(ui::Rect frame) {
    auto show = std::make_shared<ImageSlideShow>(frame);
    show->setUp();
    return show;
}

ImageSlideShow::ImageSlideShow(ui::Rect frame) : ui::View(frame) {}

ImageSlideShow::~ImageSlideShow() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    cancelTapTimer();
    if (scrollView_) scrollView_->setDelegate({});
    if (iTwo_) iTwo_->setSlideShowDelegate({});
    for (auto& spinner : spinners_)
        if (spinner) spinner->removeFromSuperview();
}

void ImageSlideShow::setUp() {
    auto self = sharedSelf<ImageSlideShow>();
    scrollView_ = std::make_shared<SSUIScrollView>();
    scrollView_->setParent(std::weak_ptr<SSUIScrollViewParent>(self));
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    scrollView_->setMultipleTouchEnabled(true);
    scrollView_->setUserInteractionEnabled(true);
    scrollView_->setDirectionalLockEnabled(true);
    scrollView_->setAlwaysBounceVertical(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setCanCancelContentTouches(false);
    setClipsToBounds(false);
    setMultipleTouchEnabled(true);

    for (auto& spinner : spinners_) {
        spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setHidesWhenStopped(false);
        spinner->startAnimating();
        spinner->setHidden(true);
        scrollView_->addSubview(spinner);
    }
    iOne_ = std::make_shared<ui::ImageView>();
    iThree_ = std::make_shared<ui::ImageView>();
    scrollView_->addSubview(iOne_);
    scrollView_->addSubview(iThree_);
    placeholder_ = ScrollImage::make();
    placeholder_->setSlideShowDelegate(std::weak_ptr<ZoomScrollViewDelegate>(self));
    addSubview(placeholder_);
    addSubview(scrollView_);
    scrollView_->setFrame(ui::Rect(0, 0, bounds().width() + kPageGap, bounds().height()));
    refreshImageFrames();

    fileBarView_ = ImageSlideShowFileBarView::make();
    addSubview(fileBarView_);

    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<ImageSlideShow> weak = self;
    center.addObserver(this, kUIResizeStartNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto s = weak.lock()) s->ignoreScrollChange_ = true;
    });
    center.addObserver(this, kUIResizeEndNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto s = weak.lock()) s->ignoreScrollChange_ = false;
    });
    beforeiOS5_ = !DeviceType::is5OrHigher();
}

std::shared_ptr<ZoomScrollView> ImageSlideShow::iTwo() const {
    if (iTwo_) return iTwo_;
    return placeholder_;
}

bool ImageSlideShow::zoomDisabled() const {
    return iTwo_ && iTwo_->zoomDisabled();
}

void ImageSlideShow::setZoomDisabled(bool disabled) {
    if (iTwo_) iTwo_->setZoomDisabled(disabled);
}

double ImageSlideShow::pageWidth() const {
    return std::trunc(scrollView_->frame().width());
}

ui::Rect ImageSlideShow::pageFrame(int index) const {
    double w = pageWidth();
    return ui::Rect(index * w, 0, w - kPageGap, scrollView_->frame().height());
}

// Loading ----------------------------------------------------------------------------------------

void ImageSlideShow::reloadData() {
    iOne_->setImage(nullptr);
    if (iTwo_) iTwo_->setImage(nullptr);
    iThree_->setImage(nullptr);
    focus_ = -10;
    auto c = controller();
    numberOfImages_ = c ? c->numberOfImages() : 0;
    scrollView_->setContentSize({numberOfImages_ * pageWidth(), scrollView_->frame().height()});
    bool ignoring = ignoreScrollChange_;
    ignoreScrollChange_ = true; // the offset below is where the focus is about to go anyway
    scrollView_->setContentOffset({pageWidth() * startIndex_, 0});
    ignoreScrollChange_ = ignoring;
    changeFocusedImageIdx(startIndex_);
}

void ImageSlideShow::makeCurrentSlot() {
    if (placeholder_ && placeholder_->superview()) {
        placeholder_->setSlideShowDelegate({});
        placeholder_->removeFromSuperview();
    }
    if (iTwo_ && iTwo_->superview()) {
        iTwo_->setSlideShowDelegate({});
        iTwo_->removeFromSuperview();
    }
    iTwo_ = LargeScrollImage::make(bounds());
    iTwo_->setHidden(true);
    iTwo_->setSlideShowDelegate(weakSelf<ImageSlideShow>());
    scrollView_->addSubview(iTwo_);
}

void ImageSlideShow::updateFrame(const ui::View::Ptr& view, int index) {
    if (index < 0 || index > numberOfImages_ - 1) view->setHidden(true);
    view->setFrame(pageFrame(index));
}

void ImageSlideShow::updateImageFrame(const std::shared_ptr<ui::ImageView>& slot, int index) {
    slot->setFrame(pageFrame(index));
    if (index >= 0 && index < numberOfImages_) {
        auto c = controller();
        slot->setImage(c ? c->slideShowImageForIndex(index) : nullptr);
        slot->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        slot->setHidden(!slot->image());
    } else {
        slot->setImage(nullptr);
    }
}

void ImageSlideShow::placeCurrentSlot(int index) {
    if (iTwo_)
        iTwo_->setFrame(pageFrame(index));
    else if (placeholder_)
        placeholder_->setFrame(pageFrame(index));
}

void ImageSlideShow::updateCurrentImageFrame(int index) {
    iTwo_->setFrame(pageFrame(index));
    if (index >= 0 && index < numberOfImages_) {
        auto c = controller();
        iTwo_->setImage(c ? c->slideShowImageForIndex(index) : nullptr);
        iTwo_->setHidden(!iTwo_->image());
    } else {
        iTwo_->setImage(nullptr);
    }
}

void ImageSlideShow::hideEmptySlots() {
    iOne_->setHidden(!iOne_->image());
    if (iTwo_) iTwo_->setHidden(!iTwo_->image());
    iThree_->setHidden(!iThree_->image());
}

void ImageSlideShow::placeSpinners() {
    // One spinner over each page inside the range whose slot has no picture yet.
    const bool empty[3] = {!iOne_->image(), !(iTwo_ && iTwo_->image()), !iThree_->image()};
    for (int slot = 0; slot < 3; ++slot) {
        int page = currentIndexes_[slot];
        auto& spinner = spinners_[slot];
        ui::Rect frame = pageFrame(page);
        spinner->sizeToFit();
        spinner->setCenter({frame.midX(), frame.midY()});
        spinner->setHidden(!(empty[slot] && page >= 0 && page < numberOfImages_));
        if (!spinner->isHidden()) scrollView_->bringSubviewToFront(spinner);
    }
}

void ImageSlideShow::resetCurrentZoomState() {
    iOne_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    iThree_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    defaultZoom_ = 1.0;
    if (iTwo_) iTwo_->setScrollEnabled(true);
}

void ImageSlideShow::changeFocusedImageIdx(int index, bool fullUpdate) {
    if (!fullUpdate && index == focus_) return;
    const int old = focus_;
    if (index < 0) index = 0;
    if (index >= numberOfImages_) index = numberOfImages_ - 1;
    focus_ = index;
    currentIndexes_ = {focus_ - 1, focus_, focus_ + 1};

    if (!fullUpdate && iTwo_ && focus_ == old + 1) {
        iOne_->setImage(iTwo_->image());
        iOne_->setFrame(pageFrame(focus_ - 1));
        auto arriving = iThree_->image();
        makeCurrentSlot();
        iTwo_->setImage(arriving);
        iTwo_->setFrame(pageFrame(focus_));
        updateImageFrame(iThree_, focus_ + 1);
    } else if (!fullUpdate && iTwo_ && focus_ == old - 1) {
        iThree_->setImage(iTwo_->image());
        iThree_->setFrame(pageFrame(focus_ + 1));
        auto arriving = iOne_->image();
        makeCurrentSlot();
        iTwo_->setImage(arriving);
        iTwo_->setFrame(pageFrame(focus_));
        updateImageFrame(iOne_, focus_ - 1);
    } else {
        makeCurrentSlot();
        updateCurrentImageFrame(focus_);
        updateImageFrame(iOne_, focus_ - 1);
        updateImageFrame(iThree_, focus_ + 1);
    }
    hideEmptySlots();
    if (auto c = controller()) c->slideShowFocusedPicture(focus_);
    placeSpinners();
    resetCurrentZoomState();
    if (auto d = delegate()) d->slideShowDidChangeImage();
}

bool ImageSlideShow::setImage(gfx::Image::Ptr image, int index) {
    int slot = -1;
    for (int i = 0; i < 3 && slot < 0; ++i)
        if (currentIndexes_[i] == index) slot = i;
    if (slot < 0) return false;
    if (slot == 1) {
        if (!iTwo_) return false;
        iTwo_->setImage(std::move(image));
        iTwo_->setHidden(false);
        defaultZoom_ = 1.0;
        iTwo_->setScrollEnabled(true);
    } else {
        auto& view = slot == 0 ? iOne_ : iThree_;
        view->setImage(std::move(image));
        view->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        view->setHidden(false);
    }
    placeSpinners();
    return true;
}

std::shared_ptr<LargeScrollImage> ImageSlideShow::takeCurrentSlot() {
    auto slot = std::move(iTwo_);
    iTwo_.reset();
    lentSlotFocus_ = focus_;
    return slot;
}

void ImageSlideShow::restoreCurrentSlot(const std::shared_ptr<LargeScrollImage>& slot) {
    if (!slot || iTwo_ || lentSlotFocus_ != focus_) return;
    iTwo_ = slot;
    iTwo_->setSlideShowDelegate(weakSelf<ImageSlideShow>());
    scrollView_->addSubview(iTwo_);
    placeCurrentSlot(focus_);
}

void ImageSlideShow::refreshImageFrames() {
    iOne_->setFrame(pageFrame(focus_ - 1));
    placeCurrentSlot(focus_);
    iThree_->setFrame(pageFrame(focus_ + 1));
    scrollView_->setContentSize({numberOfImages_ * pageWidth(), scrollView_->frame().height()});
    hideEmptySlots();
    placeSpinners();
    if (focus_ >= 0) scrollView_->setContentOffset({pageWidth() * focus_, 0});
    defaultZoom_ = 1.0;
    if (iTwo_) iTwo_->setScrollEnabled(true);
}

void ImageSlideShow::setFrame(const ui::Rect& frame) {
    isScrolling_ = false;
    ignoreScrollChange_ = true;
    ui::View::setFrame(frame);
    scrollView_->setFrame(ui::Rect(0, 0, bounds().width() + kPageGap, bounds().height()));
    refreshImageFrames();
    ignoreScrollChange_ = false;
}

gfx::Image::Ptr ImageSlideShow::getCurrentImage() const {
    if (iTwo_) return iTwo_->image();
    return placeholder_ ? placeholder_->image() : nullptr;
}

void ImageSlideShow::resetZoom() {
    if (auto slot = iTwo()) slot->zoomOutAnimated(false);
}

bool ImageSlideShow::isZooming() const {
    auto slot = iTwo();
    return slot && slot->zoomScale() > defaultZoom_;
}

// Moving -----------------------------------------------------------------------------------------

void ImageSlideShow::nextImage(bool animated) {
    if (!atEndImage()) scrollToImage(focus_ + 1, animated);
}

void ImageSlideShow::previousImage(bool animated) {
    if (!atStartImage()) scrollToImage(focus_ - 1, animated);
}

void ImageSlideShow::scrollToImage(int index, bool animated) {
    if (index < 0 || index >= numberOfImages_) return;
    double width = scrollView_->frame().width();
    double x = index * width;
    ui::Rect target(x, 0, width, 1);
    scrollView_->scrollRectToVisible(target, animated);
    if (scrollView_->contentOffset().x != x) {
        if (animated) isScrolling_ = true;
        scrollView_->scrollRectToVisible(target, animated);
    }
}

void ImageSlideShow::scrollViewWillBeginDragging(ui::ScrollView&) {
    isScrolling_ = true;
    if (auto c = controller()) c->slideShowIsScrolling();
}

void ImageSlideShow::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
    if (!decelerate) isScrolling_ = false;
}

void ImageSlideShow::scrollViewDidEndDecelerating(ui::ScrollView&) {
    isScrolling_ = false;
    if (auto c = controller()) c->slideShowFinishedScrolling();
}

void ImageSlideShow::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    isScrolling_ = false;
    if (auto c = controller()) c->slideShowFinishedScrolling();
}

void ImageSlideShow::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (ignoreScrollChange_) return;
    double width = scrollView.frame().width();
    if (width <= 0) return;
    double p = scrollView.contentOffset().x / width;
    const int before = focus_;
    // The focus moves only once a neighbouring page is wholly in view.
    if (std::floor(p) == p)
        changeFocusedImageIdx(int(p));
    else if (std::ceil(p) < focus_)
        changeFocusedImageIdx(int(std::ceil(p)));
    else if (std::floor(p) > focus_)
        changeFocusedImageIdx(int(std::floor(p)));
    if (focus_ != before) scrollView_->setPagingEnabled(true);
}

// Zoom -------------------------------------------------------------------------------------------

void ImageSlideShow::zoomScrollViewDidZoom(double scale) {
    scrollView_->setPagingEnabled(scale <= defaultZoom_);
    if (auto slot = iTwo()) slot->setScrollEnabled(scale > defaultZoom_);
}

void ImageSlideShow::zoomScrollViewExitToLeft() {
    scrollToImage(focus_ - 1, true);
}

void ImageSlideShow::zoomScrollViewExitToRight() {
    scrollToImage(focus_ + 1, true);
}

std::optional<std::string> ImageSlideShow::scrollImageViewHiResImagePath(LargeScrollImage&) {
    auto c = controller();
    return c ? c->slideShowHiResImagePathForIndex(focus_) : std::nullopt;
}

// Touches and taps -------------------------------------------------------------------------------

void ImageSlideShow::startTapTimer() {
    cancelTapTimer();
    std::weak_ptr<ImageSlideShow> weak = weakSelf<ImageSlideShow>();
    fnd::RunLoop::main().performAfterDelay(kTapDelay, this, kSingleTapSelector, {}, [weak] {
        if (auto self = weak.lock()) self->singleTap();
    });
}

void ImageSlideShow::cancelTapTimer() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kSingleTapSelector);
}

void ImageSlideShow::singleTap() {
    if (auto c = controller()) c->slideShowSingleTap();
}

void ImageSlideShow::tellTouched(const ui::TouchSet& touches, const ui::Event* event) {
    auto c = controller();
    if (!c) return;
    const bool running = c->slideShowRunning();
    c->slideShowTouched(touches, event);
    touchStoppedShow_ = running && !c->slideShowRunning();
}

bool ImageSlideShow::endedTouchMayTap() {
    // The touch that stops a show only stops it: the bars the stop brings back stay.
    return !std::exchange(touchStoppedShow_, false);
}

void ImageSlideShow::scrollViewTouchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    cancelTapTimer();
    tellTouched(touches, event);
}

void ImageSlideShow::scrollViewTouchesEnded(const ui::TouchSet&, const ui::Event*) {
    if (endedTouchMayTap()) startTapTimer();
}

void ImageSlideShow::zoomScrollViewTouchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    auto c = controller();
    tellTouched(touches, event);
    cancelTapTimer();
    if (touches.empty()) return;
    const auto& touch = touches.front();
    firstTouch_ = touch->locationInView(scrollView_.get());
    touchDate_ = fnd::Date::now();
    auto slot = iTwo();
    if (touch->tapCount() == 2 && event && slot && event->touchesForView(slot.get()).size() == 2 && c)
        c->slideShowTwoFingerDoubleTap();
}

void ImageSlideShow::zoomScrollViewTouchesEnded(const ui::TouchSet& touches, const ui::Event*) {
    if (!endedTouchMayTap() || touches.empty()) return;
    const auto& touch = touches.back();
    if (touch->tapCount() == 2) {
        if (auto c = controller()) c->slideShowDoubleTap();
        return;
    }
    if (!touchDate_) return;
    ui::Point end = touch->locationInView(scrollView_.get());
    bool still = std::fabs(end.x - firstTouch_.x) < kTapMovement && std::fabs(end.y - firstTouch_.y) < kTapMovement;
    bool quick = fnd::Date::now().unixSeconds() - touchDate_->unixSeconds() < kTapDuration;
    if (still && quick) startTapTimer();
}

void ImageSlideShow::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    cancelTapTimer();
    tellTouched(touches, event);
    ui::View::touchesBegan(touches, event);
}

void ImageSlideShow::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    if (endedTouchMayTap()) startTapTimer();
    ui::View::touchesEnded(touches, event);
}

// Layout -----------------------------------------------------------------------------------------

void ImageSlideShow::layoutSubviews() {
    auto& app = ui::Application::sharedApplication();
    ui::Rect bar = app.statusBarFrame();
    double statusHeight = std::min(bar.width(), bar.height());
    double y = statusHeight > ui::Application::kStatusBarHeight ? statusHeight + 44 : 64;
    fileBarView_->setFrame(ui::Rect(0, y, bounds().width(), ImageSlideShowFileBarView::kHeight));
    if (!(beforeiOS5_ && isScrolling_))
        if (auto c = controller()) c->viewLayoutSubviews();
}
