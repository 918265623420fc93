#include "Platform/UIKit/ImageView.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/LayerGravity.h"
#include "Platform/Graphics/ResampledBitmaps.h"
#include "Platform/UIKit/ImageDrawing.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(ui::ImageView, "UIImageView", ui::View, c) {
    c.factory();
    c.setter("setImage:",
             [](ui::ImageView& v, std::shared_ptr<const gfx::Image> i) { v.setImage(std::move(i)); });
    c.setter("setHighlightedImage:", [](ui::ImageView& v, std::shared_ptr<const gfx::Image> i) {
        v.setHighlightedImage(std::move(i));
    });
    c.setter("setHighlighted:", &ui::ImageView::setHighlighted);
}

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(gfx::Image::Ptr image, gfx::Image::Ptr highlightedImage)
    : View(Rect(0, 0, image ? image->size().width : 0, image ? image->size().height : 0)) {
    setUserInteractionEnabled(false);
    highlightedImage_ = std::move(highlightedImage);
    setImage(std::move(image));
}

ImageView::~ImageView() {
    if (timer_) timer_->invalidate();
}

ImageDrawing ImageDrawing::of(const ImageView& view) {
    // The scale the view is drawn at: its window's screen's, or the device's (as snapshot does).
    const auto w = view.window();
    const double scale = w && w->screen() ? w->screen()->scale() : fnd::Device::screenScale();
    return {view.bounds(), view.layer()->contentsGravity(), view.layer()->contentsScale(), scale, {}};
}

bool ImageDrawing::prepare(const gfx::Image& image) const {
    const auto& bitmap = image.bitmap();
    if (!bitmap || image.isResizable() || image.orientation() != gfx::Image::Orientation::Up ||
        !image.images().empty() || !(contentsScale > 0))
        return false;
    // As the layer places its contents and the image draws itself in that place.
    const double k = image.scale() / contentsScale;
    const Rect box = boundsFor ? boundsFor(image.size()) : bounds;
    const Rect placed = gfx::gravityRect(box, {image.size().width * k, image.size().height * k}, gravity);
    return gfx::ResampledBitmaps::prepareShrunk(*bitmap, (placed.width() / bitmap->width()) * screenScale,
                                       (placed.height() / bitmap->height()) * screenScale);
}

void ImageView::setImage(gfx::Image::Ptr image) {
    if (image == image_) return;
    image_ = std::move(image);
    refresh();
}

void ImageView::setHighlightedImage(gfx::Image::Ptr image) {
    if (image == highlightedImage_) return;
    highlightedImage_ = std::move(image);
    refresh();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    refresh();
}

void ImageView::setAnimationImages(std::vector<gfx::Image::Ptr> images) {
    std::erase(images, nullptr);
    animationImages_ = std::move(images);
    if (animationImages_.empty() && userAnimating_) stopAnimating();
}

void ImageView::setHighlightedAnimationImages(std::vector<gfx::Image::Ptr> images) {
    std::erase(images, nullptr);
    highlightedAnimationImages_ = std::move(images);
}

void ImageView::startAnimating() {
    userAnimating_ = true;
    startSequence();
}

void ImageView::stopAnimating() {
    userAnimating_ = false;
    stopSequence();
    refresh();
}

ImageView::Sequence ImageView::sequence() const {
    Sequence s;
    if (userAnimating_) {
        s.frames = highlighted_ && !highlightedAnimationImages_.empty() ? highlightedAnimationImages_
                                                                        : animationImages_;
        s.duration = animationDuration_ > 0 ? animationDuration_ : double(s.frames.size()) / 30;
        s.repeats = repeatCount_;
        return s;
    }
    // An animated image plays on and on.
    const gfx::Image::Ptr& still = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (still && still->images().size() > 1) {
        s.frames = still->images();
        s.duration = still->duration() > 0 ? still->duration() : double(s.frames.size()) / 30;
        if (still->frameDelays().size() == s.frames.size()) s.delays = still->frameDelays();
    }
    return s;
}

void ImageView::startSequence() {
    stopSequence();
    Sequence s = sequence();
    if (s.frames.empty()) {
        userAnimating_ = false;
        refresh();
        return;
    }
    frame_ = 0;
    framesShown_ = 1;
    showFrame(0);
    if (!s.delays.empty()) return scheduleTimedFrame(s.delays.front());
    std::weak_ptr<ImageView> weak = weakSelf<ImageView>();
    double interval = s.duration / double(s.frames.size());
    timer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), interval, true, [weak](fnd::Timer& t) {
        auto self = weak.lock();
        if (!self) return t.invalidate();
        Sequence s = self->sequence();
        if (s.frames.empty()) return self->stopAnimating();
        std::size_t total = s.frames.size() * std::size_t(s.repeats);
        if (s.repeats > 0 && self->framesShown_ >= total) {
            // The last pass has run: back to the still image.
            self->userAnimating_ = false;
            self->stopSequence();
            self->refresh();
            return;
        }
        self->frame_ = (self->frame_ + 1) % s.frames.size();
        ++self->framesShown_;
        self->showFrame(self->frame_);
    });
}

void ImageView::scheduleTimedFrame(double seconds) {
    std::weak_ptr<ImageView> weak = weakSelf<ImageView>();
    timer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), seconds < 0.02 ? 0.1 : seconds, false, [weak](fnd::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        Sequence s = self->sequence();
        if (s.frames.empty() || s.delays.empty()) return self->stopAnimating();
        self->frame_ = (self->frame_ + 1) % s.frames.size();
        ++self->framesShown_;
        self->showFrame(self->frame_);
        self->scheduleTimedFrame(s.delays[self->frame_]);
    });
}

void ImageView::stopSequence() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void ImageView::showFrame(std::size_t index) {
    Sequence s = sequence();
    if (index < s.frames.size()) show(s.frames[index]);
}

void ImageView::refresh() {
    if (userAnimating_ && timer_) {
        // The sequence in force may have changed with the highlight.
        return showFrame(frame_ % std::max<std::size_t>(1, sequence().frames.size()));
    }
    const gfx::Image::Ptr& still = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (still && still->images().size() > 1) {
        // The timer holds this view weakly, so it can only start once a shared pointer owns it.
        if (weak_from_this().lock()) return startSequence();
        return show(still->images().front());
    }
    stopSequence();
    show(still);
}

void ImageView::didMoveToWindow() {
    if (!timer_ && window()) refresh();
}

void ImageView::show(gfx::Image::Ptr image) {
    shown_ = image;
    // The picture's pixels map to points by its own scale.
    if (image) layer()->setContentsScale(image->scale());
    layer()->setContents(std::move(image));
}

Size ImageView::sizeThatFits(Size) const {
    const gfx::Image::Ptr& still = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    return still ? still->size() : Size{0, 0};
}

} // namespace ui
