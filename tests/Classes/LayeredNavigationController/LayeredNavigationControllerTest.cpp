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
