#include "Platform/Backend/Headless.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;
using testsupport::closeTo;
using testsupport::countPixels;

namespace {

using ControlsScreenTest = testsupport::InterfaceTest;

// A picture split in a left red half and a right blue half.
gfx::Image::Ptr halves() {
    auto c = gfx::Context::makeImage(Size{20, 10}, false, 2);
    c->setFillColor(gfx::Color(1, 0, 0));
    c->fillRect(Rect(0, 0, 10, 10));
    c->setFillColor(gfx::Color(0, 0, 1));
    c->fillRect(Rect(10, 0, 10, 10));
    return c->makeImage();
}

} // namespace

TEST_F(ControlsScreenTest, AScreenOfControlsShowsTheExpectedPixels) {
    auto window = makeWindow();
    window->setBackgroundColor(gfx::Color(1, 1, 1));

    auto title = std::make_shared<Label>(Rect(0, 20, 320, 40));
    title->setBackgroundColor(gfx::Color(0, 0, 0));
    title->setTextColor(gfx::Color(1, 1, 0));
    title->setFont(gfx::Font::boldSystemFont(24));
    title->setTextAlignment(TextAlignment::Center);
    title->setText("Vault");
    window->addSubview(title);

    auto picture = std::make_shared<ImageView>(halves());
    picture->setFrame(Rect(20, 80, 100, 100));
    picture->setContentMode(ViewContentMode::ScaleAspectFit);
    window->addSubview(picture);

    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(160, 80, 140, 44));
    button->setBackgroundImage(testsupport::solidImage({10, 10}, gfx::Color(0, 0.5, 0)), ControlStateNormal);
    button->setTitle("Open", ControlStateNormal);
    button->setTitleColor(gfx::Color(1, 1, 1), ControlStateNormal);
    window->addSubview(button);

    auto card = std::make_shared<View>(Rect(60, 240, 200, 100));
    card->setBackgroundColor(gfx::Color(0, 0, 1));
    card->layer()->setCornerRadius(20);
    card->layer()->setShadowOpacity(1);
    card->layer()->setShadowOffset({0, 16});
    card->layer()->setShadowRadius(0);
    window->addSubview(card);

    backend::Headless headless;
    auto shot = headless.screenshot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->pixelWidth(), 640);
    auto px = [&](double x, double y) { return testsupport::pixelAt(*shot, x, y); };

    // The label: its black background, yellow glyphs in the middle only.
    EXPECT_EQ(px(5, 25), (gfx::Pixel{0, 0, 0, 255}));
    auto yellow = [](gfx::Pixel p) { return p.r > 200 && p.g > 200 && p.b < 80; };
    EXPECT_GT(countPixels(*shot, Rect(110, 25, 100, 30), yellow), 100);
    EXPECT_EQ(countPixels(*shot, Rect(0, 20, 100, 40), yellow), 0);

    // The image fitted into its square: a band 50 points tall in the middle, red then blue.
    EXPECT_EQ(px(40, 130), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(px(100, 130), (gfx::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(px(40, 95), (gfx::Pixel{255, 255, 255, 255})) << "above the fitted band";

    // The button: its background image stretched, a white title in the middle.
    EXPECT_EQ(px(165, 85), (gfx::Pixel{0, 128, 0, 255}));
    auto white = [](gfx::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(countPixels(*shot, Rect(200, 90, 60, 24), white), 30);

    // The card: round corners cut, the shadow below it, also with round corners.
    EXPECT_EQ(px(160, 290), (gfx::Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(closeTo(px(62, 242), gfx::Pixel{255, 255, 255, 255})) << "outside the round corner";
    EXPECT_TRUE(closeTo(px(160, 350), gfx::Pixel{0, 0, 0, 255})) << "the shadow under the card";
    EXPECT_TRUE(closeTo(px(62, 354), gfx::Pixel{255, 255, 255, 255})) << "the shadow's corner is round too";

    // A tap on the button darkens it while the finger is down.
    headless.touchesDown({{230, 100}});
    shot = headless.screenshot();
    EXPECT_LT(px(165, 85).g, 110);
    headless.touchesUp();
    shot = headless.screenshot();
    EXPECT_EQ(px(165, 85), (gfx::Pixel{0, 128, 0, 255}));
}
