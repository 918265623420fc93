#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Toolbar.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using BarButtonItemTest = testsupport::InterfaceTest;

gfx::Image::Ptr swatch(double red) {
    return testsupport::solidImage({16, 30}, gfx::Color(red, 0, 0));
}

// Which face an item draws: its style's before the style-less one, the bar's metrics before the
// default metrics; each state on its own.
TEST_F(BarButtonItemTest, FacesResolveStyleFirstThenMetrics) {
    const auto anyDefault = swatch(0.1), anyLandscape = swatch(0.2), doneDefault = swatch(0.3),
               anyPressed = swatch(0.4);
    BarButtonItem item("Save", BarButtonItemStyle::Bordered);
    item.setBackgroundImage(anyDefault, ControlStateNormal, BarMetrics::Default);
    item.setBackgroundImage(anyLandscape, ControlStateNormal, BarMetrics::LandscapePhone);
    item.setBackgroundImage(doneDefault, ControlStateNormal, BarButtonItemStyle::Done, BarMetrics::Default);
    item.setBackgroundImage(anyPressed, ControlStateHighlighted, BarMetrics::Default);

    struct Case {
        BarButtonItemStyle style;
        ControlState state;
        BarMetrics metrics;
        gfx::Image::Ptr face;
    };
    const Case cases[] = {
        {BarButtonItemStyle::Bordered, ControlStateNormal, BarMetrics::Default, anyDefault},
        {BarButtonItemStyle::Bordered, ControlStateNormal, BarMetrics::LandscapePhone, anyLandscape},
        {BarButtonItemStyle::Done, ControlStateNormal, BarMetrics::Default, doneDefault},
        // The done style has nothing for landscape: its default face wins over the style-less one.
        {BarButtonItemStyle::Done, ControlStateNormal, BarMetrics::LandscapePhone, doneDefault},
        {BarButtonItemStyle::Done, ControlStateHighlighted, BarMetrics::LandscapePhone, anyPressed},
        {BarButtonItemStyle::Bordered, ControlStateDisabled, BarMetrics::Default, nullptr},
    };
    for (const auto& c : cases) {
        item.setStyle(c.style);
        EXPECT_EQ(item.resolvedBackgroundImage(c.state, c.metrics), c.face)
            << int(c.style) << " " << c.state << " " << int(c.metrics);
    }

    // The getters answer what was set, nothing resolved; setting none takes a face away.
    EXPECT_EQ(item.backgroundImage(ControlStateNormal, BarButtonItemStyle::Done, BarMetrics::LandscapePhone),
              nullptr);
    EXPECT_EQ(item.backgroundImage(ControlStateNormal, BarMetrics::LandscapePhone), anyLandscape);
    item.setBackgroundImage(nullptr, ControlStateNormal, BarMetrics::LandscapePhone);
    item.setStyle(BarButtonItemStyle::Bordered);
    EXPECT_EQ(item.resolvedBackgroundImage(ControlStateNormal, BarMetrics::LandscapePhone), anyDefault);
}

// The bars show the item's faces on its button, by the bar's height; plain toolbar items stay bare.
TEST_F(BarButtonItemTest, BarsDrawTheItemsFacesForTheirMetrics) {
    const auto normal = swatch(1), pressed = swatch(0.5), landscape = swatch(0.25);
    auto face = [&](const BarButtonItem::Ptr& item) {
        item->setBackgroundImage(normal, ControlStateNormal, BarMetrics::Default);
        item->setBackgroundImage(pressed, ControlStateHighlighted, BarMetrics::Default);
        item->setBackgroundImage(landscape, ControlStateNormal, BarMetrics::LandscapePhone);
        return item;
    };

    auto navBar = std::make_shared<NavigationBar>(Rect(0, 0, 320, 44));
    auto navItem = std::make_shared<NavigationItem>("Vault");
    auto edit = face(std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::Bordered));
    navItem->setRightBarButtonItem(edit);
    navBar->pushNavigationItem(navItem, false);
    auto button = std::dynamic_pointer_cast<Button>(navBar->viewForItem(edit));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->backgroundImageForState(ControlStateNormal), normal);
    EXPECT_EQ(button->backgroundImageForState(ControlStateHighlighted), pressed);
    const Rect f = button->frame();
    gfx::Pixel p = testsupport::pixelAt(*testsupport::picture(*navBar), f.x() + 4, f.midY());
    EXPECT_TRUE(testsupport::closeTo(p, {255, 0, 0, 255})) << int(p.r) << "," << int(p.g) << "," << int(p.b);

    // A landscape-phone bar is 32 points high.
    navBar->setFrame(Rect(0, 0, 480, 32));
    navBar->layoutIfNeeded();
    EXPECT_EQ(button->backgroundImageForState(ControlStateNormal), landscape);

    auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
    auto plain = face(std::make_shared<BarButtonItem>("Sort", BarButtonItemStyle::Plain));
    auto bordered = face(std::make_shared<BarButtonItem>("Share", BarButtonItemStyle::Bordered));
    toolbar->setItems({plain, bordered});
    auto plainButton = std::dynamic_pointer_cast<Button>(toolbar->viewForItem(plain));
    auto borderedButton = std::dynamic_pointer_cast<Button>(toolbar->viewForItem(bordered));
    ASSERT_TRUE(plainButton && borderedButton);
    EXPECT_EQ(plainButton->backgroundImageForState(ControlStateNormal), nullptr);
    EXPECT_EQ(borderedButton->backgroundImageForState(ControlStateNormal), normal);

    // A face set while the item shows reaches its button.
    const auto later = swatch(0.75);
    bordered->setBackgroundImage(later, ControlStateNormal, BarMetrics::Default);
    toolbar->layoutIfNeeded();
    EXPECT_EQ(borderedButton->backgroundImageForState(ControlStateNormal), later);
}

// The back button wears the back faces of the item that stands for it: the back item of the item
// below when it has one, else the bar's own, which starts without faces (the drawn arrow).
TEST_F(BarButtonItemTest, BackButtonsWearTheirItemsBackFaces) {
    auto navBar = std::make_shared<NavigationBar>(Rect(0, 0, 320, 44));
    auto below = std::make_shared<NavigationItem>("Albums");
    navBar->pushNavigationItem(below, false);
    navBar->pushNavigationItem(std::make_shared<NavigationItem>("Family"), false);
    auto button = navBar->backButton();
    ASSERT_TRUE(button);
    const auto drawn = button->backgroundImageForState(ControlStateNormal);
    EXPECT_TRUE(drawn);

    const auto back = swatch(1), pressed = swatch(0.5);
    auto item = std::make_shared<BarButtonItem>("Albums", BarButtonItemStyle::Plain);
    item->setBackButtonBackgroundImage(back, ControlStateNormal, BarMetrics::Default);
    item->setBackButtonBackgroundImage(pressed, ControlStateHighlighted, BarMetrics::Default);
    below->setBackBarButtonItem(item);
    navBar->layoutIfNeeded();
    button = navBar->backButton();
    EXPECT_EQ(button->backgroundImageForState(ControlStateNormal), back);
    EXPECT_EQ(button->backgroundImageForState(ControlStateHighlighted), pressed);
    // Landscape metrics fall back to the default faces.
    EXPECT_EQ(item->resolvedBackButtonBackgroundImage(ControlStateNormal, BarMetrics::LandscapePhone), back);
    EXPECT_EQ(item->backButtonBackgroundImage(ControlStateNormal, BarMetrics::LandscapePhone), nullptr);
}

} // namespace
