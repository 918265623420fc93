#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class ToolbarPressed : public fnd::Object {
public:
    int count = 0;
    void press() { ++count; }
};

using ToolbarTest = testsupport::InterfaceTest;

BarButtonItem::Ptr flexible() {
    return std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace);
}

BarButtonItem::Ptr fixed(double width) {
    auto item = std::make_shared<BarButtonItem>(BarButtonSystemItem::FixedSpace);
    item->setWidth(width);
    return item;
}

} // namespace

TEST_F(ToolbarTest, SpacesShareOutTheWidthAndFixedOnesKeepTheirs) {
    auto window = makeWindow();
    auto bar = std::make_shared<Toolbar>(Rect(0, 436, 320, 44));
    window->addSubview(bar);
    auto left = std::make_shared<BarButtonItem>(std::make_shared<View>(Rect(0, 0, 30, 30)));
    auto middle = std::make_shared<BarButtonItem>(std::make_shared<View>(Rect(0, 0, 40, 20)));
    auto right = std::make_shared<BarButtonItem>(std::make_shared<View>(Rect(0, 0, 30, 30)));

    // [left][flex][middle][flex][right]: middle centred, right against the far edge.
    bar->setItems({left, flexible(), middle, flexible(), right});
    EXPECT_EQ(left->customView()->frame(), Rect(6, 7, 30, 30));
    EXPECT_EQ(right->customView()->frame().maxX(), 314);
    EXPECT_NEAR(middle->customView()->frame().midX(), 160, 1);
    EXPECT_EQ(middle->customView()->frame().y(), 12);

    // Fixed spaces keep their width exactly, between items with no gap of their own.
    bar->setItems({left, fixed(11), middle, fixed(44), right});
    EXPECT_EQ(middle->customView()->frame().x(), 6 + 30 + 11);
    EXPECT_EQ(right->customView()->frame().x(), 6 + 30 + 11 + 40 + 44);

    // Items dropped from the bar leave it.
    bar->setItems({middle});
    EXPECT_EQ(left->customView()->superview(), nullptr);
    EXPECT_EQ(middle->customView()->superview(), bar);
    EXPECT_EQ(bar->sizeThatFits({500, 10}), Size(500, 44));
}

TEST_F(ToolbarTest, SystemAndTitledItemsAreButtonsThatSendTheirAction) {
    auto window = makeWindow();
    auto bar = std::make_shared<Toolbar>(Rect(0, 436, 320, 44));
    window->addSubview(bar);
    auto target = std::make_shared<ToolbarPressed>();
    auto trash = std::make_shared<BarButtonItem>(BarButtonSystemItem::Trash,
                                                 fnd::TargetAction(target, "press", &ToolbarPressed::press));
    auto text = std::make_shared<BarButtonItem>("Select", BarButtonItemStyle::Bordered);
    bar->setItems({trash, flexible(), text});

    auto trashView = std::dynamic_pointer_cast<Button>(bar->viewForItem(trash));
    auto textView = std::dynamic_pointer_cast<Button>(bar->viewForItem(text));
    ASSERT_TRUE(trashView && textView);
    EXPECT_TRUE(trashView->imageForState(ControlStateNormal)) << "the trash item shows a picture";
    EXPECT_EQ(textView->titleForState(ControlStateNormal), "Select");
    EXPECT_EQ(bar->viewForItem(bar->items()[1]), nullptr) << "spaces have no view";

    Rect r = trashView->convertRectToView(trashView->bounds(), nullptr);
    testsupport::Finger(window).tap({r.midX(), r.midY()});
    EXPECT_EQ(target->count, 1);
}

TEST_F(ToolbarTest, ANewTintRecoloursTheBarsButtonsAndLeavesCustomViewsAlone) {
    auto window = makeWindow();
    auto bar = std::make_shared<Toolbar>(Rect(0, 436, 320, 44));
    window->addSubview(bar);
    auto picture = gfx::Image::make(gfx::Bitmap::make(24, 24));
    auto own = Button::buttonWithType(ButtonType::Custom);
    own->setFrame({0, 0, 32, 30});
    own->setImage(picture, ControlStateNormal);
    auto custom = std::make_shared<BarButtonItem>(own);
    auto trash = std::make_shared<BarButtonItem>(BarButtonSystemItem::Trash);
    bar->setItems({custom, flexible(), trash});
    bar->layoutIfNeeded();

    bar->setTintColor(gfx::Color(0.2, 0.6, 0.5, 1));
    bar->layoutIfNeeded();
    EXPECT_EQ(own->imageForState(ControlStateNormal), picture) << "the item's own button keeps its picture";
    auto trashView = std::dynamic_pointer_cast<Button>(bar->viewForItem(trash));
    ASSERT_TRUE(trashView);
    EXPECT_TRUE(trashView->imageForState(ControlStateNormal)) << "the bar's own face is drawn again";
}

TEST_F(ToolbarTest, BackgroundImageForThePositionAndMetricsOrTheStyleColours) {
    auto bar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
    auto green = testsupport::solidImage({4, 4}, gfx::Color(0, 1, 0));

    bar->setBarStyle(BarStyle::Black);
    gfx::Pixel black = testsupport::pixelAt(*testsupport::picture(*bar), 10, 30);
    EXPECT_LT(black.r + black.g + black.b, 120);

    bar->setBackgroundImage(green, ToolbarPosition::Bottom, BarMetrics::Default);
    EXPECT_EQ(bar->backgroundImage(ToolbarPosition::Bottom, BarMetrics::Default), green);
    EXPECT_EQ(bar->backgroundImage(ToolbarPosition::Any, BarMetrics::Default), nullptr);
    gfx::Pixel p = testsupport::pixelAt(*testsupport::picture(*bar), 10, 30);
    EXPECT_TRUE(testsupport::closeTo(p, {0, 255, 0, 255}));

    EXPECT_FALSE(bar->isTranslucent());
    bar->setBarStyle(BarStyle::BlackTranslucent);
    EXPECT_TRUE(bar->isTranslucent());
}
