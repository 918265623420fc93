// The brightness tray under a screen: dragging up on the screen's bottom strip pushes it up by at
// most 50 points, the release decides open or closed, a tap on the pushed-up screen closes it,
// and the slider sets the simulated screen's brightness, which dims what the screen shows.

#include "Classes/Viewer/SystemTray.h"
#include "Classes/Viewer/SystemTrayControlBrightness.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class SystemTrayTest : public testsupport::InterfaceTest {
protected:
    SystemTrayTest() {
        Relaymark::resetForTesting();
        window = makeWindow();
        screen = std::make_shared<ui::View>(window->bounds());
        screen->setBackgroundColor(gfx::Color(0.9, 0.9, 0.9));
        window->addSubview(screen);
        tray = std::make_shared<SystemTray>();
        tray->attachToView(screen);
    }
    ~SystemTrayTest() override {
        tray->unattachFromView();
        Relaymark::resetForTesting();
    }

    double bottom() const { return window->bounds().height(); }
    double pushed() const { return -screen->transform().ty; }
    // A drag straight up from the bottom strip by `distance` points, released or not.
    void dragUp(testsupport::Finger& finger, double distance, double fromY = -1) {
        const double y = fromY < 0 ? bottom() - 20 : fromY;
        finger.down({160, y});
        for (double d = 5; d < distance; d += 5)
            finger.move({160, y - d});
        finger.move({160, y - distance});
    }
    void settle() { clock.advance(1); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> screen;
    std::shared_ptr<SystemTray> tray;
};

TEST_F(SystemTrayTest, AHundredPointDragPushesTheScreenUpFiftyUnderAHalfDarkCover) {
    testsupport::Finger finger(window);
    dragUp(finger, 100);
    EXPECT_DOUBLE_EQ(pushed(), 50);
    EXPECT_DOUBLE_EQ(tray->dismissButton()->alpha(), 0.5);
    EXPECT_EQ(tray->superview(), window) << "the tray lies beside the screen it pushes";
    EXPECT_EQ(tray->frame(), gfx::Rect(0, bottom() - 50, 320, 50)) << "under the pushed screen's bottom edge";
    EXPECT_EQ(tray->contentView()->frame(), gfx::Rect(0, 0, 320, 50));
    finger.up();
    settle();
    EXPECT_TRUE(tray->isExpanded());

    // Half way: the body stays anchored to the bottom and the tray uncovers its top.
    tray->layoutContentView(-20);
    EXPECT_EQ(tray->frame(), gfx::Rect(0, bottom() - 20, 320, 20));
    EXPECT_EQ(tray->contentView()->frame(), gfx::Rect(0, -30, 320, 50));
    EXPECT_EQ(tray->shadowImageView()->frame().y(), 29);
}

TEST_F(SystemTrayTest, TheReleaseDecidesOpenBeyondThirtyFivePoints) {
    struct Case {
        double distance;
        bool opens;
    } cases[] = {{35, false}, {36, true}, {10, false}, {80, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Relaymark::resetForTesting();
        Relaymark::sharedInstance().setApplicationCode("code");
        // Sending stops, so the usage event stays in the queue where it is counted.
        Relaymark::sharedInstance().requestQueue().stop();
        const auto before = Relaymark::sharedInstance().requestQueue().waitingCount();
        testsupport::Finger finger(window);
        dragUp(finger, c.distance);
        finger.up();
        settle();
        EXPECT_EQ(tray->isExpanded(), c.opens);
        EXPECT_DOUBLE_EQ(pushed(), c.opens ? 50 : 0);
        EXPECT_EQ(tray->dismissButton()->superview() == screen, c.opens) << "the cover goes once closed";
        EXPECT_EQ(Relaymark::sharedInstance().requestQueue().waitingCount() - before, c.opens ? 1u : 0u)
            << "opening reports the usage event once";
        tray->expand(false, false);
        settle();
    }
}

TEST_F(SystemTrayTest, TappingThePushedScreenClosesAndAnyReleaseDecidesAgain) {
    tray->expand(true, false);
    ASSERT_TRUE(tray->isExpanded());
    testsupport::Finger finger(window);
    finger.tap({160, 150});
    settle();
    EXPECT_FALSE(tray->isExpanded()) << "the cover over the screen takes the tap";
    EXPECT_DOUBLE_EQ(pushed(), 0);

    // From open, a short pull on the strip (now 50 points higher) closes it again.
    tray->expand(true, false);
    dragUp(finger, 12, bottom() - 50 - 20);
    EXPECT_DOUBLE_EQ(pushed(), 50) << "clamped at 50";
    finger.up();
    settle();
    EXPECT_FALSE(tray->isExpanded());
}

TEST_F(SystemTrayTest, OnlyAnUpwardVerticalDragOnTheBottomStripStartsIt) {
    testsupport::Finger finger(window);
    // Down, on a closed tray.
    finger.down({160, bottom() - 30});
    for (double d = 5; d <= 40; d += 5)
        finger.move({160, bottom() - 30 + std::min(d, 29.0)});
    finger.up();
    settle();
    EXPECT_DOUBLE_EQ(pushed(), 0);
    EXPECT_FALSE(tray->isExpanded());
    // Sideways along the strip.
    finger.down({40, bottom() - 20});
    for (double d = 5; d <= 150; d += 5)
        finger.move({40 + d, bottom() - 20 - d / 20});
    finger.up();
    settle();
    EXPECT_DOUBLE_EQ(pushed(), 0);
    // Above the strip.
    dragUp(finger, 100, bottom() - 60);
    finger.up();
    settle();
    EXPECT_DOUBLE_EQ(pushed(), 0);
    EXPECT_FALSE(tray->isExpanded());
}

TEST_F(SystemTrayTest, TheSliderShowsAndSetsTheScreensBrightnessAndTheScreenDims) {
    auto main = ui::Screen::mainScreen();
    main->setBrightness(0.3);
    testsupport::Finger finger(window);
    dragUp(finger, 60);
    EXPECT_DOUBLE_EQ(tray->controlBrightness()->sliderView()->value(), 0.3);
    finger.up();
    settle();

    backend::ScreenRenderer renderer(main);
    main->setBrightness(1);
    auto bright = renderer.render()->makeImage();
    const auto full = testsupport::pixelAt(*bright, 160, 200);
    auto slider = tray->controlBrightness()->sliderView();
    slider->setValue(0.25);
    slider->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_DOUBLE_EQ(main->brightness(), 0.25);
    EXPECT_TRUE(renderer.needsRender());
    auto dim = renderer.render()->makeImage();
    const auto dimmed = testsupport::pixelAt(*dim, 160, 200);
    const double expected = full.r * (1 - 0.75 * backend::ScreenRenderer::kDimmestShade);
    EXPECT_NEAR(dimmed.r, expected, 3) << "the whole picture dims with the backlight";
}

TEST_F(SystemTrayTest, TurningTheDeviceClosesAtOnce) {
    tray->expand(true, true);
    settle();
    ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_FALSE(tray->isExpanded());
    EXPECT_DOUBLE_EQ(pushed(), 0);
    EXPECT_TRUE(tray->contentView()->isHidden());
    testsupport::Finger finger(window);
    dragUp(finger, 20);
    EXPECT_FALSE(tray->contentView()->isHidden()) << "shows again on the next pull";
    finger.up();
}

} // namespace
