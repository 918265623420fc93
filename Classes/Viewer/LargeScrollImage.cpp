#include "Classes/Viewer/LargeScrollImage.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/UIKit/Device.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

FND_DEFINE_CLASS(LargeScrollImage, "LargeScrollImage", ZoomScrollView, c) { (void)c; }

namespace {

// The count of instances holding or making a decode, shared by the main thread and the queue.
struct DecodeCount {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

DecodeCount& decodeCount() {
    static auto* shared = new DecodeCount;
    return *shared;
}

// Waits until no instance holds or makes a decode, then counts this one.
void takeCount() {
    auto& c = decodeCount();
    std::unique_lock hold(c.mutex);
    c.changed.wait(hold, [&] { return c.count <= 0; });
    ++c.count;
}

void giveCountBack() {
    auto& c = decodeCount();
    {
        std::lock_guard hold(c.mutex);
        --c.count;
    }
    c.changed.notify_all();
}

std::shared_ptr<fnd::DispatchQueue> sharedQueue() {
    static std::once_flag once;
    static std::shared_ptr<fnd::DispatchQueue> queue;
    std::call_once(once, [] { queue = fnd::DispatchQueue::serial(LargeScrollImage::kQueueLabel); });
    return queue;
}

} // namespace

std::shared_ptr<LargeScrollImage> LargeScrollImage::make(ui::Rect frame) {
    auto view = std::make_shared<LargeScrollImage>(frame);
    view->becomeOwnDelegate();
    return view;
}

LargeScrollImage::LargeScrollImage(ui::Rect frame) : ZoomScrollView(frame) {
    sharedInit();
}

LargeScrollImage::~LargeScrollImage() {
    imageViewDelegate_.reset();
    if (rawImage_) giveCountBack();
    rawImage_.reset();
}

void LargeScrollImage::sharedInit() {
    queue_ = sharedQueue();
    contentView_ = std::make_shared<ui::View>(bounds());
    addSubview(contentView_);
    setMaximumZoomScale(kMaximumZoom);
    setMinimumZoomScale(1.0);
    setBouncesZoom(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setBackgroundColor(gfx::Color());
    scale_ = 1.0;
}

int LargeScrollImage::currentInstances() {
    auto& c = decodeCount();
    std::lock_guard hold(c.mutex);
    return c.count;
}

int LargeScrollImage::largestPixelSize() {
    if (DeviceType::isiPad1stGen()) return 2048;
    if (DeviceType::isiPadRetina()) return 6144;
    return 4096;
}

void LargeScrollImage::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    updateFrame();
}

void LargeScrollImage::setZoomDisabled(bool disabled) {
    if (disabled == zoomDisabled_) return;
    zoomDisabled_ = disabled;
    if (disabled) {
        setMaximumZoomScale(1.0);
        setMinimumZoomScale(1.0);
        setZoomScale(1.0, false);
    } else {
        setMaximumZoomScale(kMaximumZoom);
        setMinimumZoomScale(1.0);
    }
}

void LargeScrollImage::setImage(gfx::Image::Ptr image) {
    if (detailedImageView_) {
        detailedImageView_->removeFromSuperview();
        detailedImageView_.reset();
    }
    image_ = std::move(image);
    fetchedHiRes_ = false;
    updateImageView();
}

void LargeScrollImage::updateImageView() {
    auto d = imageViewDelegate();
    if (d) d->imageViewWillUpdate(*this);
    if (imageView_) imageView_->removeFromSuperview();
    imageView_ = std::make_shared<ui::ImageView>(image_);
    updateFrame();
    contentView_->insertSubviewAtIndex(imageView_, 0);
    updateDetailedImageView();
    if (d) d->imageViewDidUpdate(*this);
}

ui::Size LargeScrollImage::getImageAspectSize(const gfx::Image::Ptr& image) const {
    if (!image) return {};
    double w = image->pixelWidth(), h = image->pixelHeight();
    auto o = image->orientation();
    if (o == gfx::Image::Orientation::Left || o == gfx::Image::Orientation::Right) std::swap(w, h);
    if (w <= 0 || h <= 0) return {};
    ui::Size f = frame().size;
    return {std::min(f.width, f.height * w / h), std::min(f.height, f.width * h / w)};
}

ui::Rect LargeScrollImage::getFrame(const gfx::Image::Ptr& image) const {
    ui::Size aspect = getImageAspectSize(image);
    if (aspect.width <= 0 || aspect.height <= 0) return {};
    ui::Size f = frame().size;
    return ui::Rect(f.width * 0.5 - aspect.width * 0.5, f.height * 0.5 - aspect.height * 0.5, aspect.width,
                    aspect.height);
}

void LargeScrollImage::updateFrame() {
    if (!contentView_) return;
    ui::Rect r = getFrame(image_);
    contentView_->setFrame(r);
    setContentSize(contentView_->frame().size);
    ui::Size content = contentSize();
    if (imageView_) imageView_->setFrame(ui::Rect(0, 0, content.width, content.height));
    setContentInset(insetsForZoom());
    imageRect_ = contentView_->frame();
}

gfx::EdgeInsets LargeScrollImage::insetsForZoom() const {
    gfx::EdgeInsets insets{};
    if (zoomScale() > 1.0) return insets;
    ui::Size view = frame().size;
    double imageWidth = imageView_ ? imageView_->frame().width() : 0;
    double imageHeight = imageView_ ? imageView_->frame().height() : 0;
    if (DeviceType::isiPadUI())
        insets.bottom = (view.height - imageHeight) * 0.5;
    else if (view.width > view.height)
        insets.right = (view.width - imageWidth) * 0.5;
    else
        insets.bottom = (view.height - imageHeight) * 0.5;
    return insets;
}

void LargeScrollImage::fitInsetsToZoom() {
    const gfx::EdgeInsets insets = insetsForZoom();
    if (insets == contentInset()) return;
    setContentInset(insets);
    // A pinch anchors the zoom where the fingers are, and may have scrolled into the band that
    // the old insets allowed: back within the content.
    const ui::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    const ui::Point offset = contentOffset();
    const ui::Point inside{std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
    if (inside != offset) setContentOffset(inside);
}

ui::Size LargeScrollImage::imageSize() const {
    if (!rawImage_) return {};
    return {double(rawImage_->width()), double(rawImage_->height())};
}

void LargeScrollImage::zoomOutAnimated(bool animated) {
    if (!animated && detailedImageView_) {
        detailedImageView_->removeFromSuperview();
        detailedImageView_.reset();
    }
    ZoomScrollView::zoomOutAnimated(animated);
}

void LargeScrollImage::updateDetailedImageView() {
    if (!superview()) return;
    if (auto d = imageViewDelegate()) d->imageViewWillUpdateDetailed(*this);
    if (detailedImageView_) {
        detailedImageView_->removeFromSuperview();
        detailedImageView_.reset();
    }
    if (!rawImage_ || smallImage_ || scale_ <= kDetailScale) return;

    ui::Point offset = contentOffset();
    ui::Rect content = contentView_->frame();
    ui::Size view = frame().size;
    ui::Size size = contentSize();
    auto visible = [](double offset, double origin, double contentSide, double viewSide) {
        double v = std::max(0.0, offset - origin);
        v = std::min(v, contentSide - viewSide);
        return std::max(0.0, v);
    };
    double vx = visible(offset.x, content.x(), size.width, view.width);
    double vy = visible(offset.y, content.y(), size.height, view.height);
    ui::Rect detail(vx / scale_, vy / scale_, std::min(view.width / scale_, imageRect_.width()),
                    std::min(view.height / scale_, imageRect_.height()));
    double rx = imageRect_.width() / rawImage_->width();
    double ry = imageRect_.height() / rawImage_->height();
    if (!(rx > 0) || !(ry > 0)) return;
    int cx = int(std::trunc(std::trunc(std::max(0.0, offset.x - content.x())) / scale_ / rx));
    int cy = int(std::trunc(std::trunc(std::max(0.0, offset.y - content.y())) / scale_ / ry));
    int cw = int(std::trunc(detail.width() / rx));
    int ch = int(std::trunc(detail.height() / ry));

    gfx::Image::Ptr crop;
    if (cw > 0 && ch > 0) crop = gfx::Image::make(rawImage_->cropped(cx, cy, cw, ch));
    detailedImageView_ = std::make_shared<ui::ImageView>(detail);
    detailedImageView_->setImage(crop);
    contentView_->insertSubviewAtIndex(detailedImageView_, 1);
    if (auto d = imageViewDelegate()) d->imageViewDidUpdateDetailed(*this);
}

void LargeScrollImage::finishedScaleLargeImage() {
    updateDetailedImageView();
}

void LargeScrollImage::releaseDecode() {
    if (!rawImage_) return;
    rawImage_.reset();
    smallImage_ = false;
    giveCountBack();
}

void LargeScrollImage::setImagePath(const std::string& path) {
    // A new fetch replaces this instance's decode; its count goes back before the wait, so the
    // fetch waits only for other instances.
    releaseDecode();
    std::uint64_t fetch = ++fetchSerial_;
    int cap = largestPixelSize();
    ui::Size shown = image_ ? ui::Size{image_->size().width * image_->scale(), image_->size().height * image_->scale()}
                            : ui::Size{};
    auto self = sharedSelf<LargeScrollImage>();
    queue_->async([self, path, cap, shown, fetch]() mutable {
        takeCount();
        std::shared_ptr<const gfx::Bitmap> decode;
        if (auto source = gfx::ImageSource::fromFile(path)) {
            gfx::ImageSource::ThumbnailOptions options;
            options.maxPixelSize = cap;
            options.transformByOrientation = true;
            options.alwaysFromImage = true;
            decode = source->thumbnail(options);
        }
        if (!decode) giveCountBack();
        bool small = decode && decode->width() <= shown.width && decode->height() <= shown.height;
        // The view and the decode go to the main thread, where both are kept or let go.
        fnd::performOnMainThread([self = std::move(self), decode = std::move(decode), small, fetch]() {
            if (decode) self->finishedFetch(fetch, decode, small);
        });
    });
}

void LargeScrollImage::finishedFetch(std::uint64_t fetch, std::shared_ptr<const gfx::Bitmap> decode, bool small) {
    if (fetch != fetchSerial_ || !superview()) {
        // Superseded by a newer fetch, or the page has gone: the decode is not kept.
        giveCountBack();
        return;
    }
    rawImage_ = std::move(decode);
    smallImage_ = small;
    finishedScaleLargeImage();
}

ui::View::Ptr LargeScrollImage::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
    (void)scrollView;
    if (auto d = imageViewDelegate()) d->imageViewWillZoom(*this);
    return contentView_;
}

void LargeScrollImage::centreContent() {
    if (!contentView_) return;
    const ui::Size view = frame().size;
    const ui::Rect shown = contentView_->frame();
    const double x = shown.width() < view.width ? (view.width - shown.width()) * 0.5 : 0;
    const double y = shown.height() < view.height ? (view.height - shown.height()) * 0.5 : 0;
    contentView_->setCenter({x + shown.width() * 0.5, y + shown.height() * 0.5});
}

void LargeScrollImage::scrollViewDidZoom(ui::ScrollView& scrollView) {
    centreContent();
    fitInsetsToZoom();
    if (isNudging()) return;
    if (auto d = imageViewDelegate()) d->imageViewDidZoom(*this);
    if (auto s = slideShowDelegate()) s->zoomScrollViewDidZoom(scrollView.zoomScale());
}

void LargeScrollImage::scrollViewDidEndZooming(ui::ScrollView& scrollView, const ui::View::Ptr& view, double scale) {
    ZoomScrollView::scrollViewDidEndZooming(scrollView, view, scale);
    scale_ = scale;
    std::optional<std::string> path;
    if (!fetchedHiRes_ && scale_ > kDetailScale) {
        fetchedHiRes_ = true;
        if (auto s = slideShowDelegate()) path = s->scrollImageViewHiResImagePath(*this);
    }
    if (path)
        setImagePath(*path);
    else
        updateDetailedImageView();
    if (auto d = imageViewDelegate()) d->imageViewDidEndZooming(*this, scale_);
}

void LargeScrollImage::scrolled() {
    updateDetailedImageView();
    if (auto d = imageViewDelegate()) d->imageViewDidScroll(*this);
}

void LargeScrollImage::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) {
    (void)scrollView;
    if (!decelerate) scrolled();
}

void LargeScrollImage::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    (void)scrollView;
    scrolled();
}

void LargeScrollImage::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (scrollView.isTracking() || scrollView.isDragging() || scrollView.isDecelerating() || scrollView.isZooming() ||
        zoomingAnimated())
        return;
    if (auto d = imageViewDelegate()) d->imageViewDidScroll(*this);
}

void LargeScrollImage::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    ZoomScrollView::touchesBegan(touches, event);
    if (auto d = imageViewDelegate()) d->imageViewTouchesBegan(touches, event);
}

void LargeScrollImage::touchesMoved(const ui::TouchSet& touches, const ui::Event* event) {
    ZoomScrollView::touchesMoved(touches, event);
    if (auto d = imageViewDelegate()) d->imageViewTouchesMoved(touches, event);
}

void LargeScrollImage::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    ZoomScrollView::touchesEnded(touches, event);
    if (auto d = imageViewDelegate()) d->imageViewTouchesEnded(touches, event);
}
