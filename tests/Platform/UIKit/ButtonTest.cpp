#include "Platform/UIKit/Button.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;
using testsupport::picture;
using testsupport::pixelAt;
using testsupport::solidImage;

namespace {

using ButtonTest = testsupport::InterfaceTest;

} // namespace

TEST_F(ButtonTest, PerStateValuesFallBackToNormal) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    auto normal = solidImage({10, 10}, gfx::Color(1, 0, 0));
    auto selected = solidImage({10, 10}, gfx::Color(0, 1, 0));
    button->setTitle("Play", ControlStateNormal);
    button->setTitle("Pause", ControlStateSelected);
    button->setTitleColor(gfx::Color(0, 0, 1), ControlStateHighlighted);
    button->setImage(normal, ControlStateNormal);
    button->setImage(selected, ControlStateSelected);

    EXPECT_EQ(button->currentTitle(), "Play");
    EXPECT_EQ(button->currentTitleColor(), gfx::Color::whiteColor()) << "custom buttons default to white";
    EXPECT_EQ(button->titleLabel()->text(), "Play");
    button->setSelected(true);
    EXPECT_EQ(button->titleLabel()->text(), "Pause");
    EXPECT_EQ(button->imageView()->image(), selected);
    button->setHighlighted(true);
    EXPECT_EQ(button->state(), unsigned(ControlStateSelected | ControlStateHighlighted));
    EXPECT_EQ(button->currentTitle(), "Play") << "a combined state without values of its own shows normal's";
    button->setSelected(false);
    EXPECT_EQ(button->titleLabel()->textColor(), gfx::Color(0, 0, 1));
    EXPECT_EQ(button->titleForState(ControlStateDisabled), "Play");
    button->setTitle(std::nullopt, ControlStateNormal);
    button->setHighlighted(false);
    EXPECT_TRUE(button->titleLabel()->isHidden());
}

TEST_F(ButtonTest, ImageAndTitleSitSideBySideInTheContentRectangle) {
    auto button = std::make_shared<Button>(Rect(0, 0, 200, 60));
    button->setImage(solidImage({20, 20}, gfx::Color(1, 0, 0)), ControlStateNormal);
    button->setTitle("Go", ControlStateNormal);
    button->layoutIfNeeded();
    Rect image = button->imageView()->frame();
    Rect title = button->titleLabel()->frame();
    Size t = button->titleLabel()->sizeThatFits({1000, 1000});
    EXPECT_EQ(image.size, (Size{20, 20}));
    EXPECT_EQ(title.x(), image.maxX());
    EXPECT_EQ(title.size, t);
    EXPECT_NEAR(image.x() + (20 + t.width) / 2, 100, 1) << "the pair is centred";
    EXPECT_EQ(image.y(), 20);

    button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    button->setContentEdgeInsets({5, 10, 5, 0});
    button->setImageEdgeInsets({0, 3, 0, 0});
    button->setTitleEdgeInsets({0, 8, 0, 0});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().x(), 13);
    EXPECT_EQ(button->titleLabel()->frame().x(), 10 + 8 + 20);

    EXPECT_EQ(button->sizeThatFits({}), (Size{20 + t.width + 10, std::max(20.0, t.height) + 10}));
    button->setBackgroundImage(solidImage({300, 80}, gfx::Color(0, 1, 0)), ControlStateNormal);
    EXPECT_EQ(button->sizeThatFits({}), (Size{300, 80})) << "at least the background image";
}

TEST_F(ButtonTest, HighlightDarkensImagesThatHaveNoHighlightedVariant) {
    auto window = makeWindow();
    auto button = std::make_shared<Button>(Rect(0, 0, 40, 40));
    window->addSubview(button);
    button->setBackgroundImage(solidImage({10, 10}, gfx::Color(1, 1, 1)), ControlStateNormal);
    auto px = [&] { return pixelAt(*picture(*button), 20, 20); };
    EXPECT_EQ(px(), (gfx::Pixel{255, 255, 255, 255})) << "the background image fills the bounds";

    testsupport::Finger finger(window);
    finger.down({20, 20});
    gfx::Pixel dark = px();
    EXPECT_LT(dark.r, 200);
    EXPECT_EQ(dark.a, 255);
    finger.up();
    EXPECT_EQ(px().r, 255);

    button->setAdjustsImageWhenHighlighted(false);
    button->setHighlighted(true);
    EXPECT_EQ(px().r, 255);
    button->setHighlighted(false);

    button->setBackgroundImage(solidImage({10, 10}, gfx::Color(0, 0, 1)), ControlStateHighlighted);
    button->setAdjustsImageWhenHighlighted(true);
    button->setHighlighted(true);
    EXPECT_EQ(px(), (gfx::Pixel{0, 0, 255, 255})) << "its own highlighted image is shown as it is";

    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_LT(px().a, 128) << "faded while disabled";
}
