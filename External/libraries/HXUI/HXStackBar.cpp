#include "External/libraries/HXUI/HXStackBar.h"

#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/Format.h"

#include <cmath>

FND_DEFINE_CLASS(HXStackBar, "HXStackBar", ui::View, c) {
    c.factory();
}

gfx::Image::Ptr HXStackBar::imageForSegment(const HXStackBarSegment& segment, std::size_t index, bool inLegend) {
    if (segment.isEmptySegment()) return gfx::Image::named(inLegend ? "hx-stack-bar-empty" : "hx-stack-bar-empty.png");
    return gfx::Image::named("hx-stack-bar-color-" + std::to_string(index + 1));
}

void HXStackBar::createSegmentImageViews() {
    segmentImageViews_.clear();
    double total = 0;
    for (const auto& s : segments_) total += s->percent();
    const std::size_t n = segments_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const HXStackBarSegment& segment = *segments_[i];
        gfx::Image::Ptr piece;
        if (gfx::Image::Ptr image = imageForSegment(segment, i, false)) {
            const gfx::Size size = image->size();
            const double half = std::round(size.width * 0.5);
            if (segment.percent() == 1 || (total == 0 && segment.isEmptySegment())) {
                piece = image->stretchable(int(half), 0);
            } else if (i == 0) {
                if (auto crop = croppedImage(*image, gfx::Rect(0, 0, half, size.height)))
                    piece = crop->stretchable(int(crop->size().width) - 1, 0);
            } else if (i == n - 1) {
                if (auto crop = croppedImage(*image, gfx::Rect(half + 1, 0, half, size.height)))
                    piece = crop->stretchable(1, 0);
            } else {
                // The one-point middle column: a cap past its only column would leave nothing to
                // stretch, so it is drawn scaled to the segment's width as it is.
                piece = croppedImage(*image, gfx::Rect(half, 0, 1, size.height));
            }
        }
        auto view = std::make_shared<ui::ImageView>(gfx::Rect());
        view->setImage(piece);
        segmentImageViews_.push_back(view);
        addSubview(view);
    }
}

void HXStackBar::willMoveToSuperview(const ui::View::Ptr& newSuperview) {
    View::willMoveToSuperview(newSuperview);
    if (newSuperview && segmentImageViews_.empty()) createSegmentImageViews();
}

void HXStackBar::layoutSubviews() {
    const double w = bounds().width();
    double x = 0, used = 0;
    for (std::size_t i = 0; i < segmentImageViews_.size() && i < segments_.size(); ++i) {
        const HXStackBarSegment& segment = *segments_[i];
        const double p = std::max<double>(segment.percent(), 0);
        const double share = (segment.isEmptySegment() && segment.percent() == 0) ? 1 - used : p;
        const auto& view = segmentImageViews_[i];
        const double h = view->image() ? view->image()->size().height : 0;
        view->setFrame(gfx::Rect(x, 0, w * share, h));
        x += w * share;
        used += p;
    }
}
