// Pushing, popping and replacing the layers of the iPhone frame's navigation.

#include "LayeredNavigationFixture.h"

#include <gtest/gtest.h>

using testsupport::LayeredNavigationTest;

TEST_F(LayeredNavigationTest, APushSlidesInFromTheRightEdgeAndRestsOverADimmedLayer) {
    showContainer();
    auto next = screen("next");
    container->pushViewController(next, true);
    EXPECT_EQ(container->topViewController(), next);
    EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    EXPECT_EQ(layer(1)->view()->layer()->presentationLayer()->frame().x(), 320); // starts off screen

    clock.advance(0.15);
    const double halfway = layer(1)->view()->layer()->presentationLayer()->frame().x();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 320);

    clock.advance(0.2);
    EXPECT_EQ(x(1), 0);
    EXPECT_EQ(layer(1)->view()->frame().width(), 320);
    EXPECT_EQ(x(0), -192); // 0.6 x (0 - 320)
    EXPECT_DOUBLE_EQ(dimming(0), 0.25);
    EXPECT_EQ(layer(0)->layeredNavigationItem()->inactiveOffset().x, -192);
    EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    // Under a full-width layer at x 0 the root leaves the screen.
    EXPECT_TRUE(layer(0)->view()->isHidden());
}

namespace {

// Notes every notice the container sends its delegate.
class Notices : public LayeredNavigationControllerDelegate {
public:
    void layeredNavigationControllerWillShowViewController(LayeredNavigationController&,
                                                           const ui::ViewController::Ptr& c, bool) override {
        log.push_back("will show " + c->title());
    }
    void layeredNavigationControllerDidShowViewController(LayeredNavigationController&,
                                                          const ui::ViewController::Ptr& c, bool) override {
        log.push_back("did show " + c->title());
    }
    std::vector<std::string> log;
};

} // namespace

TEST_F(LayeredNavigationTest, ReplacingTheStackGivesOneWillShowForTheNewTop) {
    auto notices = std::make_shared<Notices>();
    showContainer(notices);
    notices->log.clear();
    container->setViewControllers({screen("a"), screen("b"), screen("c")});
    EXPECT_EQ(notices->log, (std::vector<std::string>{"will show c"}));
    ASSERT_EQ(container->layeredViewControllers().size(), 3u);
    EXPECT_EQ(container->topViewController()->title(), "c");
    EXPECT_EQ(container->navigationBar()->topItem()->title(), "c");
    EXPECT_EQ(container->navigationBar()->backItem()->title(), "b");

    // Popping with one layer, or to the root with one, sends and changes nothing.
    container->setViewControllers({screen("only")});
    notices->log.clear();
    container->popViewControllerAnimated(true);
    container->popToRootViewControllerAnimated(false);
    clock.advance(1);
    EXPECT_TRUE(notices->log.empty());
    EXPECT_EQ(container->layeredViewControllers().size(), 1u);
}

TEST_F(LayeredNavigationTest, AnEmptiedStackToleratesEveryCall) {
    showContainer();
    container->setViewControllers({});
    EXPECT_TRUE(container->layeredViewControllers().empty());
    EXPECT_FALSE(container->topViewController());
    EXPECT_FALSE(container->navigationBar());
    container->popViewControllerAnimated(true);
    container->popToRootViewControllerAnimated(true);
    container->setToolbarHidden(false, true);
    container->setNavigationBarHidden(true, true);
    container->updateViewControllerHiddenStates(true);
    container->viewControllersToSnappingPointsMethod(0);
    window->setNeedsLayout();
    window->layoutIfNeeded();
    clock.advance(1);
    // A push after that starts a new stack at x 0.
    auto next = screen("next");
    container->pushViewController(next, false);
    EXPECT_EQ(container->topViewController(), next);
    EXPECT_EQ(x(0), 0);
}

TEST_F(LayeredNavigationTest, TheBackItemPopsAndANonAnimatedPopBringsTheLowerLayerBackToRest) {
    showContainer();
    container->pushViewController(screen("next"), true);
    clock.advance(0.5);
    ASSERT_EQ(x(0), -192);
    // The back button of the top layer's bar pops it.
    EXPECT_FALSE(layer(1)->navigationBarShouldPopItem(*layer(1)->navigationBar(), layer(1)->navigationBar()->topItem()));
    clock.advance(0.5);
    EXPECT_EQ(container->layeredViewControllers().size(), 1u);
    EXPECT_EQ(x(0), 0);
    EXPECT_EQ(dimming(0), 0);

    container->pushViewController(screen("again"), true);
    clock.advance(0.5);
    container->popViewControllerAnimated(false);
    EXPECT_EQ(x(0), 0);
    EXPECT_EQ(dimming(0), 0);
    EXPECT_FALSE(layer(0)->view()->isHidden());
}

TEST_F(LayeredNavigationTest, TheSharedToolbarRestsTenPointsBelowTheEdgeWhileHidden) {
    showContainer();
    EXPECT_FALSE(container->toolbar());
    container->setToolbarHidden(false);
    ASSERT_TRUE(container->toolbar());
    EXPECT_EQ(container->toolbar()->frame().maxY(), container->view()->bounds().height());
    container->setToolbarHidden(true, true);
    EXPECT_EQ(container->toolbar()->frame().y(), container->view()->bounds().height() + 10);
}
