#pragma once
// A horizontal bar of coloured segments showing shares of a whole. Segment i takes the picture
// "hx-stack-bar-color-<i + 1>" (the free part "hx-stack-bar-empty"), cut into its left end, its
// one-point middle column or its right end by position, and is as wide as its share of the bar.
// Shares are not normalised: values adding up to more than 1 run past the right edge; an empty
// segment of share 0 fills whatever the others leave.
//
// The picture views are built once, when the bar is about to enter the view tree: give it the
// segments first, and make a new bar when the figures change.

#include "External/libraries/HXUI/HXStackBarSegment.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>
#include <vector>

class HXStackBar : public ui::View {
    FND_OBJECT()
public:
    using Segments = std::vector<std::shared_ptr<HXStackBarSegment>>;

    explicit HXStackBar(gfx::Rect frame = {}) : View(frame) {}

    const Segments& segments() const { return segments_; }
    void setSegments(Segments segments) { segments_ = std::move(segments); }
    const std::vector<std::shared_ptr<ui::ImageView>>& segmentImageViews() const { return segmentImageViews_; }

    void createSegmentImageViews();

    // The picture of segment i in the bar and in the legend.
    static gfx::Image::Ptr imageForSegment(const HXStackBarSegment& segment, std::size_t index, bool inLegend);

protected:
    void willMoveToSuperview(const ui::View::Ptr& newSuperview) override;
    void layoutSubviews() override;

private:
    Segments segments_;
    std::vector<std::shared_ptr<ui::ImageView>> segmentImageViews_;
};
