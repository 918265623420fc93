// Dragging the layers of the iPhone frame sideways and letting them snap.

#include "LayeredNavigationFixture.h"
#include "Platform/UIKit/Slider.h"
#include "support/Finger.h"

#include <gtest/gtest.h>

namespace {

class LayeredNavigationDragTest : public testsupport::LayeredNavigationTest {
protected:
    // Two full-width layers resting at x 0, the root slid under the top.
    void showTwoLayers() {
        showContainer();
        top = screen("top");
        container->pushViewController(top, true);
        clock.advance(0.5);
        ASSERT_EQ(x(1), 0);
        ASSERT_EQ(x(0), -192);
        log.clear();
    }
    // A finger from `from` moving right by `distance` in steps taking `secondsPerStep`; it rests
    // before lifting unless `flick`.
    void drag(gfx::Point from, double distance, double secondsPerStep = 0.05, bool lift = true, bool flick = false) {
        finger.down(from);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            clock.advance(secondsPerStep);
            finger.move({from.x + distance * i / steps, from.y});
        }
        if (!lift) return;
        if (!flick) {
            clock.advance(0.3);
            finger.move({from.x + distance, from.y});
        }
        finger.up();
    }

    std::shared_ptr<testsupport::NotingScreen> top;
    testsupport::Finger finger{nullptr};
};

TEST_F(LayeredNavigationDragTest, TheLowerLayerFollowsAtSixTenthsAndClearsFrom30To55PerCent) {
    showTwoLayers();
    finger = testsupport::Finger(window);
    struct Case {
        double x, rootX, dimming;
    };
    finger.down({20, 300});
    clock.advance(0.05);
    finger.move({32, 300}); // the drag begins
    double at = 0;
    for (const Case& c : {Case{64, -153.6, 0.25}, Case{96, -134.4, 0.25}, Case{128, -115.2, 0.15}, Case{176, -86.4, 0},
                          Case{40, -168, 0.25}}) {
        SCOPED_TRACE(c.x);
        at = c.x;
        finger.move({20 + at, 300});
        clock.advance(0.02);
        EXPECT_DOUBLE_EQ(x(1), c.x);
        EXPECT_NEAR(x(0), c.rootX, 1e-9);
        EXPECT_NEAR(dimming(0), c.dimming, 1e-9);
    }
    finger.cancel();
}

TEST_F(LayeredNavigationDragTest, ASlowReleaseExpandsAndPopsPastHalfTheWidthAndCompactsBelowIt) {
    for (double release : {200.0, 120.0, 161.0, 159.0}) {
        SCOPED_TRACE(release);
        showTwoLayers();
        finger = testsupport::Finger(window);
        drag({40, 300}, release);
        EXPECT_EQ(x(1), release > 160 ? 320 : 0) << "snapped at once, shown over 0.2 s";
        clock.advance(0.19);
        ASSERT_EQ(container->layeredViewControllers().size(), 2u);
        clock.advance(0.02);
        if (release > 160) {
            EXPECT_EQ(x(0), 0);
            EXPECT_EQ(dimming(0), 0);
            clock.advance(0.4);
            EXPECT_EQ(container->layeredViewControllers().size(), 1u) << "the top went";
            EXPECT_EQ(container->topViewController(), root);
            EXPECT_EQ(log, (std::vector<std::string>{"top will disappear", "root will appear", "top did disappear",
                                                     "root did appear"}));
        } else {
            EXPECT_EQ(x(1), 0);
            EXPECT_EQ(x(0), -192);
            EXPECT_DOUBLE_EQ(dimming(0), 0.25);
            EXPECT_EQ(container->topViewController(), top);
            // The screens take back what the drag told them.
            EXPECT_EQ(top->appearance(), ui::ViewController::Appearance::Appeared);
            EXPECT_EQ(root->appearance(), ui::ViewController::Appearance::Disappeared);
            EXPECT_TRUE(layer(0)->view()->isHidden()) << "off screen again under the full-width top";
        }
    }
}

TEST_F(LayeredNavigationDragTest, AFlickDecidesWhateverThePosition) {
    struct Case {
        double distance;
        bool pops;
    };
    // 20 steps in 0.1 s: far faster than 100 points per second either way.
    for (const Case& c : {Case{60, true}, Case{-0.0, false}}) {
        SCOPED_TRACE(c.distance);
        showTwoLayers();
        finger = testsupport::Finger(window);
        if (c.pops) {
            drag({40, 300}, c.distance, 0.005, true, true);
        } else {
            // Out to 250, then quickly back left by 60: compacts though past half the width.
            drag({40, 300}, 250, 0.05, false);
            for (int i = 1; i <= 6; ++i) {
                clock.advance(0.01);
                finger.move({290.0 - 10 * i, 300});
            }
            finger.up();
        }
        clock.advance(0.7);
        EXPECT_EQ(container->layeredViewControllers().size(), c.pops ? 1u : 2u);
        if (!c.pops) {
            EXPECT_EQ(x(1), 0);
        }
    }
}

TEST_F(LayeredNavigationDragTest, ACancelledDragSnapsBackWithoutPopping) {
    showTwoLayers();
    finger = testsupport::Finger(window);
    drag({40, 300}, 250, 0.05, false);
    finger.cancel();
    clock.advance(0.7);
    EXPECT_EQ(container->layeredViewControllers().size(), 2u);
    EXPECT_EQ(x(1), 0);
    EXPECT_EQ(x(0), -192);
    EXPECT_DOUBLE_EQ(dimming(0), 0.25);
    EXPECT_EQ(top->appearance(), ui::ViewController::Appearance::Appeared);
    EXPECT_FALSE(container->firstTouchedView());
}

TEST_F(LayeredNavigationDragTest, ADragOutsideEveryLayerIsJudgedByTheTopLayer) {
    showTwoLayers();
    container->setToolbarHidden(false); // the shared toolbar lies outside every layer
    finger = testsupport::Finger(window);
    drag({40, 460}, 40);
    EXPECT_FALSE(container->firstTouchedController());
    clock.advance(0.7);
    EXPECT_EQ(container->layeredViewControllers().size(), 2u) << "a short drag pops nothing";
    EXPECT_EQ(x(1), 0);
}

TEST_F(LayeredNavigationDragTest, NoDragBeginsWithOneLayerLeftwardsOnASliderOrWhileEditing) {
    showContainer();
    finger = testsupport::Finger(window);
    drag({40, 300}, 100);
    EXPECT_EQ(container->panGR()->state(), ui::GestureRecognizer::State::Possible);
    EXPECT_EQ(x(0), 0);

    top = screen("top");
    container->pushViewController(top, false);
    drag({200, 300}, -100); // leftwards
    EXPECT_EQ(x(1), 0);

    top->setEditing(true);
    drag({40, 300}, 200);
    EXPECT_EQ(x(1), 0);
    EXPECT_EQ(container->layeredViewControllers().size(), 2u);
    top->setEditing(false);

    auto slider = std::make_shared<ui::Slider>(ui::Rect{20, 280, 200, 40});
    top->view()->addSubview(slider);
    drag({40, 300}, 200);
    clock.advance(0.7);
    EXPECT_EQ(container->layeredViewControllers().size(), 2u);
}

} // namespace
