#include "Platform/UIKit/ImageView.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;
using testsupport::picture;
using testsupport::pixelAt;
using testsupport::solidImage;

namespace {

using ImageViewTest = testsupport::InterfaceTest;

const gfx::Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);
const gfx::Pixel kRedPx{255, 0, 0, 255}, kGreenPx{0, 255, 0, 255}, kBluePx{0, 0, 255, 255},
    kClearPx{0, 0, 0, 0};

} // namespace

TEST_F(ImageViewTest, ContentModesPlaceTheImageAndSizeToFitTakesItsSize) {
    auto image = solidImage({20, 10}, kRed, 2);
    auto view = std::make_shared<ImageView>(image);
    EXPECT_EQ(view->frame(), Rect(0, 0, 20, 10));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->setFrame(Rect(0, 0, 100, 100));
    view->sizeToFit();
    EXPECT_EQ(view->frame().size, (Size{20, 10}));

    struct Case {
        ViewContentMode mode;
        Point red, clear;
    };
    const Case cases[] = {
        {ViewContentMode::ScaleToFill, {99, 99}, {-1, -1}},    {ViewContentMode::Center, {50, 50}, {35, 50}},
        {ViewContentMode::BottomRight, {95, 95}, {75, 95}},    {ViewContentMode::Top, {50, 5}, {50, 20}},
        {ViewContentMode::ScaleAspectFit, {50, 50}, {50, 10}},
    };
    view->setFrame(Rect(0, 0, 100, 100));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        view->setContentMode(c.mode);
        auto shot = picture(*view);
        EXPECT_EQ(pixelAt(*shot, c.red.x, c.red.y), kRedPx);
        if (c.clear.x >= 0) {
            EXPECT_EQ(pixelAt(*shot, c.clear.x, c.clear.y), kClearPx);
        }
    }
}

TEST_F(ImageViewTest, HighlightedImageShowsWhileHighlighted) {
    auto view = std::make_shared<ImageView>(solidImage({10, 10}, kRed), solidImage({10, 10}, kGreen));
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kRedPx);
    view->setHighlighted(true);
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kGreenPx);
    view->setHighlightedImage(nullptr);
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kRedPx) << "no highlighted image: the image";
}

TEST_F(ImageViewTest, AnimationImagesStepOnTheClockAndEndOnTheStillImage) {
    auto window = makeWindow();
    auto view = std::make_shared<ImageView>(solidImage({10, 10}, kBlue));
    window->addSubview(view);
    view->setAnimationImages({solidImage({10, 10}, kRed), solidImage({10, 10}, kGreen)});
    view->setAnimationDuration(1);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    ASSERT_TRUE(view->isAnimating());
    auto shown = [&] { return pixelAt(*picture(*view), 5, 5); };
    const gfx::Pixel expected[] = {kRedPx, kGreenPx, kRedPx, kGreenPx};
    for (const auto& px : expected) {
        EXPECT_EQ(shown(), px) << clock.elapsed();
        clock.advance(0.5);
    }
    EXPECT_FALSE(view->isAnimating()) << "two passes, then done";
    EXPECT_EQ(shown(), kBluePx);

    view->setAnimationRepeatCount(0);
    view->startAnimating();
    clock.advance(10.25);
    EXPECT_TRUE(view->isAnimating()) << "0 repeats until stopped";
    view->stopAnimating();
    EXPECT_EQ(shown(), kBluePx);
}

TEST_F(ImageViewTest, AnAnimatedImagePlaysByItself) {
    auto window = makeWindow();
    auto animated = gfx::Image::animated(
        {solidImage({10, 10}, kRed), solidImage({10, 10}, kGreen), solidImage({10, 10}, kBlue)}, 0.3);
    auto view = std::make_shared<ImageView>(Rect(0, 0, 10, 10));
    window->addSubview(view);
    view->setImage(animated);
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kRedPx);
    clock.advance(0.1);
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kGreenPx);
    clock.advance(0.1);
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kBluePx);
    clock.advance(0.1);
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kRedPx) << "round again";
    view->setImage(solidImage({10, 10}, kGreen));
    clock.advance(0.5);
    EXPECT_EQ(pixelAt(*picture(*view), 5, 5), kGreenPx) << "a still image stops the frames";
}
