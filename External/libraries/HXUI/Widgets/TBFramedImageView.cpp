#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"

#include "Platform/Graphics/Geometry.h"

#include <algorithm>

FND_DEFINE_CLASS(TBFramedImageView, "TBFramedImageView", ui::View, c) {
    c.factory();
    c.setter("setFrameContentMode:", &TBFramedImageView::setFrameContentMode);
}

TBFramedImageView::TBFramedImageView(gfx::Rect frame) : View(frame) {
    setOpaque(true);
    thumbImageView_ = std::make_shared<ui::ImageView>(gfx::Rect());
    thumbImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    thumbImageView_->setOpaque(true);
    frameImageView_ = std::make_shared<ui::ImageView>(bounds());
    frameImageView_->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    addSubview(thumbImageView_);
    addSubview(frameImageView_);
    setAutoresizesSubviews(false);
    setAutoresizingMask(ui::ViewAutoresizingNone);
    // The view keeps the frame it was made with; the picture fills all of it until told otherwise.
    contentRect_ = bounds();
}

TBFramedImageView::TBFramedImageView(gfx::Rect frame, const gfx::Image::Ptr& image) : TBFramedImageView(frame) {
    (void)image;
}

void TBFramedImageView::setImage(gfx::Image::Ptr image) {
    thumbImageView_->setClipsToBounds(frameContentMode_ != 1);
    thumbImageView_->setImage(std::move(image));
    if (frameContentMode_ == 1) layoutSubviews();
}

void TBFramedImageView::setContentRect(const gfx::Rect& rect) {
    contentRect_ = rect;
    layoutSubviews();
}

void TBFramedImageView::setFrameImageView(std::shared_ptr<ui::ImageView> view) {
    if (frameImageView_) frameImageView_->removeFromSuperview();
    frameImageView_ = std::move(view);
    if (frameImageView_) addSubview(frameImageView_);
}

void TBFramedImageView::setThumbImageView(std::shared_ptr<ui::ImageView> view) {
    if (thumbImageView_) thumbImageView_->removeFromSuperview();
    thumbImageView_ = std::move(view);
    if (thumbImageView_) insertSubviewAtIndex(thumbImageView_, 0);
}

void TBFramedImageView::layoutSubviews() {
    const gfx::Rect b = bounds();
    if (frameContentMode_ == 0) {
        frameImageView_->setFrame(b);
        thumbImageView_->setFrame(contentRect_.width() == 0 ? b : contentRect_);
        return;
    }
    if (frameContentMode_ != 1) return;
    gfx::Size p = image() ? image()->size() : gfx::Size{};
    if (p.width == 0) p = b.size;
    const Fitted place = fitted(b, p, contentInset_);
    frameImageView_->setContentMode(ui::ViewContentMode::ScaleToFill);
    frameImageView_->setFrame(place.frame);
    thumbImageView_->setFrame(place.picture);
}

TBFramedImageView::Fitted TBFramedImageView::fitted(const gfx::Rect& b, gfx::Size p, const gfx::EdgeInsets& in) {
    double w, h;
    if (p.width > p.height) {
        w = std::min(p.width, b.width()) - in.left - in.right;
        h = p.height / p.width * w;
    } else {
        h = std::min(p.height, b.height()) - in.top - in.bottom;
        w = p.height > 0 ? p.width / p.height * h : 0;
    }
    const double fw = w + in.left + in.right;
    const double fh = h + in.top + in.bottom;
    const gfx::Rect frame = gfx::integral(gfx::Rect((b.width() - fw) / 2, (b.height() - fh) / 2, fw, fh));
    return {frame, gfx::integral(gfx::Rect(frame.minX() + in.left, frame.minY() + in.top, w, h))};
}

ui::ImageDrawing TBFramedImageView::thumbnailDrawing() const {
    auto drawing = ui::ImageDrawing::of(*thumbImageView_);
    if (frameContentMode_ == 1)
        drawing.boundsFor = [b = bounds(), in = contentInset_](gfx::Size picture) {
            if (picture.width == 0) picture = b.size;
            return gfx::Rect({0, 0}, fitted(b, picture, in).picture.size);
        };
    return drawing;
}

void TBFramedImageView::sizeToImage() {
    gfx::Size size;
    if (frameContentMode_ == 0) {
        if (!frameImage()) return;
        size = frameImage()->size();
    } else if (frameContentMode_ == 1) {
        if (!image()) return;
        size = image()->size();
        size.width += contentInset_.left + contentInset_.right;
        size.height += contentInset_.top + contentInset_.bottom;
    } else {
        return;
    }
    const gfx::Rect f = frame();
    setFrame(gfx::Rect(f.minX(), f.minY(), size.width, size.height));
}
