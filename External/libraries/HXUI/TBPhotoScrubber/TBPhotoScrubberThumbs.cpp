#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubberThumbs.h"

#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(TBPhotoScrubberThumbs, "TBPhotoScrubberThumbs", ui::View, c) {}

namespace {

constexpr const char* kQueueLabel = "com.brellix.TBPhotoScrubber";

// Hands the last references a job took (the scrubber, and the viewer as its data source and
// delegate) back to the main thread: views and their controllers are taken apart there.
template <class... T> void releaseOnMain(std::shared_ptr<T>... held) {
    if ((... || bool(held))) fnd::DispatchQueue::main()->async([... held = std::move(held)] {});
}

} // namespace

TBPhotoScrubberThumbs::TBPhotoScrubberThumbs(gfx::Rect frame, TBPhotoScrubber* parent)
    : View(frame), parent_(parent), queue_(fnd::DispatchQueue::serial(kQueueLabel)) {
    if (auto image = gfx::Image::named("TBPhotoScrubberBG.png")) backgroundImage_ = image->stretchable(5, 0);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
                        ui::ViewAutoresizingFlexibleTopMargin);
    setOpaque(false);
    setContentMode(ui::ViewContentMode::Center);
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::clear());
    backgroundThumbsView_ = std::make_shared<ui::ImageView>();
    backgroundThumbsView_->setUserInteractionEnabled(false);
    backgroundThumbsView_->setOpaque(false);
    backgroundThumbsView_->setContentMode(ui::ViewContentMode::Center);
    addSubview(backgroundThumbsView_);
    selectedThumbView_ = std::make_shared<ui::ImageView>();
    selectedThumbView_->setUserInteractionEnabled(false);
    selectedThumbView_->setOpaque(true);
    selectedThumbView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    selectedThumbView_->layer()->setBorderWidth(1);
    selectedThumbView_->layer()->setBorderColor(gfx::Color::whiteColor());
    selectedThumbView_->setClipsToBounds(true);
    addSubview(selectedThumbView_);
}

std::string TBPhotoScrubberThumbs::lastGeneratedIdentifier() const {
    std::lock_guard lock(strip_->mutex);
    return strip_->identifier;
}

gfx::Image::Ptr TBPhotoScrubberThumbs::cachedScrubberImage() const {
    std::lock_guard lock(strip_->mutex);
    return strip_->cached;
}

std::size_t TBPhotoScrubberThumbs::maxThumbCount() const {
    return parent_ ? parent_->maxThumbCount() : 0;
}

double TBPhotoScrubberThumbs::thumbX(std::size_t i) const {
    return thumbStartX_ + double(i) * (thumbSize_.width + dividerWidth_ + 1);
}

std::size_t TBPhotoScrubberThumbs::photoIndexForThumbIndex(std::size_t i) const {
    const std::size_t max = maxThumbCount();
    if (max >= photoCount_) return i;
    // One thumbnail (or none) stands for the first photo.
    if (max <= 1 || photoCount_ == 0) return 0;
    const long mapped = std::lround(double(i) * double(photoCount_ - 1) / double(max - 1));
    return std::min(std::size_t(std::max(0L, mapped)), photoCount_ - 1);
}

void TBPhotoScrubberThumbs::createEmptyBackground() {
    auto source = parent_ ? parent_->dataSource() : nullptr;
    photoCount_ = source ? source->numberOfPhotosInScrubber(*parent_) : 0;
    const double W = bounds().width(), H = bounds().height();
    if (photoCount_ > 0) {
        displayedThumbs_ = std::min(photoCount_, maxThumbCount());
        const double n = double(displayedThumbs_);
        totalThumbWidth_ = float(n * thumbSize_.width + std::max(0.0, n - 1) * (dividerWidth_ + 1));
        thumbStartX_ = float(std::round((W - totalThumbWidth_) * 0.5));
    } else {
        displayedThumbs_ = 0;
    }
    thumbStartY_ = float(std::round((H - thumbSize_.height) * 0.5));
    auto context = gfx::Context::makeImage(gfx::Size{W, H}, false, 1);
    if (!context) {
        emptyScrubberImage_ = nullptr;
        backgroundThumbsView_->setImage(nullptr);
        return;
    }
    context->setShouldAntialias(false);
    const double w = thumbSize_.width, h = thumbSize_.height;
    for (std::size_t i = 0; i < displayedThumbs_; ++i) {
        context->setFillColor(gfx::Color::white(0.2));
        context->fillRect(gfx::Rect(thumbX(i), thumbStartY_, w, h));
    }
    context->setStrokeColor(thumbFrameColor_);
    context->setLineWidth(thumbFrameWidth_);
    for (std::size_t i = 0; i < displayedThumbs_; ++i) context->strokeRect(gfx::Rect(thumbX(i), thumbStartY_, w, h));
    context->setFillColor(dividerColor_);
    for (std::size_t k = 1; k < displayedThumbs_; ++k) {
        const double x = thumbStartX_ + double(k) * w + double(k - 1) * dividerWidth_ + double(k);
        context->fillRect(gfx::Rect(x, thumbStartY_, dividerWidth_, h));
    }
    emptyScrubberImage_ = context->makeImage();
    backgroundThumbsView_->setImage(emptyScrubberImage_);
}

void TBPhotoScrubberThumbs::reloadData() {
    const float width = float(bounds().width());
    const std::string identifier = parent_ ? parent_->currentIdentifier() : std::string();
    bool fresh;
    {
        std::lock_guard lock(strip_->mutex);
        fresh = strip_->identifier != identifier || width != lastRenderWidth_;
    }
    if (fresh) {
        createEmptyBackground();
        std::lock_guard lock(strip_->mutex);
        strip_->cached = emptyScrubberImage_;
        strip_->identifier = identifier;
        lastRenderWidth_ = width;
    } else {
        auto source = parent_ ? parent_->dataSource() : nullptr;
        photoCount_ = source ? source->numberOfPhotosInScrubber(*parent_) : 0;
    }
    for (std::size_t p = 0; p < photoCount_; ++p) updateThumbnailForIndex(p, true);
}

void TBPhotoScrubberThumbs::updateThumbnailForIndex(std::size_t photoIndex) {
    if (float(bounds().width()) == lastRenderWidth_)
        updateThumbnailForIndex(photoIndex, false);
    else
        reloadData();
}

void TBPhotoScrubberThumbs::drawThumb(gfx::Context& context, const Geometry& g, double x,
                                      const gfx::Image::Ptr& image) {
    const double w = g.thumbSize.width, h = g.thumbSize.height;
    const gfx::Rect box(x, g.startY, w, h);
    if (image) {
        const gfx::Size s = image->size();
        double dw = w, dh = h;
        if (s.width > s.height)
            dh = h, dw = s.height > 0 ? s.width * h / s.height : w;
        else
            dw = w, dh = s.width > 0 ? s.height * w / s.width : h;
        context.save();
        context.clipToRect(box);
        image->draw(context, gfx::Rect(x + std::round((w - dw) / 2), g.startY + std::round((h - dh) / 2), dw, dh));
        context.restore();
    }
    context.setStrokeColor(g.frameColor);
    context.setLineWidth(g.frameWidth);
    context.strokeRect(box);
}

void TBPhotoScrubberThumbs::updateThumbnailForIndex(std::size_t p, bool onlyApplyAtEnd) {
    std::size_t thumb = displayedThumbs_;
    for (std::size_t i = 0; i < displayedThumbs_; ++i)
        if (photoIndexForThumbIndex(i) == p) {
            thumb = i;
            break;
        }
    if (thumb < displayedThumbs_) {
        // The job keeps copies of everything it reads, so the main thread may move on.
        const Geometry g{thumbSize_, thumbStartX_, thumbStartY_, dividerWidth_, thumbFrameWidth_, thumbFrameColor_};
        const double x = thumbX(thumb);
        // With onlyApplyAtEnd the strip is shown once, after the reload's last thumbnail.
        const bool show = !onlyApplyAtEnd || p == photoIndexForThumbIndex(displayedThumbs_ - 1);
        std::string identifier = lastGeneratedIdentifier();
        std::weak_ptr<TBPhotoScrubberThumbs> weakSelf = std::static_pointer_cast<TBPhotoScrubberThumbs>(sharedSelf<ui::View>());
        std::weak_ptr<TBPhotoScrubber> weakParent =
            parent_ ? std::static_pointer_cast<TBPhotoScrubber>(parent_->sharedSelf<ui::View>()) : nullptr;
        auto strip = strip_;
        queue_->async([strip, g, x, p, show, identifier, weakSelf, weakParent] {
            {
                std::lock_guard lock(strip->mutex);
                if (strip->identifier != identifier) return; // a reload for other photos came since
            }
            auto parent = weakParent.lock();
            auto source = parent ? parent->dataSource() : nullptr;
            gfx::Image::Ptr image = source ? source->photoScrubberImageForIndex(*parent, p) : nullptr;
            gfx::Image::Ptr base;
            {
                std::lock_guard lock(strip->mutex);
                base = strip->cached;
            }
            if (base) {
                auto context = gfx::Context::makeImage(base->size(), false, base->scale());
                if (context) {
                    context->setShouldAntialias(false);
                    base->draw(*context, gfx::Point{});
                    drawThumb(*context, g, x, image);
                    auto drawn = context->makeImage();
                    std::lock_guard lock(strip->mutex);
                    if (strip->identifier != identifier) {
                        releaseOnMain(std::move(parent), std::move(source));
                        return;
                    }
                    strip->cached = drawn;
                }
            }
            std::shared_ptr<TBPhotoScrubberDelegate> delegate;
            if (show) {
                bool shown = false;
                fnd::DispatchQueue::main()->sync([&] {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    std::lock_guard lock(strip->mutex);
                    if (strip->identifier != identifier) return;
                    self->backgroundThumbsView_->setImage(strip->cached);
                    shown = true;
                });
                delegate = parent ? parent->delegate() : nullptr;
                if (shown && delegate) delegate->photoScrubberDidGenerate(*parent);
            }
            releaseOnMain(std::move(parent), std::move(source), std::move(delegate));
        });
    }
    if (parent_ && parent_->selectedPhotoIndex() == long(p)) updateSelectedImage();
}

void TBPhotoScrubberThumbs::updateSelectedImage() {
    auto source = parent_ ? parent_->dataSource() : nullptr;
    const long selected = parent_ ? parent_->selectedPhotoIndex() : -1;
    gfx::Image::Ptr image;
    if (source && selected >= 0 && std::size_t(selected) < photoCount_)
        image = source->photoScrubberImageForIndex(*parent_, std::size_t(selected));
    selectedThumbView_->setImage(image);
    setNeedsLayout();
}

gfx::Rect TBPhotoScrubberThumbs::rectForCurrentSelection() const {
    if (photoCount_ == 0) return {};
    const double W = bounds().width(), H = bounds().height();
    const double start = std::round((W - totalThumbWidth_) * 0.5);
    const double sw = selectedThumbSize_.width, sh = selectedThumbSize_.height;
    const double selected = parent_ ? double(parent_->selectedPhotoIndex()) : 0;
    double x = std::round(totalThumbWidth_ * (selected / double(photoCount_)) + start - sw * 0.5) +
               thumbSize_.width * 0.5;
    const double y = std::round((H - sh) * 0.5);
    if (x < 0) x = 0;
    if (x + sw * 0.5 > start + totalThumbWidth_) x = start + totalThumbWidth_ - sw * 0.5;
    return gfx::Rect(std::round(x), std::round(y), std::round(sw), std::round(sh));
}

void TBPhotoScrubberThumbs::updateSelectedPhotoIndexForTouch(gfx::Point point) {
    // Nothing to pick without photos.
    if (photoCount_ == 0 || !(totalThumbWidth_ > 0) || !parent_) return;
    const double start = std::round((bounds().width() - totalThumbWidth_) * 0.5);
    const double f = (point.x - start) / totalThumbWidth_;
    const std::size_t index =
        f < 0 ? 0 : std::min(std::size_t(std::max(0L, std::lround(f * double(photoCount_)))), photoCount_ - 1);
    if (long(index) == parent_->selectedPhotoIndex()) return;
    auto keep = parent_->sharedSelf<ui::View>();
    parent_->setSelectedPhotoIndex(long(index));
    if (auto delegate = parent_->delegate()) delegate->photoScrubberDidSelectIndex(*parent_, index);
}

void TBPhotoScrubberThumbs::touchesBegan(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.size() == 1) updateSelectedPhotoIndexForTouch(touches.front()->locationInView(this));
}

void TBPhotoScrubberThumbs::touchesMoved(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.size() == 1) updateSelectedPhotoIndexForTouch(touches.front()->locationInView(this));
}

void TBPhotoScrubberThumbs::touchesEnded(const ui::TouchSet&, const ui::Event*) {
    if (!parent_) return;
    if (auto delegate = parent_->delegate()) delegate->photoScrubberTouchesEnded(*parent_);
}

void TBPhotoScrubberThumbs::layoutSubviews() {
    backgroundThumbsView_->setFrame(bounds());
    selectedThumbView_->setFrame(rectForCurrentSelection());
}
