#include "Platform/UIKit/ImageView.h"

#include "Platform/Graphics/ResampledBitmaps.h"
#include "Platform/UIKit/ImageDrawing.h"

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

TEST_F(ImageViewTest, APicturePreparedForItsViewIsDrawnFromTheCopyMadeAhead) {
    // A picture shrunk ahead (off the main thread) into the copy its first drawing in the view
    // would make: the drawing finds it at the size it asks for (a copy of another size would be
    // dropped) and shows the same pixels as an unprepared picture does.
    const double s = fnd::Device::screenScale();
    struct Case {
        const char* name;
        gfx::Size pixels; // the picture's, at scale 1
        Rect frame;
        ViewContentMode mode;
        gfx::Size copy; // device pixels; empty: nothing prepared
    };
    const Case cases[] = {
        {"same shape, filled", {200, 150}, Rect(0, 0, 60, 45), ViewContentMode::ScaleAspectFill, {60 * s, 45 * s}},
        {"wider, filled", {200, 100}, Rect(0, 0, 60, 45), ViewContentMode::ScaleAspectFill, {90 * s, 45 * s}},
        {"wider, fitted", {200, 100}, Rect(0, 0, 60, 45), ViewContentMode::ScaleAspectFit, {60 * s, 30 * s}},
        {"stretched to fill", {200, 150}, Rect(0, 0, 50, 20), ViewContentMode::ScaleToFill, {50 * s, 20 * s}},
        {"grows", {40, 30}, Rect(0, 0, 60, 45), ViewContentMode::ScaleAspectFill, {}},
        {"not scaled", {200, 150}, Rect(0, 0, 200, 150), ViewContentMode::Center, {}},
    };
    auto gradient = [](gfx::Size size) {
        auto c = gfx::Context::makeImage(size, true, 1);
        for (int x = 0; x < int(size.width); x += 4) {
            c->setFillColor(gfx::Color(x / size.width, 0.5, 1 - x / size.width));
            c->fillRect(gfx::Rect(x, 0, 4, size.height));
        }
        return c->makeImage();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prepared = gradient(c.pixels), plain = gradient(c.pixels);
        auto view = std::make_shared<ImageView>(c.frame);
        view->setContentMode(c.mode);
        view->setImage(prepared);
        const bool made = ImageDrawing::of(*view).prepare(*prepared);
        auto copy = gfx::ResampledBitmaps::kept(*prepared->bitmap());
        ASSERT_EQ(made, c.copy.width > 0);
        ASSERT_EQ(copy != nullptr, made);
        if (!made) continue;
        EXPECT_EQ(copy->width(), int(c.copy.width));
        EXPECT_EQ(copy->height(), int(c.copy.height));
        auto shown = picture(*view);
        EXPECT_EQ(gfx::ResampledBitmaps::kept(*prepared->bitmap()), copy) << "drawn from the copy made ahead";
        view->setImage(plain);
        auto unprepared = picture(*view);
        const auto& a = *shown->bitmap();
        const auto& b = *unprepared->bitmap();
        ASSERT_EQ(a.width(), b.width());
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0) << "the same pixels as a picture shrunk at its drawing";
    }
}
