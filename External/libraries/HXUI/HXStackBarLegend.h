#pragma once
// The legend of a usage bar: one equal column per segment, left to right in segment order, each
// an HXStackBarLegendItemView with the segment's swatch and texts. Built once, when the legend
// has entered the view tree.

#include "External/libraries/HXUI/HXStackBarLegendItemView.h"
#include "External/libraries/HXUI/HXStackBarSegment.h"

#include <memory>
#include <vector>

class HXStackBarLegend : public ui::View {
    FND_OBJECT()
public:
    using Segments = std::vector<std::shared_ptr<HXStackBarSegment>>;

    explicit HXStackBarLegend(gfx::Rect frame = {}) : View(frame) {}

    const Segments& segments() const { return segments_; }
    void setSegments(Segments segments) { segments_ = std::move(segments); }
    const std::vector<std::shared_ptr<HXStackBarLegendItemView>>& segmentItemViews() const {
        return segmentItemViews_;
    }

    void createSegmentItemViews();

protected:
    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    Segments segments_;
    std::vector<std::shared_ptr<HXStackBarLegendItemView>> segmentItemViews_;
};
