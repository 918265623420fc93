#include "Classes/Model/AutoLockManager.h"

#include "Classes/Model/QNSettings.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Foundation/IdleTimer.h"
#include "Platform/UIKit/ViewController.h"

#include "Classes/support/AccountsFixture.h"
#include "support/Finger.h"
#include "support/ManualClock.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// The player screen's reports, as its notifications hand them on.
struct Player {
    void post(int state, bool onAirplay) { AutoLockManager::defaultManager().airplayStateChanged(state, onAirplay); }
};

struct SlideShow : AutoLockManager::SlideShowState {
    bool running = false;
    bool slideShowRunning() const override { return running; }
    void post(bool run) {
        running = run;
        fnd::NotificationCenter::defaultCenter().post(AutoLockManager::ImageSlideShowSlideshowStatusUpdated,
                                                      static_cast<const AutoLockManager::SlideShowState*>(this));
    }
};

class AutoLockManagerTest : public testsupport::AccountsFixture {
protected:
    AutoLockManagerTest() {
        testsupport::resetInterface();
        AutoLockManager::resetForTesting();
        fnd::IdleTimer::resetForTesting();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        auto admin = addAccount("Master");
        admin->setPinEnabled(true);
        admin->setPin("1234");
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, AutoLockManager::AutoLockShouldActivateLockNotification, nullptr,
            [this](const fnd::Notification&) { ++locks; });
    }
    ~AutoLockManagerTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        AutoLockManager::resetForTesting();
        fnd::IdleTimer::resetForTesting();
        window.reset();
        testsupport::resetInterface();
    }

    static AutoLockManager& manager() { return AutoLockManager::defaultManager(); }
    static void setMode(std::int32_t type, std::int32_t seconds = 0) {
        security().setAutoLockType(type);
        security().setAutoLockTimerSeconds(seconds);
        manager().refreshSecurityType();
    }
    static void post(const char* name) { fnd::NotificationCenter::defaultCenter().post(name); }
    ui::View::Ptr rootView() const { return window->rootViewController()->view(); }

    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    int locks = 0;
};

TEST_F(AutoLockManagerTest, EachModeLocksOnItsOwnEvent) {
    struct Case {
        std::int32_t mode;
        bool armed;
        int onResign;
        int onBackground;
    } cases[] = {
        {0, true, 1, 0}, {1, true, 0, 1}, {2, true, 0, 0}, {3, true, 0, 0},
        {0, false, 0, 0}, {1, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.armed ? " armed" : " disarmed"));
        manager().start();
        setMode(c.mode);
        if (!c.armed) manager().stop();
        locks = 0;
        post(ui::ApplicationWillResignActiveNotification);
        EXPECT_EQ(locks, c.onResign);
        locks = 0;
        post(ui::ApplicationDidEnterBackgroundNotification);
        EXPECT_EQ(locks, c.onBackground);
        post(ui::ApplicationWillEnterForegroundNotification);
        post(ui::ApplicationDidBecomeActiveNotification);
    }
}

TEST_F(AutoLockManagerTest, TheSnapshotIsHiddenOnlyWhenArmedAndALockCanShow) {
    struct Case {
        const char* name;
        bool armed;
        bool pinEnabled;
        std::int32_t mode;
        bool hidden;
    } cases[] = {
        {"armed, keypad", true, true, 1, true},
        {"armed, keypad, never locks", true, true, 2, true},
        {"disarmed", false, true, 1, false},
        {"no keypad to show", true, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        security().accounts().front()->setPinEnabled(c.pinEnabled);
        manager().start();
        setMode(c.mode);
        if (!c.armed) manager().stop();
        post(ui::ApplicationDidEnterBackgroundNotification);
        EXPECT_EQ(rootView()->alpha(), c.hidden ? 0 : 1);
        post(ui::ApplicationWillEnterForegroundNotification);
        clock.advance(0.8); // shown again after a short delay
        EXPECT_EQ(rootView()->alpha(), 1);
    }
}

TEST_F(AutoLockManagerTest, TimerModeLocksAfterTheIdleLimitOfAtLeastAMinute) {
    struct Case {
        std::int32_t stored;
        double limit;
    } cases[] = {{0, 60}, {30, 60}, {59, 60}, {60, 60}, {120, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        manager().start();
        setMode(3, c.stored);
        locks = 0;
        clock.advance(c.limit); // exactly the limit is not more than it
        EXPECT_EQ(locks, 0);
        clock.advance(1.0);
        EXPECT_EQ(locks, 1);
        clock.advance(c.limit); // the countdown starts again after a lock
        EXPECT_EQ(locks, 1);
        clock.advance(1.0);
        EXPECT_EQ(locks, 2);
    }
}

TEST_F(AutoLockManagerTest, TouchesPostponeTheTimerWithoutBeingTakenFromTheInterface) {
    manager().start();
    setMode(3, 60);
    ASSERT_TRUE(manager().windowGesture());
    clock.advance(50);
    testsupport::Finger finger(window);
    finger.down({100, 100});
    finger.up();
    clock.advance(50);
    EXPECT_EQ(locks, 0);
    clock.advance(11);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(manager().windowGesture()->state(), ui::GestureRecognizer::State::Possible);

    setMode(1); // leaving timer mode takes the recogniser and the timer away
    EXPECT_FALSE(manager().windowGesture());
    EXPECT_FALSE(manager().autoLockTimer());
}

TEST_F(AutoLockManagerTest, MoviesSlideShowsAndAWakeScreenHoldTheTimer) {
    Player player;
    SlideShow show;
    struct Case {
        const char* name;
        std::function<void(bool)> hold;
    } cases[] = {
        {"movie", [&](bool on) { player.post(on ? 1 : 0, false); }},
        {"slide show", [&](bool on) { show.post(on); }},
        {"idle timer disabled", [&](bool on) { fnd::IdleTimer::setDisabled(on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager().start();
        setMode(3, 60);
        locks = 0;
        clock.advance(30);
        c.hold(true);
        clock.advance(600);
        EXPECT_EQ(locks, 0);
        c.hold(false);
        clock.advance(60); // the countdown starts when the hold ends
        EXPECT_EQ(locks, 0);
        clock.advance(2);
        EXPECT_EQ(locks, 1);
    }
}

TEST_F(AutoLockManagerTest, NothingLocksWhileAVideoPlaysOverAirPlay) {
    auto& device = ui::Device::currentDevice();
    device.setHasProximitySensorForTesting(true);
    security().setAirLockEnabled(true);
    manager().start();
    setMode(0);
    Player player;
    player.post(1, true);
    EXPECT_TRUE(manager().airplayIsActive());
    post(ui::ApplicationWillResignActiveNotification);
    device.setProximityStateForTesting(true);
    clock.advance(1);
    device.setProximityStateForTesting(false);
    EXPECT_EQ(locks, 0);

    player.post(0, true); // a stopped player plays nothing over AirPlay
    EXPECT_FALSE(manager().airplayIsActive());
    post(ui::ApplicationWillResignActiveNotification);
    EXPECT_EQ(locks, 1);
}

TEST_F(AutoLockManagerTest, ThePlayerScreensNotificationsAreHeard) {
    manager().start();
    manager().airplayStateChanged(1, true);
    ASSERT_TRUE(manager().movieIsPlaying());
    ASSERT_TRUE(manager().airplayIsActive());
    // A screen with nothing loaded reports itself stopped, and so not on AirPlay.
    auto screen = std::make_shared<HXMediaPlayerViewController>(std::make_shared<HXMediaPlaylist>(
        std::vector<HXMediaFile::Ptr>{}));
    for (const char* name : {HXMediaPlayerPlayStateUpdatedNotification, HXMediaPlayerAirplayActiveChangedNotification}) {
        manager().airplayStateChanged(1, true);
        fnd::NotificationCenter::defaultCenter().post(name, screen.get());
        EXPECT_FALSE(manager().movieIsPlaying()) << name;
        EXPECT_FALSE(manager().airplayIsActive()) << name;
    }
    screen->close();
}

TEST_F(AutoLockManagerTest, CoveringTheSensorForHalfASecondLocks) {
    auto& device = ui::Device::currentDevice();
    EXPECT_FALSE(manager().supportsAirLock()); // no sensor on this machine
    device.setHasProximitySensorForTesting(true);
    EXPECT_TRUE(manager().supportsAirLock());
    EXPECT_FALSE(device.isProximityMonitoringEnabled()); // back to the setting, off

    security().setAirLockEnabled(true);
    manager().start();
    setMode(2);
    EXPECT_TRUE(device.isProximityMonitoringEnabled());
    device.setProximityStateForTesting(true);
    clock.advance(0.4);
    device.setProximityStateForTesting(false);
    clock.advance(1);
    EXPECT_EQ(locks, 0);
    device.setProximityStateForTesting(true);
    clock.advance(0.5);
    EXPECT_EQ(locks, 1);
}

TEST_F(AutoLockManagerTest, ReturningAfterTheLimitLocksAtOnce) {
    manager().start();
    setMode(3, 60);
    post(ui::ApplicationDidEnterBackgroundNotification);
    fnd::Clock::advance(300); // no timer runs in the background
    EXPECT_EQ(locks, 0);
    post(ui::ApplicationWillEnterForegroundNotification);
    EXPECT_EQ(locks, 1);
}

TEST_F(AutoLockManagerTest, ASecuritySectionReplacedLaterIsTheOneInForce) {
    manager().start();
    setMode(1);
    auto replaced = std::make_shared<QNSettingsSecurity>();
    replaced->setAutoLockType(0);
    settings().setSecurity(replaced);
    post(ui::ApplicationWillResignActiveNotification);
    EXPECT_EQ(locks, 1);
}

} // namespace
