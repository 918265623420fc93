#include "Classes/Sync/TBSyncQuotaView.h"

#include "External/libraries/HXUI/HXStackBar.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "External/libraries/HXUI/HXStackBarSegment.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Label.h"

FND_DEFINE_CLASS(TBSyncQuotaView, "TBSyncQuotaView", ui::View, c) {
    (void)c;
}

namespace {

float visibleShare(float share) {
    return share > 0 && double(share) < TBSyncQuotaView::kMinimumShare ? float(TBSyncQuotaView::kMinimumShare) : share;
}

} // namespace

std::shared_ptr<TBSyncQuotaView> TBSyncQuotaView::make(gfx::Rect frame, const TBSyncQuota& quota) {
    auto view = std::make_shared<TBSyncQuotaView>(frame, quota);
    view->build();
    return view;
}

void TBSyncQuotaView::build() {
    const Segments segments = setupSegments();
    stackBar_ = std::make_shared<HXStackBar>(gfx::Rect{0, 0, frame().width(), kBarHeight});
    stackBar_->setSegments(segments);
    addSubview(stackBar_);
    stackBarLegend_ = std::make_shared<HXStackBarLegend>(gfx::Rect{});
    stackBarLegend_->setSegments(segments);
    addSubview(stackBarLegend_);
    label_ = std::make_shared<ui::Label>();
    label_->setFont(gfx::Font::boldSystemFont(13));
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextColor(gfx::Color::whiteColor());
    label_->setShadowColor(gfx::Color::black());
    label_->setShadowOffset({0, -1});
    label_->setNumberOfLines(10);
    label_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(label_);
}

TBSyncQuotaView::Segments TBSyncQuotaView::setupSegments() const { return segmentsForQuota(quota_); }

TBSyncQuotaView::Segments TBSyncQuotaView::segmentsForQuota(const TBSyncQuota& quota) {
    const float media = quota.used_photos() + quota.used_videos();
    const float scale = quota.total() > media ? quota.total() : media;
    const float photos = scale > 0 ? visibleShare(quota.used_photos() / scale) : 0.f;
    const float videos = scale > 0 ? visibleShare(quota.used_videos() / scale) : 0.f;
    const float free = scale - quota.used() > 0 ? scale - quota.used() : 0.f;
    return {
        std::make_shared<HXStackBarSegment>(photos, "Photos", fnd::format("%.0f photos", double(quota.used_photos()))),
        std::make_shared<HXStackBarSegment>(videos, "Videos", fnd::format("%.0f MB", double(quota.used_videos()))),
        std::make_shared<HXStackBarSegment>(0, "Free", fnd::format("%.0f items", double(free)), true),
    };
}

void TBSyncQuotaView::setLabelColor(gfx::Color color) { label_->setTextColor(color); }
void TBSyncQuotaView::setLabelShadowColor(gfx::Color color) { label_->setShadowColor(color); }
void TBSyncQuotaView::setLabelShadowOffset(gfx::Size offset) { label_->setShadowOffset(offset); }

void TBSyncQuotaView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double width = bounds().width() - 2 * kMargin;
    stackBar_->setFrame({kMargin, 0, width, kBarHeight});
    stackBarLegend_->setFrame({kMargin, kBarHeight, width, kLegendHeight});
    label_->setFrame({kMargin, kBarHeight + kLegendHeight + kLabelGap, width, kLabelHeight});
}
