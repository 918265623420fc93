// The iPad split frame: where the side bar and the detail pane stand in each orientation, the
// side-bar button, the drag on the breadcrumb bar, the portrait overlay, and the resize notices
// that pair around every change of the detail pane's width.

#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Frame/iPad/iPadMasterView.h"
#include "Classes/Frame/iPadFrameFixture.h"
#include "Platform/Backend/Headless.h"

namespace {

using frametest::iPadFrameTest;

class SplitFrameTest : public iPadFrameTest {
protected:
    // A point of the detail pane in the screen's space.
    gfx::Point inDetail(gfx::Point p) { return detail()->view()->convertPointToView(p, nullptr); }
};

TEST_F(SplitFrameTest, LandscapePanesAndTheSideBarButton) {
    unlockAnn();
    landscape();
    ASSERT_TRUE(ui::isLandscape(app().statusBarOrientation()));
    EXPECT_EQ(masterFrame(), gfx::Rect(0, 20, 285, 748));
    EXPECT_EQ(detailFrame(), gfx::Rect(285, 20, 739, 748));
    starts.clear(), ends.clear();

    const double pressed = fnd::Clock::now();
    detail()->detailView()->sidebarButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(detailFrame(), gfx::Rect(0, 20, 1024, 748));
    settle(0.2);
    EXPECT_TRUE(ends.empty()) << "the end comes with the animation's";
    settle(0.2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0] - pressed, QNRootViewController::kResizeDuration, 0.06);
    EXPECT_TRUE(root()->detailFullscreen());

    detail()->detailView()->sidebarButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(0.5);
    EXPECT_EQ(detailFrame(), gfx::Rect(285, 20, 739, 748));
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(SplitFrameTest, ADragSnapsAtOneHundredAndFiftyAndIsDampedPastFourHundred) {
    unlockAnn();
    landscape();
    struct Case {
        double moveTo;
        bool fullWidth;
    };
    for (const Case c : {Case{149, true}, Case{150, false}}) {
        SCOPED_TRACE(c.moveTo);
        ASSERT_EQ(detailFrame(), gfx::Rect(285, 20, 739, 748));
        starts.clear(), ends.clear();
        root()->detailTouchBegan({0, 0});
        root()->detailTouchMoved({c.moveTo - 285, 0});
        EXPECT_EQ(detailFrame().x(), c.moveTo);
        EXPECT_EQ(detailFrame().x() + detailFrame().width(), 1024) << "the pane reaches the right edge";
        root()->detailTouchEnded({c.moveTo - 285, 0});
        settle(0.5);
        EXPECT_EQ(root()->detailFullscreen(), c.fullWidth);
        EXPECT_EQ(detailFrame(), c.fullWidth ? gfx::Rect(0, 20, 1024, 748) : gfx::Rect(285, 20, 739, 748));
        EXPECT_EQ(starts.size(), 1u);
        EXPECT_EQ(ends.size(), 1u);
        if (root()->detailFullscreen()) root()->actionSidebarButton();
        settle(0.5);
    }
    // Past x 400 the pane follows the finger less: at 440 by half.
    struct Damping {
        double x, delta, applied;
    };
    for (const Damping d : {Damping{400, 10, 10}, Damping{440, 10, 5}, Damping{480, 8, 2}, Damping{440, -10, -10}}) {
        detail()->view()->setFrame(gfx::Rect(d.x, 20, 600, 748));
        EXPECT_DOUBLE_EQ(root()->moveDetail(d.delta), d.applied) << d.x;
    }
    root()->updateLayout(app().statusBarOrientation(), true);
}

TEST_F(SplitFrameTest, PansBeginOnlyWhereAndHowTheyShould) {
    unlockAnn();
    landscape();
    backend::Headless headless;
    starts.clear(), ends.clear();
    // Mostly vertical on the bar: nothing moves.
    headless.drag(inDetail({500, 25}), inDetail({505, 200}), 10, 0.3);
    settle(0.5);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(detailFrame(), gfx::Rect(285, 20, 739, 748));

    // Sideways on the bar, far enough left: the pane goes to full width.
    headless.drag(inDetail({500, 25}), inDetail({300, 25}), 10, 0.3);
    settle(0.5);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_TRUE(root()->detailFullscreen());
    EXPECT_EQ(detailFrame(), gfx::Rect(0, 20, 1024, 748));
    root()->actionSidebarButton();
    settle(0.5);

    // On the screens below the bar (here a plain one that takes no pans itself) a rightward pan
    // only nudges the pane and lets it go back.
    detail()->setNewRootController(std::make_shared<ui::ViewController>());
    settle(0.5);
    starts.clear(), ends.clear();
    headless.touchesDown({inDetail({300, 400})});
    for (int step = 1; step <= 10; ++step) {
        headless.touchesMove({inDetail({300.0 + 10 * step - (detailFrame().x() - 285), 400})});
        clock.advance(0.02);
    }
    EXPECT_TRUE(root()->isNudgeResize());
    EXPECT_GT(detailFrame().x(), 285);
    EXPECT_LT(detailFrame().x(), 285 + 40) << "a fifth of the finger's way";
    headless.touchesUp();
    settle(0.5);
    EXPECT_EQ(detailFrame(), gfx::Rect(285, 20, 739, 748));
    EXPECT_FALSE(root()->detailFullscreen());
    EXPECT_EQ(starts.size(), ends.size());

    // Leftward there it never begins.
    starts.clear();
    headless.drag(inDetail({600, 400}), inDetail({400, 400}), 10, 0.3);
    settle(0.5);
    EXPECT_TRUE(starts.empty());

    // Nor on a browsing screen in edit mode.
    detail()->setNewRootController(std::make_shared<MediaViewController>());
    settle(0.5);
    detail()->enableEditMode();
    settle(0.5);
    ASSERT_TRUE(detail()->currentMediaViewController() && detail()->currentMediaViewController()->selection().active());
    headless.drag(inDetail({300, 400}), inDetail({500, 400}), 10, 0.3);
    settle(0.5);
    EXPECT_TRUE(starts.empty());
    detail()->disableEditMode();
}

TEST_F(SplitFrameTest, PortraitOverlayComesLeavesAndGoesAtOnceOnRotation) {
    unlockAnn();
    ASSERT_FALSE(ui::isLandscape(app().statusBarOrientation()));
    EXPECT_EQ(detailFrame(), gfx::Rect(0, 20, 768, 1004));

    root()->actionSidebarButton();
    EXPECT_TRUE(root()->showingMasterPopover());
    ASSERT_TRUE(root()->dismissMasterPopoverButton());
    EXPECT_EQ(masterFrame(), gfx::Rect(0, 20, 285, 1004));
    EXPECT_DOUBLE_EQ(master()->view()->layer()->shadowOpacity(), 0.5);
    clock.advance(0.1);
    EXPECT_LT(master()->view()->layer()->presentationLayer()->frame().x(), 0) << "still sliding in";
    settle(0.35);
    EXPECT_EQ(master()->view()->layer()->presentationLayer()->frame().x(), 0);

    // Twice is once.
    root()->showMasterPopover();
    EXPECT_TRUE(root()->showingMasterPopover());

    // A tap outside closes it over a quarter second.
    root()->dismissMasterPopoverButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(root()->showingMasterPopover());
    EXPECT_FALSE(root()->dismissMasterPopoverButton());
    settle(0.3);
    EXPECT_EQ(masterFrame().x() + masterFrame().width(), 245) << "placed again for portrait";

    // No pan begins in portrait.
    backend::Headless headless;
    starts.clear();
    headless.drag(inDetail({300, 25}), inDetail({100, 25}), 10, 0.3);
    settle(0.5);
    EXPECT_TRUE(starts.empty());

    // Rotating closes it at once.
    root()->showMasterPopover();
    settle(0.5);
    landscape();
    EXPECT_FALSE(root()->showingMasterPopover());
    EXPECT_EQ(masterFrame(), gfx::Rect(0, 20, 285, 748));
    EXPECT_EQ(detailFrame(), gfx::Rect(285, 20, 739, 748));

    // Turning back keeps each orientation's arrangement.
    portrait();
    EXPECT_EQ(detailFrame(), gfx::Rect(0, 20, 768, 1004));
}

TEST_F(SplitFrameTest, LockedFromTheOverlayTheSideBarButtonStillOpensItAfterTheLogin) {
    unlockAnn();
    ASSERT_FALSE(ui::isLandscape(app().statusBarOrientation()));
    root()->actionSidebarButton();
    settle(0.5);
    ASSERT_TRUE(root()->showingMasterPopover());
    // The avatar in the overlay's footer locks the vault; the same account opens it again and
    // finds its interface as it left it, the overlay closed.
    master()->settingsButton()->accountButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle(1);
    ASSERT_TRUE(lock().showingKeypad());
    unlockWith("1234");
    ASSERT_FALSE(lock().showingKeypad());
    EXPECT_FALSE(root()->showingMasterPopover());
    EXPECT_FALSE(root()->dismissMasterPopoverButton());
    root()->actionSidebarButton();
    EXPECT_TRUE(root()->showingMasterPopover()) << "the side-bar button opens the overlay";
    settle(0.5);
    EXPECT_EQ(masterFrame(), gfx::Rect(0, 20, 285, 1004));
}

TEST_F(SplitFrameTest, BecomingActiveInTheSameOrientationLeavesThePanes) {
    unlockAnn();
    landscape();
    detail()->view()->setFrame(gfx::Rect(300, 20, 724, 748));
    root()->applicationDidBecomeActive();
    EXPECT_EQ(detailFrame().x(), 300);
    root()->updateLayout(ui::InterfaceOrientation::Portrait, false);
    EXPECT_EQ(detailFrame(), gfx::Rect(0, 20, 768, 1004));
    root()->updateLayout(app().statusBarOrientation(), true);
}

} // namespace
