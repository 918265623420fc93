#include "Classes/Info Slides/EmptyMessageImageView.h"

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"

FND_DEFINE_CLASS(EmptyMessageImageView, "EmptyMessageImageView", ui::ImageView, c) {
    c.factory();
    c.setter("setColor:", &EmptyMessageImageView::setColor);
    c.setter("setShadowColor:", &EmptyMessageImageView::setShadowColor);
    c.setter("setShadowOffset:", &EmptyMessageImageView::setShadowOffset);
    c.setter("setImage:", [](EmptyMessageImageView& v, std::shared_ptr<const gfx::Image> i) {
        v.setImage(std::move(i));
    });
}

EmptyMessageImageView::EmptyMessageImageView(gfx::Rect frame) : ImageView(frame) {
    setBackgroundColor(gfx::Color::clear());
}

void EmptyMessageImageView::setImage(gfx::Image::Ptr image) {
    silhouette_ = std::move(image);
    setNeedsDisplay();
}

void EmptyMessageImageView::setColor(gfx::Color color) {
    color_ = color;
    setNeedsDisplay();
}

void EmptyMessageImageView::setShadowColor(gfx::Color color) {
    shadowColor_ = color;
    setNeedsDisplay();
}

void EmptyMessageImageView::setShadowOffset(gfx::Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

gfx::Size EmptyMessageImageView::sizeThatFits(gfx::Size) const {
    return silhouette_ ? silhouette_->size() : gfx::Size{0, 0};
}

void EmptyMessageImageView::didMoveToWindow() {
    View::didMoveToWindow();
    setNeedsDisplay();
}

void EmptyMessageImageView::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    context.clearRect(rect);
    if (!silhouette_ || !silhouette_->bitmap()) return;
    // The masks are placed bottom row first; flipped, the picture stands upright.
    context.translate(0, rect.height());
    context.scaleBy(1, -1);
    const gfx::Bitmap& mask = *silhouette_->bitmap();

    context.save();
    context.setFillColor(shadowColor_);
    // In the flipped space a negative shift lowers the shadow on screen.
    context.translate(-shadowOffset_.width, -shadowOffset_.height);
    context.clipToMask(rect, mask);
    context.fillRect(rect);
    context.restore();

    context.save();
    context.clipToMask(rect, mask);
    context.setFillColor(color_);
    context.fillRect(rect);
    context.restore();
}
