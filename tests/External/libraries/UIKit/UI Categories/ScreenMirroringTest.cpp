#include "External/libraries/UIKit/UI Categories/UIApplication+ScreenMirroring.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class ScreenMirroringTest : public testsupport::InterfaceTest {
protected:
    ScreenMirroringTest() {
        ScreenMirroring::resetForTesting();
        for (const char* name : {ApplicationDidSetupScreenMirroringNotification,
                                 ApplicationDidDisableScreenMirroringNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const fnd::Notification& n) {
                    heard.push_back(n.name.substr(13) + (n.object ? "" : " (none)"));
                });
    }
    ~ScreenMirroringTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        ScreenMirroring::resetForTesting();
    }
    std::vector<std::string> heard;
};

} // namespace

TEST_F(ScreenMirroringTest, QueriesAndShowingAViewNeedAConnectedMirroredScreen) {
    EXPECT_TRUE(ScreenMirroring::isSupported());
    EXPECT_FALSE(ScreenMirroring::hasExternalMonitorConnected());
    auto earlier = std::make_shared<View>();
    ScreenMirroring::showViewOnMonitor(earlier);
    EXPECT_EQ(ScreenMirroring::viewOnMonitor(), nullptr) << "inactive: nothing is shown";
    ScreenMirroring::setupScreenMirroringWithFramesPerSecond(0);
    EXPECT_FALSE(ScreenMirroring::isScreenMirroringActive()) << "one screen only";

    auto tv = Screen::connectExternalScreen({ScreenMode{{1920, 1080}}, ScreenMode{{640, 960}}});
    EXPECT_TRUE(ScreenMirroring::hasExternalMonitorConnected());
    ASSERT_TRUE(ScreenMirroring::isScreenMirroringActive()) << "the connection sets it up";
    EXPECT_EQ(ScreenMirroring::currentMirroringScreen(), tv);
    EXPECT_EQ(tv->currentMode().size, (Size{640, 960})) << "the mode of the main screen's size";
    auto window = ScreenMirroring::mirroredWindow();
    EXPECT_EQ(window->screen(), tv);
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->subviews(), (std::vector<View::Ptr>{ScreenMirroring::backgroundImageView(),
                                                          ScreenMirroring::mirroredImageView()}));
    EXPECT_EQ(ScreenMirroring::displayLink(), nullptr) << "no snapshots at a rate of 0";

    auto shown = std::make_shared<View>();
    ScreenMirroring::showViewOnMonitor(shown);
    EXPECT_EQ(shown->superview(), window);
    EXPECT_EQ(shown->frame(), window->bounds());
    Screen::disconnectScreen(tv);
    EXPECT_FALSE(ScreenMirroring::isScreenMirroringActive());
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"DidSetupScreenMirroringNotification",
                                               "DidDisableScreenMirroringNotification"}));
}

TEST_F(ScreenMirroringTest, SnapshotsFollowTheRateAndModeChangesRebuild) {
    auto main = std::make_shared<Window>(Screen::mainScreen()->bounds());
    main->setBackgroundColor(gfx::Color(1, 0, 0));
    main->makeKeyAndVisible();
    auto tv = Screen::connectExternalScreen({ScreenMode{{1280, 720}}, ScreenMode{{800, 600}}});
    ScreenMirroring::setupScreenMirroringWithFramesPerSecond(25);
    ASSERT_TRUE(ScreenMirroring::displayLink());
    EXPECT_EQ(ScreenMirroring::displayLink()->frameInterval(), 2);
    EXPECT_EQ(tv->currentMode().size, (Size{1280, 720})) << "no mode of the main screen's size: the first";
    clock.advance(1.0 / 30 + 1e-6);
    auto picture = ScreenMirroring::mirroredImageView()->layer()->contents();
    ASSERT_TRUE(picture) << "a snapshot of the first window";
    EXPECT_EQ(picture->bitmap()->pixel(10, 10), (gfx::Pixel{255, 0, 0, 255}));

    ScreenMirroring::pauseScreenMirroring();
    main->setBackgroundColor(gfx::Color(0, 0, 1));
    clock.advance(0.1);
    EXPECT_EQ(ScreenMirroring::mirroredImageView()->layer()->contents(), picture) << "paused";
    ScreenMirroring::resumeScreenMirroring();
    clock.advance(0.1);
    EXPECT_NE(ScreenMirroring::mirroredImageView()->layer()->contents(), picture);

    heard.clear();
    auto oldWindow = ScreenMirroring::mirroredWindow();
    tv->setCurrentMode(ScreenMode{{800, 600}});
    EXPECT_EQ(heard, (std::vector<std::string>{"DidDisableScreenMirroringNotification",
                                               "DidSetupScreenMirroringNotification"}));
    EXPECT_NE(ScreenMirroring::mirroredWindow(), oldWindow) << "a mode change makes the window again";
    EXPECT_TRUE(ScreenMirroring::isMirroringPaused() == false);

    ScreenMirroring::setupScreenMirroringWithFramesPerSecond(60);
    EXPECT_EQ(ScreenMirroring::displayLink()->frameInterval(), 1);
    ScreenMirroring::updateMirroredWindowTransformForInterfaceOrientation(3);
    auto mirrored = ScreenMirroring::mirroredImageView();
    EXPECT_EQ(mirrored->center(), (Point{640, 360})) << "placed on the screen's application frame";
    EXPECT_NEAR(mirrored->transform().b, -1, 1e-12) << "turned a quarter back for landscape right";

    ScreenMirroring::disableScreenMirroring();
    EXPECT_FALSE(ScreenMirroring::isScreenMirroringActive());
    EXPECT_EQ(ScreenMirroring::displayLink(), nullptr);
    heard.clear();
    Screen::disconnectScreen(tv);
    Screen::connectExternalScreen({});
    EXPECT_TRUE(heard.empty()) << "no longer listening";
}
