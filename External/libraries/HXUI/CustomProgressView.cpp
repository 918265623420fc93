#include "External/libraries/HXUI/CustomProgressView.h"

#include <cmath>

FND_DEFINE_CLASS(CustomProgressView, "CustomProgressView", ui::ProgressView, c) {
    c.factory();
    c.setter("setCustomTrackImage:", &CustomProgressView::setCustomTrackImage);
    c.setter("setCustomProgressImage:", &CustomProgressView::setCustomProgressImage);
}

CustomProgressView::CustomProgressView(gfx::Rect frame) {
    setFrame(frame);
    setContentMode(ui::ViewContentMode::Redraw);
    // The bar paints itself; the stock track and fill stay out of sight.
    for (const auto& v : subviews())
        v->setHidden(true);
}

void CustomProgressView::setCustomTrackImage(gfx::Image::Ptr image) {
    customTrackImage_ = std::move(image);
    setNeedsDisplay();
}

void CustomProgressView::setCustomProgressImage(gfx::Image::Ptr image) {
    customProgressImage_ = std::move(image);
    setNeedsDisplay();
}

void CustomProgressView::layoutSubviews() {
    ProgressView::layoutSubviews();
    // Every change of progress comes through a layout.
    setNeedsDisplay();
}

double CustomProgressView::progressWidth(double barWidth, double progress, const gfx::Image* progressImage) {
    double width = std::floor(double(long(barWidth - 2)) * progress);
    if (width > 0 && progressImage && width < progressImage->size().width)
        width = progressImage->size().width;
    return width;
}

void CustomProgressView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect rect = bounds();
    if (customTrackImage_) customTrackImage_->draw(context, rect);
    const double width = progressWidth(rect.width(), progress(), customProgressImage_.get());
    if (customProgressImage_ && width > 0)
        customProgressImage_->draw(context, gfx::Rect(rect.x() + 1, rect.y(), width, rect.height()));
}
