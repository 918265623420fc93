#include "Platform/Backend/Headless.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Touch.h"

#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace ui;

namespace {

// Remembers what reached it, with locations in its own space.
class TouchPad : public View {
public:
    using View::View;
    std::vector<std::string> log;
    std::vector<Point> locations;
    std::size_t mostTouches = 0;
    std::string typed;
    bool canBecomeFirstResponder() const override { return true; }
    bool acceptsTextInput() const override { return true; }
    void insertText(const std::string& t) override { typed += t; }
    void deleteBackward() override {
        if (!typed.empty()) typed.pop_back();
    }
    void touchesBegan(const TouchSet& t, const Event* e) override { note("began", t, e); }
    void touchesMoved(const TouchSet& t, const Event* e) override { note("moved", t, e); }
    void touchesEnded(const TouchSet& t, const Event* e) override { note("ended", t, e); }
    void touchesCancelled(const TouchSet& t, const Event* e) override { note("cancelled", t, e); }

private:
    void note(const char* phase, const TouchSet& t, const Event* e) {
        log.push_back(phase);
        locations.push_back(t.front()->locationInView(this));
        mostTouches = std::max(mostTouches, e->touchesForView(this).size());
    }
};

class TitleView : public View {
public:
    using View::View;

protected:
    void drawRect(gfx::Context& c, const Rect& r) override {
        auto font = gfx::Font::boldSystemFont(20);
        gfx::drawText(c, "Tamblor", r, *font, gfx::LineBreakMode::Clip, gfx::TextAlignment::Center,
                      gfx::Color(1, 1, 1));
    }
};

gfx::Image::Ptr twoColours() {
    auto c = gfx::Context::makeImage(Size{20, 10}, false, 2);
    c->setFillColor(gfx::Color(1, 1, 0));
    c->fillRect(Rect(0, 0, 10, 10));
    c->setFillColor(gfx::Color(0, 1, 1));
    c->fillRect(Rect(10, 0, 10, 10));
    return c->makeImage();
}

bool close(gfx::Pixel p, gfx::Pixel q, int tolerance = 4) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

using HeadlessTest = testsupport::InterfaceTest;

} // namespace

TEST_F(HeadlessTest, ScreenshotShowsViewsImagesShadowsAndRoundCornersAtTheScreenScale) {
    auto window = makeWindow();
    window->setBackgroundColor(gfx::Color(1, 1, 1));
    auto red = std::make_shared<View>(Rect(0, 0, 160, 100));
    red->setBackgroundColor(gfx::Color(1, 0, 0));
    auto picture = std::make_shared<View>(Rect(160, 0, 160, 100));
    picture->layer()->setContents(twoColours());
    picture->setContentMode(ViewContentMode::ScaleToFill);
    auto card = std::make_shared<View>(Rect(60, 200, 200, 100));
    card->setBackgroundColor(gfx::Color(0, 0, 1));
    card->layer()->setCornerRadius(30);
    card->layer()->setShadowOpacity(1);
    card->layer()->setShadowOffset({0, 20});
    card->layer()->setShadowRadius(0);
    auto label = std::make_shared<TitleView>(Rect(0, 400, 320, 40));
    label->setBackgroundColor(gfx::Color(0, 0, 0));
    window->addSubview(red);
    window->addSubview(picture);
    window->addSubview(card);
    window->addSubview(label);

    backend::Headless headless;
    auto shot = headless.screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 640);
    EXPECT_EQ(shot->pixelHeight(), 960);
    EXPECT_DOUBLE_EQ(shot->scale(), 2);
    auto px = [&](double x, double y) { return shot->bitmap()->pixel(int(x * 2), int(y * 2)); };
    EXPECT_EQ(px(80, 50), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(close(px(170, 50), gfx::Pixel{255, 255, 0, 255})) << "the picture's left half, stretched";
    EXPECT_TRUE(close(px(310, 50), gfx::Pixel{0, 255, 255, 255}));
    EXPECT_EQ(px(160, 250), (gfx::Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(close(px(62, 202), gfx::Pixel{255, 255, 255, 255})) << "outside the round corner";
    EXPECT_TRUE(close(px(160, 310), gfx::Pixel{0, 0, 0, 255})) << "the shadow below the card";
    EXPECT_TRUE(close(px(62, 310), gfx::Pixel{255, 255, 255, 255})) << "the shadow has round corners too";
    int light = 0;
    for (int x = 100; x < 220; ++x)
        for (int y = 405; y < 435; ++y)
            light += px(x, y).r > 200;
    EXPECT_GT(light, 20) << "the drawn text shows on the black label";

    testsupport::TempDir dir;
    std::string path = dir.file("screen.png");
    ASSERT_TRUE(headless.writePNG(path));
    std::ifstream in(path, std::ios::binary);
    fnd::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = gfx::Image::fromData(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 640);
    EXPECT_EQ(back->bitmap()->pixel(160, 100), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_FALSE(headless.writePNGIfChanged(path)) << "nothing changed since";
    red->setBackgroundColor(gfx::Color(0, 1, 0));
    EXPECT_TRUE(headless.writePNGIfChanged(path));
}

TEST_F(HeadlessTest, SyntheticTouchesReachTheViewHitAndStayWithIt) {
    auto window = makeWindow();
    auto under = std::make_shared<TouchPad>(Rect(0, 0, 320, 480));
    auto over = std::make_shared<TouchPad>(Rect(100, 100, 100, 100));
    window->addSubview(under);
    window->addSubview(over);
    backend::Headless headless;

    headless.tap({150, 150});
    EXPECT_EQ(over->log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(over->locations.front(), (Point{50, 50}));
    EXPECT_TRUE(under->log.empty());
    headless.tap({20, 30});
    EXPECT_EQ(under->log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(over->log.size(), 2u);

    // A drag that leaves the view still belongs to it; its steps move the manual clock.
    over->log.clear();
    over->locations.clear();
    double start = fnd::Clock::now();
    headless.drag({150, 150}, {300, 150}, 5, 0.5);
    EXPECT_NEAR(fnd::Clock::now() - start, 0.5, 1e-9);
    EXPECT_EQ(over->log.size(), 7u);
    EXPECT_EQ(over->log[1], "moved");
    EXPECT_EQ(over->log.back(), "ended");
    EXPECT_EQ(over->locations.back(), (Point{200, 50})) << "beyond its bounds, in its own space";

    // A pinch puts two touches on a view that takes several.
    over->setMultipleTouchEnabled(true);
    over->log.clear();
    headless.pinch({150, 150}, 20, 80, 4, 0.2);
    EXPECT_EQ(over->mostTouches, 2u);
    EXPECT_EQ(over->log.front(), "began");
    // One that takes one touch at a time gets the first only.
    under->log.clear();
    under->mostTouches = 0;
    headless.pinch({40, 300}, 20, 40, 2, 0.1);
    EXPECT_EQ(under->mostTouches, 1u);

    // Typed text goes to the first responder.
    ASSERT_TRUE(over->becomeFirstResponder());
    headless.type("héllo\bo\n");
    EXPECT_EQ(over->typed, "héllo\n");

    // Nothing gets through while the application ignores events, or to an animating view.
    over->log.clear();
    Application::sharedApplication().beginIgnoringInteractionEvents();
    headless.tap({150, 150});
    Application::sharedApplication().endIgnoringInteractionEvents();
    EXPECT_TRUE(over->log.empty());
    View::animateWithDuration(1, [&] { over->setAlpha(0.5); });
    under->log.clear();
    headless.tap({150, 150});
    EXPECT_TRUE(over->log.empty());
    EXPECT_EQ(under->log.size(), 2u) << "the view beneath takes the tap";
}

TEST_F(HeadlessTest, AnimationsShowOnScreenWhileTheyRun) {
    auto window = makeWindow();
    window->setBackgroundColor(gfx::Color(0, 0, 0));
    auto box = std::make_shared<View>(Rect(0, 0, 40, 40));
    box->setBackgroundColor(gfx::Color(1, 1, 1));
    window->addSubview(box);
    backend::Headless headless;
    View::animateWithDuration(1, 0, ViewAnimationOptionCurveLinear, [&] { box->setCenter({220, 20}); });
    clock.advance(0.5);
    auto shot = headless.screenshot();
    EXPECT_EQ(shot->bitmap()->pixel(2 * 120, 40), (gfx::Pixel{255, 255, 255, 255})) << "half way";
    EXPECT_EQ(shot->bitmap()->pixel(2 * 20, 40), (gfx::Pixel{0, 0, 0, 255})) << "gone from the start";
    EXPECT_EQ(shot->bitmap()->pixel(2 * 220, 40), (gfx::Pixel{0, 0, 0, 255})) << "not yet at the end";
}
