#include "Classes/Info Slides/BackgroundView.h"
#include "Classes/Info Slides/EmptyMessageImageView.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Info Slides/LoadingMessageView.h"

#include "Classes/Info Slides/InfoSlideView.h"
#include "External/libraries/HXUI/SpinnerView.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/Graphics/Text.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/ThemeFixtures.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using gfx::Rect;
using gfx::Size;

class EmptyMessageViewTest : public testsupport::InterfaceTest {
protected:
    EmptyMessageViewTest() {
        gfx::Image::resetForTesting();
        testsupport::writePicture(dir_.path() / "silhouette.png", 64, 64);
        gfx::Image::setResourceResolver([dir = dir_.path()](const std::string& name, const std::string& type) {
            auto path = dir / (name + "." + type);
            return std::filesystem::exists(path) ? std::optional<std::string>(path.string()) : std::nullopt;
        });
    }
    ~EmptyMessageViewTest() override { gfx::Image::resetForTesting(); }

    // A system font whose one-line text measures `height` points.
    static gfx::Font::Ptr fontOfHeight(double height) {
        for (double size = 8; size < 40; size += 0.25) {
            auto font = gfx::Font::systemFont(size);
            if (gfx::measureText("Nothing here", *font).height == height) return font;
        }
        return nullptr;
    }

    testsupport::TempDir dir_;
};

TEST_F(EmptyMessageViewTest, PictureTitleAndParagraphAreCentredAsOneBlock) {
    auto title = fontOfHeight(24), paragraph = fontOfHeight(20);
    if (!title || !paragraph) GTEST_SKIP() << "no system font size measures 24 and 20 points here";
    auto view = EmptyMessageView::emptyMessageWithTitle("Nothing here", "Nothing here", "silhouette.png", std::nullopt);
    view->setFrame(Rect(0, 0, 320, 400));
    view->setTitleFont(title);
    view->setSubTitleFont(paragraph);
    EXPECT_EQ(view->imageSize(), Size(64, 64));
    EXPECT_DOUBLE_EQ(view->startY(), 146);
    view->layoutIfNeeded();
    EXPECT_EQ(view->spinnerView()->frame(), Rect(128, 146, 64, 64));
    EXPECT_EQ(view->imageView()->frame(), Rect(0, 0, 64, 64));
    EXPECT_EQ(view->titleLabel()->frame().y(), 210);

    view->setTitlePadding({5, 0, 0, 0});
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->titleLabel()->frame().y(), 215) << "plus the title padding's top";
    const double paragraphTop = view->subtitleLabel()->frame().y();
    EXPECT_EQ(paragraphTop, view->titleLabel()->frame().maxY() + std::round(paragraph->lineHeight()));

    view->setYOffset(-30); // at once, no layout pass needed
    EXPECT_EQ(view->spinnerView()->frame().y(), 116);
    EXPECT_EQ(view->titleLabel()->frame().y(), 185);
}

TEST_F(EmptyMessageViewTest, TheHelpButtonIsMadeOnceAndOnlyForAHelpFile) {
    for (std::optional<std::string> none : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto view = EmptyMessageView::emptyMessageWithTitle("Empty", "", "silhouette.png", none);
        EXPECT_FALSE(view->helpButton());
    }
    auto view = EmptyMessageView::emptyMessageWithTitle("Empty", "Add photos", "silhouette.png", "info-slide-browser");
    ASSERT_TRUE(view->helpButton());
    auto first = view->helpButton();
    view->setHelpFile("info-slide-ftp", true);
    EXPECT_EQ(view->helpButton(), first);
    int buttons = 0;
    for (const auto& v : view->subviews()) buttons += bool(std::dynamic_pointer_cast<ui::Button>(v));
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(first->alpha(), 1) << "faded in";
    EXPECT_EQ(first->currentTitle(), "Help");

    view->setFrame(Rect(0, 0, 320, 400));
    view->layoutIfNeeded();
    const Rect help = first->frame();
    EXPECT_EQ(help.size, Size(150, 36));
    EXPECT_EQ(help.x(), 85);
    const double b = view->subtitleLabel()->frame().maxY();
    EXPECT_EQ(help.y(), std::round((400 - b) * 0.5 + b - 18)) << "centred below the paragraph";
    EXPECT_EQ(view->helpButtonBackground()->frame(), help);
    view->setYOffset(20);
    // The paragraph moves by 20, the room below it shrinks by 20 (half of it: 10), the offset adds 20.
    EXPECT_EQ(first->frame().y(), help.y() + 30);

    // Styling keeps the button in step.
    view->setTitleColor(gfx::Color::rgb8(1, 2, 3));
    EXPECT_EQ(first->currentTitleColor(), gfx::Color::rgb8(1, 2, 3));
    view->setImageColor(gfx::Color::rgb8(4, 5, 6));
    EXPECT_EQ(view->helpButtonBackground()->color(), gfx::Color::rgb8(4, 5, 6));
}

TEST_F(EmptyMessageViewTest, HelpOpensTheHelpFileFullScreen) {
    auto window = makeWindow();
    auto screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    auto view = EmptyMessageView::emptyMessageWithTitle("Empty", "", "silhouette.png", "info-slide-browser");
    screen->view()->addSubview(view);
    const std::size_t before = screen->view()->subviews().size();
    view->helpButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(screen->view()->subviews().size(), before + 1);
    std::shared_ptr<InfoSlideView> slides;
    for (const auto& v : screen->view()->subviews().back()->subviews())
        if (auto s = std::dynamic_pointer_cast<InfoSlideView>(v)) slides = s;
    ASSERT_TRUE(slides);
    EXPECT_EQ(slides->plistFile(), "info-slide-browser");
    EXPECT_EQ(slides->pages().size(), 2u);
    slides->actionCloseFullscreen();
    clock.advance(0.5);
    EXPECT_EQ(screen->view()->subviews().size(), before);
}

TEST_F(EmptyMessageViewTest, PositionOnePutsPictureAndTitleInOneCentredRow) {
    auto view = EmptyMessageView::emptyMessageWithTitle("Loading", "", "silhouette.png", std::nullopt);
    view->setImagePosition(1);
    view->setFrame(Rect(0, 0, 320, 400));
    view->layoutIfNeeded();
    const Rect picture = view->spinnerView()->frame(), title = view->titleLabel()->frame();
    EXPECT_EQ(picture.maxX(), title.minX());
    EXPECT_NEAR(picture.midY(), title.midY(), 0.5);
    EXPECT_NEAR((picture.minX() + title.maxX()) / 2, 160, 0.5);
    EXPECT_NEAR(title.midY(), 200, 0.5);
}

TEST_F(EmptyMessageViewTest, WithoutATitleTheParagraphFollowsThePicture) {
    auto view = EmptyMessageView::emptyMessageWithTitle(std::nullopt, "Nothing to show", "silhouette.png", std::nullopt);
    view->setSubTitlePadding({4, 0, 0, 0});
    view->setFrame(Rect(0, 0, 320, 400));
    view->setYOffset(10);
    view->layoutIfNeeded();
    const double line = std::round(view->subtitleLabel()->font()->lineHeight());
    // The picture is centred with the paragraph; the empty title keeps the picture's place, so the
    // paragraph starts below the picture, never over it.
    const double picture = view->spinnerView()->frame().y();
    EXPECT_GT(picture, 10);
    EXPECT_EQ(view->titleLabel()->frame(), Rect(0, picture, 0, 64));
    EXPECT_EQ(view->subtitleLabel()->frame().y(), picture + 64 + 4 + line);
    // A view as short as the recently viewed strip: still below the picture.
    view->setFrame(Rect(0, 0, 768, 200));
    view->layoutIfNeeded();
    EXPECT_GE(view->subtitleLabel()->frame().y(), view->spinnerView()->frame().maxY());
}

TEST_F(EmptyMessageViewTest, ALoadingViewTurnsItsPicture) {
    auto view = LoadingMessageView::loadingMessageWithTitle("Loading", "silhouette.png", std::nullopt);
    EXPECT_EQ(view->subTitle(), "");
    EXPECT_TRUE(view->spinImage());
    EXPECT_TRUE(view->spinnerView()->animating());
    EXPECT_DOUBLE_EQ(view->spinnerView()->duration(), 1.0) << "one turn a second";
    view->setFrame(Rect(0, 0, 320, 400));
    auto window = makeWindow();
    window->addSubview(view);
    view->layoutIfNeeded();
    clock.advance(0.25);
    const auto t = view->imageView()->layer()->presentationLayer()->affineTransform();
    EXPECT_NEAR(std::atan2(t.b, t.a), std::numbers::pi / 2, 0.05) << "a quarter turn after a quarter second";
    view->setSpinImage(false);
    EXPECT_FALSE(view->spinnerView()->animating());
}

TEST_F(EmptyMessageViewTest, SilhouettesAreOneColourWithAShadowBelow) {
    // A square picture whose inner part is opaque: drawn as a flat shape.
    auto ctx = gfx::Context::makeImage(Size(20, 20), false, 1);
    ctx->setFillColor(gfx::Color::rgb8(200, 30, 30));
    ctx->fillRect(Rect(5, 5, 10, 10));
    auto view = std::make_shared<EmptyMessageImageView>(Rect(0, 0, 20, 20));
    view->setImage(ctx->makeImage());
    view->setColor(gfx::Color::rgb8(0, 0, 255));
    view->setShadowColor(gfx::Color::rgb8(0, 255, 0));
    view->setShadowOffset(Size(0, 2));
    auto shot = testsupport::picture(*view);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 10, 10), {0, 0, 255, 255}, 4));
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 10, 16), {0, 255, 0, 255}, 4)) << "one point lower";
    EXPECT_EQ(testsupport::pixelAt(*shot, 10, 3).a, 0);
}

TEST_F(EmptyMessageViewTest, TheBackgroundViewPicksThePictureForItsProportions) {
    auto portrait = testsupport::solidImage(Size(2, 3), gfx::Color::black());
    auto landscape = testsupport::solidImage(Size(3, 2), gfx::Color::black());
    auto view = std::make_shared<BackgroundView>(Rect(0, 0, 480, 320));
    view->setBackgroundImagePortrait(portrait);
    view->layoutIfNeeded();
    EXPECT_EQ(view->image(), portrait) << "no landscape picture: the portrait one";
    view->setBackgroundImageLandscape(landscape);
    view->layoutIfNeeded();
    EXPECT_EQ(view->image(), landscape);
    view->setFrame(Rect(0, 0, 320, 480));
    view->layoutIfNeeded();
    EXPECT_EQ(view->image(), portrait);
    view->setColor(gfx::Color::rgb8(9, 9, 9));
    EXPECT_EQ(view->backgroundColor(), gfx::Color::rgb8(9, 9, 9));
}

} // namespace
