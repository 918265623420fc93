// The application as the owner sees it, drawn headless into frame/ beside the test program: the
// first run and the lock on both device frames; on the iPhone frame the vault, a theme change
// half-way through its turn, and the remote PIN reset's offer over the lock.
#include "Classes/Frame/AppDelegateFixture.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"

namespace {

using frametest::AppDelegateTest;
using frametest::variety;

class FrameScreenshotsTest : public AppDelegateTest {
protected:
    gfx::Image::Ptr shoot(const std::string& name) {
        backend::Headless headless;
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("frame") / (name + ".png")).string()));
        return std::const_pointer_cast<gfx::Image>(shot);
    }

    // Each device frame, launched afresh with the accounts the body's setup makes.
    template <class Setup, class Body> void forEachDevice(Setup setup, Body body) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
            const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
            SCOPED_TRACE(device);
            startOver();
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
            setup();
            launch();
            settle(1.5);
            body(device);
        }
    }
};

TEST_F(FrameScreenshotsTest, FirstRunAndLockOnBothFrames) {
    forEachDevice([] {}, [&](const std::string& device) {
        ASSERT_TRUE(delegate->setupManager());
        EXPECT_GT(variety(shoot("first-run-" + device)), 0.05) << "the keypad shows";
    });
    forEachDevice([this] { account("Ann", "1234"); }, [&](const std::string& device) {
        ASSERT_TRUE(lock().showingKeypad());
        EXPECT_GT(variety(shoot("lock-" + device)), 0.05);
    });
}

TEST_F(FrameScreenshotsTest, TheVaultATurningThemeAndTheResetOfferOnTheIPhone) {
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    ASSERT_TRUE(delegate->currentApplicationController());
    EXPECT_GT(variety(shoot("vault-iphone")), 0.02);

    HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
    // A quarter of the turn: half-way the card stands edge-on.
    settle(OstrelAppDelegate::kThemeAnimationDelay + OstrelAppDelegate::kThemeAnimationDuration / 4);
    EXPECT_GT(variety(shoot("theme-change-iphone")), 0.02);
    settle(1);

    delegate->accountShouldLock(false);
    settle(1);
    delegate->showKeypadPinReset();
    settle(0.5);
    ASSERT_TRUE(MessageAlert::lastAlert() && MessageAlert::lastAlert()->isVisible());
    EXPECT_GT(variety(shoot("reset-offer-iphone")), 0.05);
    ASSERT_TRUE(pressAlert(fnd::localized("SkellowTriggeredButton")));
    settle(1);
    EXPECT_GT(variety(shoot("reset-keypad-iphone")), 0.05);
}

} // namespace
