#include "External/libraries/UIKit/UI Categories/UINavigationBar+Style.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

using UIBarStyle = testsupport::InterfaceTest;

TEST_F(UIBarStyle, BarsWithAnOffsetCastAHalfOpaqueBlackShadow) {
    auto nav = std::make_shared<NavigationBar>(Rect(0, 0, 320, 44));
    auto tools = std::make_shared<Toolbar>(Rect(0, 436, 320, 44));
    EXPECT_EQ(shadowOffset(*nav), (Size{0, 0}));
    applyShadow(*nav);
    EXPECT_EQ(nav->layer()->shadowOpacity(), 0) << "no offset, no shadow";

    setShadowOffset(*tools, {0, -2});
    EXPECT_EQ(shadowOffset(*tools), (Size{0, -2}));
    EXPECT_EQ(shadowOffset(*nav), (Size{0, 0})) << "each bar has its own";
    auto window = makeWindow();
    window->addSubview(tools);
    const auto& layer = *tools->layer();
    EXPECT_EQ(layer.shadowOpacity(), 0.5);
    EXPECT_EQ(layer.shadowOffset(), (Size{0, -2}));
    EXPECT_EQ(layer.shadowColor(), gfx::Color::black());
    EXPECT_FALSE(layer.masksToBounds());
    EXPECT_TRUE(layer.shouldRasterize());

    setShadowOffset(*nav, {0, 3});
    EXPECT_EQ(nav->layer()->shadowOffset(), (Size{0, 3}));
    nav.reset();
    auto other = std::make_shared<NavigationBar>(Rect(0, 0, 320, 44));
    EXPECT_EQ(shadowOffset(*other), (Size{0, 0})) << "a new bar starts without an offset";
}
