#include "External/libraries/HXUI/HXStackBarLegend.h"

#include "External/libraries/HXUI/HXStackBar.h"

FND_DEFINE_CLASS(HXStackBarLegend, "HXStackBarLegend", ui::View, c) {
    c.factory();
}

void HXStackBarLegend::createSegmentItemViews() {
    segmentItemViews_.clear();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const HXStackBarSegment& segment = *segments_[i];
        auto item = std::make_shared<HXStackBarLegendItemView>(gfx::Rect());
        item->labelView()->setText(segment.label());
        item->subLabelView()->setText(segment.subLabel());
        item->legendImageView()->setImage(HXStackBar::imageForSegment(segment, i, true));
        addSubview(item);
        segmentItemViews_.push_back(item);
    }
}

void HXStackBarLegend::didMoveToSuperview() {
    View::didMoveToSuperview();
    if (superview() && segmentItemViews_.empty()) createSegmentItemViews();
}

void HXStackBarLegend::layoutSubviews() {
    const std::size_t n = segmentItemViews_.size();
    if (n == 0) return;
    const double w = bounds().width() / double(n);
    for (std::size_t k = 0; k < n; ++k)
        segmentItemViews_[k]->setFrame(gfx::Rect(double(k) * w, 0, w, bounds().height()));
}
