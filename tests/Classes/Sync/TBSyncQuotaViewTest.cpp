// The usage bar: its three parts from the service's figures, and its layout.

#include "Classes/Sync/TBSyncQuotaView.h"
#include "External/libraries/HXUI/HXStackBar.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "External/libraries/HXUI/HXStackBarSegment.h"
#include "Platform/UIKit/Label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TBSyncQuotaViewTest, SegmentsShareTheLargerOfLimitAndUse) {
    const struct {
        float used, total, photos, videos;
        float photoShare, videoShare;
        const char* free;
    } cases[] = {
        {100, 100, 60, 40, 0.6f, 0.4f, "0 items"},
        {5, 0, 5, 0, 1.0f, 0.0f, "0 items"},
        {201, 1000, 1, 200, 0.04f, 0.2f, "799 items"}, // one photo in a thousand shows at the least share
        {1200, 1000, 600, 600, 0.5f, 0.5f, "0 items"},
        {0, 0, 0, 0, 0.0f, 0.0f, "0 items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + "/" + std::to_string(c.total));
        const auto segments = TBSyncQuotaView::segmentsForQuota(TBSyncQuota(c.used, c.total, c.photos, c.videos));
        ASSERT_EQ(segments.size(), 3u);
        EXPECT_NEAR(segments[0]->percent(), c.photoShare, 1e-6);
        EXPECT_NEAR(segments[1]->percent(), c.videoShare, 1e-6);
        EXPECT_EQ(segments[0]->label(), "Photos");
        EXPECT_EQ(segments[0]->subLabel(), std::to_string(int(c.photos)) + " photos");
        EXPECT_EQ(segments[1]->subLabel(), std::to_string(int(c.videos)) + " MB");
        EXPECT_EQ(segments[2]->subLabel(), c.free);
        EXPECT_TRUE(segments[2]->isEmptySegment());
        EXPECT_FLOAT_EQ(segments[2]->percent(), 0);
    }
}

TEST(TBSyncQuotaViewTest, BarLegendAndLabelAreLaidOutBelowEachOther) {
    auto view = TBSyncQuotaView::make({0, 0, 320, 200}, TBSyncQuota(201, 1000, 1, 200));
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->stackBar()->frame(), gfx::Rect(15, 0, 290, 50));
    EXPECT_EQ(view->stackBarLegend()->frame(), gfx::Rect(15, 50, 290, 20));
    EXPECT_EQ(view->label()->frame(), gfx::Rect(15, 90, 290, 60));
    EXPECT_EQ(view->label()->numberOfLines(), 10);
    EXPECT_EQ(view->label()->text(), "");
    EXPECT_EQ(view->stackBar()->segments().size(), 3u);
    EXPECT_EQ(view->stackBarLegend()->segments(), view->stackBar()->segments());
    EXPECT_EQ(view->stackBar()->superview(), view);
}

} // namespace
