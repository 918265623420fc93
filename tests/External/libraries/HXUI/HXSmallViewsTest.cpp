#include "External/libraries/HXUI/HXGradientView.h"
#include "External/libraries/HXUI/HXSeperatorView.h"
#include "External/libraries/HXUI/UIView+HXUIViewRender.h"
#include "Platform/UIKit/ViewController.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;
using testsupport::pixelAt;

using HXSmallViews = testsupport::InterfaceTest;

TEST_F(HXSmallViews, SeparatorDrawsTwoLinesAndShowsItsImageAcrossTheTop) {
    auto sep = std::make_shared<HXSeperatorView>(gfx::Color(1, 0, 0), gfx::Color(0, 0, 1));
    EXPECT_EQ(sep->color(), gfx::Color(1, 0, 0));
    EXPECT_EQ(sep->backgroundColor(), gfx::Color(1, 0, 0)) << "the line colour is the background";
    EXPECT_FALSE(sep->image());
    EXPECT_FALSE(sep->imageView());
    sep->setFrame(Rect(0, 0, 100, 2));
    auto shot = testsupport::picture(*sep);
    EXPECT_EQ(pixelAt(*shot, 50, 0.5), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*shot, 50, 1.5), (gfx::Pixel{0, 0, 255, 255}));

    auto image = testsupport::solidImage({10, 6}, gfx::Color(0, 1, 0));
    sep->setImage(image);
    ASSERT_TRUE(sep->imageView());
    EXPECT_EQ(sep->image(), image);
    sep->layoutIfNeeded();
    EXPECT_EQ(sep->imageView()->frame(), Rect(0, 0, 100, 6));
    auto gradient = std::make_shared<HXGradientView>(Rect(0, 0, 10, 10));
    EXPECT_EQ(gradient->className(), "HXGradientView");
    EXPECT_TRUE(gradient->isKindOfClass("UIView"));
}

TEST_F(HXSmallViews, RenderingAViewAndItsPartOfTheWindow) {
    auto window = makeWindow();
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    root->view()->setBackgroundColor(gfx::Color(1, 1, 1));
    auto box = std::make_shared<View>(Rect(40, 50, 30, 20));
    box->setBackgroundColor(gfx::Color(0, 1, 0));
    auto inner = std::make_shared<View>(Rect(10, 0, 10, 10));
    inner->setBackgroundColor(gfx::Color(1, 0, 0));
    box->addSubview(inner);
    root->view()->addSubview(box);

    auto alone = renderToImage(*box);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->size(), (Size{30, 20}));
    EXPECT_EQ(alone->scale(), 2);
    EXPECT_EQ(pixelAt(*alone, 15, 5), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*alone, 5, 15), (gfx::Pixel{0, 255, 0, 255}));

    // The part of the screen the inner view covers, taken from the root view's picture.
    auto part = renderToImageAsSubrectOfWindow(*inner);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->size(), (Size{10, 10}));
    EXPECT_EQ(pixelAt(*part, 5, 5), (gfx::Pixel{255, 0, 0, 255}));
    auto around = renderToImageAsSubrectOfWindow(*box);
    EXPECT_EQ(pixelAt(*around, 2, 2), (gfx::Pixel{0, 255, 0, 255}));

    window->setRootViewController(nullptr);
    EXPECT_FALSE(renderToImageAsSubrectOfWindow(*inner)) << "no root view to take it from";
}
