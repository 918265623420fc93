// The scrolling rules of the content controllers and the media view's header, as tables of cases.

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Platform/Foundation/Device.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
using Content = MediaContentViewController;
} // namespace

TEST(MediaContentRules, SearchBarFadesAsItScrollsAwayAndStaysDimWhileSelecting) {
    // A 44-point bar under a top inset of 108 (64 of bars plus the bar itself).
    struct Case {
        bool searching, tagging;
        double y, current, alpha;
    };
    const Case cases[] = {
        {false, false, -108, 1, 1},     // at rest: fully shown
        {false, false, -86, 1, 0.5},    // half scrolled away
        {false, false, -64, 1, 0},      // gone
        {false, false, 0, 1, 0},        // far below: clamped at 0
        {false, false, -200, 1, 1},     // pulled down past rest: capped at 1
        {true, false, -64, 0, 1},       // searching: always shown
        {false, true, -108, 1, 0.25},   // multi-selection: never above 0.25
        {false, true, -108, 0.1, 0.1},  // ... nor brighter than it is
        {false, true, -64, 0.25, 0.25}, // even when scrolled away it keeps its dim value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " searching " << c.searching << " tagging " << c.tagging);
        EXPECT_DOUBLE_EQ(Content::searchBarAlpha(c.searching, c.tagging, 108, 44, c.y, c.current), c.alpha);
    }
}

TEST(MediaContentRules, APartlyShownBarSnapsInOrOutAndADragStopsOnItsLine) {
    struct Snap {
        double y;
        std::optional<double> target;
    };
    const Snap snaps[] = {
        {-(64 + 30), -108}, // 30 of 44 points showing: snaps in
        {-(64 + 10), -64},  // 10 showing: snaps out
        {-(64 + 22), -64},  // exactly half: out (0.5 is not above 0.5)
        {-108, std::nullopt}, // wholly in
        {-64, std::nullopt},  // wholly out
        {100, std::nullopt},
    };
    for (const auto& s : snaps) {
        SCOPED_TRACE(s.y);
        EXPECT_EQ(Content::snapTargetY(108, 44, s.y), s.target);
    }
    EXPECT_EQ(Content::snapTargetY(108, 0, -100), std::nullopt) << "no bar, nothing to snap";

    // The line where bar and a 30-point collapsed header have scrolled away: -(108 - 74) = -34.
    struct Drag {
        double current, proposed, target;
    };
    const Drag drags[] = {
        {-100, 50, -34}, // crossing downwards stops on the line
        {20, -120, -34}, // crossing upwards too
        {-100, -60, -60},
        {0, 200, 200},
        {-34, 100, 100}, // starting on the line crosses nothing
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << d.current << " -> " << d.proposed);
        EXPECT_DOUBLE_EQ(Content::dragTargetY(108, 44, 30, d.current, d.proposed), d.target);
    }
}

TEST(MediaContentRules, ShortContentGetsRoomBelowItForTheBarToScrollAway) {
    struct Case {
        double content, container, inset;
    };
    const Case cases[] = {
        {0, 480, 1024},   // nothing listed
        {2000, 480, 44},  // taller than its container
        {300, 480, 224},  // 480 - 300 + 44
        {470, 480, 54},   //
        {479, 480, 45},   //
        {480, 480, 44},   // exactly fitting: the minimum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_DOUBLE_EQ(Content::bottomInset(c.content, c.container, 44), c.inset);
    }
}

TEST(MediaContentRules, TheHeaderWaitsForTheSearchBarThenLeavesWithTheContent) {
    // A 40-point header under 64 points of bars; the 44-point search bar heads the content, whose
    // top inset (bars and header) is 104.
    struct Case {
        bool hidden, follows;
        double y, headerY;
    };
    const Case cases[] = {
        {false, true, -104, 64}, // at rest
        {false, true, -60, 64},  // the search bar has gone; the header has not moved yet
        {false, true, -40, 44},  // then it moves one point per point
        {false, true, 100, -80}, // never more than twice its height above the view
        {true, true, -104, -40}, // hidden: above the view
        {false, false, 0, 64},   // iPad: stays put
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_DOUBLE_EQ(MediaView::headerY(40, c.hidden, 64, 44, c.follows, c.y), c.headerY);
    }

    struct Alpha {
        bool loading, empty, keepOnEmpty, follows, noAdjust;
        double y, alpha;
    };
    const Alpha alphas[] = {
        {true, false, false, true, true, -148, 0},  // loading: 0 even without alpha adjusting
        {false, true, false, true, false, -148, 0}, // empty
        {false, true, true, true, false, -148, 1},  // empty but kept
        {false, false, false, false, false, 0, 1},  // does not follow the content
        {false, false, false, true, true, 0, 1},    // iPad: no fading
        {false, false, false, true, false, -60, 1}, // (60 - 20) / 40
        {false, false, false, true, false, -40, 0.5},
        {false, false, false, true, false, -10, 0},
        {false, false, false, true, false, -148, 1}, // capped
    };
    for (const auto& a : alphas) {
        SCOPED_TRACE(testing::Message() << "y " << a.y << " loading " << a.loading << " empty " << a.empty);
        EXPECT_DOUBLE_EQ(MediaView::headerAlpha(a.loading, a.empty, a.keepOnEmpty, a.follows, a.noAdjust, 40, 64, 44, a.y),
                         a.alpha);
    }
}

class MediaViewTest : public testsupport::InterfaceTest {};

TEST_F(MediaViewTest, HidingWithShrinkCollapsesTheHeaderAtOnceAndLoadingHidesContentAndHeader) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
    auto view = std::make_shared<MediaView>(gfx::Rect(0, 0, 320, 480));
    auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 40));
    auto content = std::make_shared<ui::View>();
    view->addSubview(content);
    view->setContentControllerView(content);
    view->setHeaderView(header);
    view->addSubview(header);
    view->setHeaderInsetTop(64);
    view->setContentScrollOffset({0, -104}); // content at rest under bars and header
    view->layoutHeader(false);
    EXPECT_EQ(header->frame(), gfx::Rect(0, 64, 320, 40));
    ASSERT_TRUE(view->backgroundView()) << "the phone layout has a background";

    view->setHeaderHidden(true, false, true);
    EXPECT_EQ(header->frame(), gfx::Rect(0, 64, 320, 0)) << "collapsed where it stood";
    EXPECT_TRUE(header->clipsToBounds());
    view->layoutHeader(false); // layout runs again at once
    EXPECT_EQ(header->frame().y(), 0) << "hidden: -h with h now 0";

    view->setHeaderHidden(false, false);
    view->setIsLoading(true);
    EXPECT_EQ(content->alpha(), 0);
    EXPECT_EQ(header->alpha(), 0);
    view->setIsLoading(false);
    EXPECT_EQ(content->alpha(), 1);
    view->setIsEmpty(true);
    EXPECT_EQ(content->alpha(), 0);
    EXPECT_EQ(header->alpha(), 0);
}
