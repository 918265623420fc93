#pragma once
// The sync service's usage as a stacked bar with its legend: photos (as a number of photos),
// videos (in megabytes) and the free part (in items), each share of the larger of the limit and
// the used photos and videos. A share too small to see is shown at 0.04 of the bar. The view shows
// the figures it was made with; screens make a new one when the figures change.
//
// Main thread.

#include "Classes/TBSync/TBSyncQuota.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <vector>

class HXStackBar;
class HXStackBarLegend;
class HXStackBarSegment;
namespace ui {
class Label;
}

class TBSyncQuotaView : public ui::View {
    FND_OBJECT()
public:
    using Segments = std::vector<std::shared_ptr<HXStackBarSegment>>;
    static constexpr double kMinimumShare = 0.04;
    static constexpr double kMargin = 15;
    static constexpr double kBarHeight = 50;
    static constexpr double kLegendHeight = 20;
    static constexpr double kLabelGap = 20;
    static constexpr double kLabelHeight = 60;

    // initWithFrame:quota:
    static std::shared_ptr<TBSyncQuotaView> make(gfx::Rect frame, const TBSyncQuota& quota);
    TBSyncQuotaView(gfx::Rect frame, const TBSyncQuota& quota) : ui::View(frame), quota_(quota) {}

    // Photos, videos and the free part, in that order.
    Segments setupSegments() const;
    static Segments segmentsForQuota(const TBSyncQuota& quota);

    const TBSyncQuota& quota() const { return quota_; }
    void setQuota(const TBSyncQuota& quota) { quota_ = quota; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<HXStackBarLegend>& stackBarLegend() const { return stackBarLegend_; }
    const std::shared_ptr<HXStackBar>& stackBar() const { return stackBar_; }
    void setLabelColor(gfx::Color color);
    void setLabelShadowColor(gfx::Color color);
    void setLabelShadowOffset(gfx::Size offset);

protected:
    void layoutSubviews() override;
    // Makes the bar, the legend and the label; once, right after construction.
    void build();

private:

    TBSyncQuota quota_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<HXStackBarLegend> stackBarLegend_;
    std::shared_ptr<HXStackBar> stackBar_;
};
