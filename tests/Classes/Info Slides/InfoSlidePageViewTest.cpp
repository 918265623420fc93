#include "Classes/Info Slides/InfoSlidePageView.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "support/HTTPTestServer.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/ThemeFixtures.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using gfx::Rect;
using gfx::Size;

// Pictures named by pages resolve to files the test writes.
class InfoSlidePageViewTest : public testsupport::InterfaceTest {
protected:
    InfoSlidePageViewTest() {
        gfx::Image::resetForTesting();
        gfx::Image::setResourceResolver([dir = dir_.path()](const std::string& name, const std::string& type) {
            auto path = dir / (name + "." + type);
            return std::filesystem::exists(path) ? std::optional<std::string>(path.string()) : std::nullopt;
        });
    }
    ~InfoSlidePageViewTest() override { gfx::Image::resetForTesting(); }

    // The background loads finished and their results shown.
    static void settle() {
        fnd::DispatchQueue::global()->drain();
        fnd::RunLoop::main().runPending();
    }

    testsupport::TempDir dir_;
};

TEST_F(InfoSlidePageViewTest, PicturesFitThePictureArea) {
    struct Case {
        const char* name;
        Size picture;
        int alignment;
        Size fixedSize;
        Rect container;
    };
    const Case cases[] = {
        {"wide, centred", {600, 400}, 0, {}, Rect(0, 150, 300, 200)},
        {"wide, at the top", {600, 400}, 1, {}, Rect(0, 100, 300, 200)},
        {"small, centred", {200, 100}, 0, {}, Rect(50, 200, 200, 100)},
        {"tall, fitted to the height", {100, 600}, 0, {}, Rect(125, 100, 50, 300)},
        {"a fixed size wins", {600, 400}, 0, {120, 80}, Rect(90, 210, 120, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = InfoSlidePageView::pageWithImage(testsupport::solidImage(c.picture, gfx::Color::black()), "", "",
                                                     std::string("choice"), false);
        page->setFrame(Rect(0, 0, 300, 400));
        page->setImageAlignment(c.alignment);
        page->setImagePaddingY(100);
        page->setImageSize(c.fixedSize);
        page->prepareForDisplay();
        page->layoutIfNeeded();
        EXPECT_EQ(page->imageContainerView()->frame(), c.container);
        EXPECT_EQ(page->imageView()->frame().size, c.container.size);
        EXPECT_FALSE(page->imageContainerView()->isHidden());
        EXPECT_FALSE(page->imageLoadingSpinner()->isAnimating());
        EXPECT_EQ(std::any_cast<std::string>(page->userInfo()), "choice");
    }
}

TEST_F(InfoSlidePageViewTest, LoadsStartOnTheFirstLayoutWithAWidth) {
    testsupport::writePicture(dir_.path() / "slide-picture.png", 80, 60);
    auto page = InfoSlidePageView::pageWithImageName("slide-picture", "Text", "Header", 7, false);
    EXPECT_EQ(page->tag(), 7);
    page->setFrame(Rect(0, 0, 0, 400));
    page->prepareForDisplay();
    settle();
    EXPECT_FALSE(page->preparedForDisplay());
    EXPECT_FALSE(page->imageView()->image());
    page->layoutIfNeeded();
    EXPECT_TRUE(page->imageLoadingSpinner()->isAnimating()) << "no picture yet";
    EXPECT_TRUE(page->imageContainerView()->isHidden());

    page->setFrame(Rect(0, 0, 300, 400));
    page->prepareForDisplay();
    EXPECT_TRUE(page->preparedForDisplay());
    settle();
    ASSERT_TRUE(page->imageView()->image());
    EXPECT_EQ(page->imageView()->image()->size(), Size(80, 60));
    page->layoutIfNeeded();
    EXPECT_FALSE(page->imageLoadingSpinner()->isAnimating());
}

TEST_F(InfoSlidePageViewTest, AnimatedPagesTurnTheirFramesOnlyWhileInView) {
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back("frame-" + std::to_string(i));
        testsupport::writePicture(dir_.path() / (names.back() + ".png"), 30 + i, 20);
    }
    names.insert(names.begin() + 1, "no-such-frame"); // skipped
    auto page = std::make_shared<InfoSlidePageView>(Rect(), names, "", "", 0, false);
    EXPECT_EQ(page->animationFrameTime(), 0.75f);
    EXPECT_TRUE(page->animationFade());
    page->setAnimationFade(false);
    page->setAnimationFrameTime(0.5f);
    page->setFrame(Rect(0, 0, 300, 400));
    page->prepareForDisplay();
    settle();
    ASSERT_EQ(page->images().size(), 3u);
    auto shown = [&] {
        const auto& image = page->imageView()->image();
        for (std::size_t i = 0; i < page->images().size(); ++i)
            if (image == page->images()[i]) return int(i);
        return -1;
    };
    EXPECT_EQ(shown(), 0);
    clock.advance(2);
    EXPECT_EQ(shown(), 0) << "still while not in view";

    page->pageDidAppear();
    std::vector<int> seen{shown()};
    for (int i = 0; i < 3; ++i) {
        clock.advance(0.49);
        EXPECT_EQ(shown(), seen.back()) << "not before its frame time";
        clock.advance(0.01);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    page->pageDidAppear(); // told again by a layout: keeps its pace
    clock.advance(0.5);
    EXPECT_EQ(shown(), 1);
    page->pageDidDisappear();
    clock.advance(2);
    EXPECT_EQ(shown(), 1);
    EXPECT_FALSE(page->isAnimating());
}

TEST_F(InfoSlidePageViewTest, ABackslashAndNBreakTheLine) {
    auto page = InfoSlidePageView::pageWithImageName("x", "First line\\nsecond line", "A\\nB");
    EXPECT_EQ(page->text(), "First line\nsecond line");
    EXPECT_EQ(page->headerText(), "A\nB");
    // Shown by the page's own label when the slide view does not draw the texts itself.
    page->label()->setText(page->text());
    page->setFrame(Rect(0, 0, 300, 400));
    page->layoutIfNeeded();
    const double line = page->label()->font()->lineHeight();
    EXPECT_GT(page->label()->frame().height(), 1.5 * line);
    EXPECT_LT(page->label()->frame().height(), 2.5 * line);
}

TEST_F(InfoSlidePageViewTest, APictureByAddressIsReadFromTheNetworkWithinBounds) {
    testsupport::writePicture(dir_.path() / "served.png", 40, 30);
    std::ifstream in(dir_.path() / "served.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testsupport::HTTPTestServer server;
    server.server().Get("/served.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(png, "image/png");
    });
    server.server().Get("/huge.png", [&](const httplib::Request&, httplib::Response& res) {
        std::string body = png;
        body.resize(InfoSlidePageView::kImageURLMaxBytes + 1, '\0');
        res.set_content(body, "image/png");
    });
    server.start();

    struct Case {
        const char* path;
        bool shown;
    };
    for (const Case& c : {Case{"/served.png", true}, Case{"/missing.png", false}, Case{"/huge.png", false}}) {
        SCOPED_TRACE(c.path);
        auto page = std::make_shared<InfoSlidePageView>();
        page->setImageURL(fnd::URL::parse(server.url(c.path)));
        page->setFrame(Rect(0, 0, 300, 400));
        page->prepareForDisplay();
        settle();
        page->layoutIfNeeded();
        EXPECT_EQ(bool(page->imageView()->image()), c.shown);
        EXPECT_EQ(page->imageLoadingSpinner()->isAnimating(), !c.shown) << "a failed read keeps its spinner";
        if (c.shown) {
            EXPECT_EQ(page->imageView()->image()->pixelWidth(), 40);
        }
    }
}

} // namespace
