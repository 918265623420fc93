// The code check and what follows a wrong code: the decoy account, the lock-out, the intruder's
// picture and the report to the remote lock service, driven through the typed-code entry as the
// lock screen drives it.

#include "Classes/Keypads/Shared/QNSecurityTypeViewController.h"
#include "Classes/Keypads/Shared/SecurityTypeView.h"
#include "Classes/Model/LogEntry.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/SecurityLogger.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Media/CaptureDevice.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"

#include "Classes/support/AccountsFixture.h"
#include "support/Finger.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/TestCamera.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Presses a button of the alert shown last with a finger, as the user would.
void pressAlertButton(int index) {
    fnd::RunLoop::main().advance(1); // the alert has come in
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    auto button = alert->buttonAtIndex(index);
    ASSERT_TRUE(button);
    ui::Rect r = button->convertRectToView(button->bounds(), nullptr);
    testsupport::Finger(alert->window()).tap({r.midX(), r.midY()});
    fnd::RunLoop::main().advance(1); // and has gone
}

// An entry screen as the keypad is one, without its pictures: it logs the unlock and ends its
// success display half a second later.
class TypedEntry : public QNSecurityTypeViewController {
public:
    using QNSecurityTypeViewController::QNSecurityTypeViewController;
    std::vector<std::string> hooks;

    void type(const std::string& code) {
        for (char c : code) keyEntered(std::string(1, c));
    }

protected:
    void pinUpdated() override { hooks.push_back("updated " + currentPin().value_or("")); }
    void pinEntryStepValidation() override { hooks.push_back("again"); }
    void invalidPinEntryPinEntered() override { hooks.push_back("mismatch"); }
    void validPinEntered(const std::shared_ptr<QNAccount>& account, std::function<void()> done) override {
        unlockedAccount(account);
        fnd::DispatchQueue::main()->after(0.5, std::move(done));
    }
    void validPinEntryPinEntered(std::function<void()> done) override {
        fnd::DispatchQueue::main()->after(0.5, std::move(done));
    }
};

// The lock screen's side: records what it hears and answers as the lock screen does.
struct LockPolicyLockScreen : SecurityTypeViewControllerDelegate {
    std::vector<std::string> calls;
    std::weak_ptr<SecurityTypeViewController> screen;

    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& a) override { calls.push_back("unlocked " + a->name()); }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& a) override {
        calls.push_back("finished " + a->name());
    }
    void keypadFailedAttempt(std::uint32_t n) override {
        calls.push_back("failed " + std::to_string(n));
        SecurityTypeViewController::takeIntruderPictureIfAsked(n);
    }
    void keypadMaximumPinAttemptsWithMessage(bool message) override {
        calls.push_back(message ? "maximum, lock out" : "maximum, decoy");
        if (auto s = screen.lock()) s->reportMaximumAttempts(message);
    }
};

std::vector<std::int32_t> lockPolicyEvents(const std::shared_ptr<SecurityLogger>& log) {
    std::vector<std::int32_t> codes; // oldest first, as they happened
    for (const auto& e : log->entries()) codes.insert(codes.begin(), e->loginStatus());
    return codes;
}

class LockPolicyTest : public testsupport::AccountsFixture {
protected:
    LockPolicyTest() {
        testsupport::resetInterface();
        server.server().Post(R"(/device/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            reports.push_back(request.path + " " + request.body);
            response.set_content("ok", "text/plain");
        });
        server.start();
        fnd::environment::set("TAMBLOR_INFO_SkellowBaseURL", server.url(""));
        fnd::URLConnection::trustOnlyCertificatesForTesting(server.certificate());
        ui::Application::sharedApplication().setTerminationHandler([this] { ++ended; });
        owner = addAccount("Owner");
        owner->setPin("1234");
        owner->setPinEnabled(true);
        owner->setShowOnAccountSelection(false);
    }
    ~LockPolicyTest() override {
        if (auto alert = MessageAlert::lastAlert(); alert && alert->isVisible()) pressAlertButton(0);
        fnd::environment::unset("TAMBLOR_INFO_SkellowBaseURL");
        fnd::URLConnection::trustOnlyCertificatesForTesting("");
        av::CaptureDevice::resetForTesting();
        testsupport::resetInterface();
    }

    std::shared_ptr<QNAccount> addDecoy(const std::string& name, std::int32_t threshold) {
        auto decoy = addAccount(name);
        decoy->setAccountType(QNAccount::AccountTypeMirandel);
        decoy->setDummyInvalidLoginCount(threshold);
        decoy->setPin("0000");
        return decoy;
    }

    // A shown entry screen for the lock screen, no account chosen.
    std::shared_ptr<TypedEntry> entry(std::int32_t mode = 0, std::shared_ptr<QNAccount> account = nullptr) {
        auto screen = std::make_shared<TypedEntry>(mode, std::move(account), false);
        screen->setDelegate(lock);
        lock->screen = screen;
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
        return screen;
    }

    // A device on which no code was ever wrong.
    static void forgetLockOut() {
        auto& defaults = fnd::UserDefaults::standard();
        for (const char* key : {SecurityTypeViewController::kFailedAttemptsKey, SecurityTypeViewController::kLockOutsKey,
                                SecurityTypeViewController::kLockedUntilKey,
                                SecurityTypeViewController::kLockOutLeftKey, SecurityTypeViewController::kLockOutSinceKey})
            defaults.removeObjectForKey(key);
        defaults.synchronize();
    }
    // The message of the alert shown now, if one is.
    static std::optional<std::string> visibleAlert() {
        auto alert = MessageAlert::lastAlert();
        if (!alert || !alert->isVisible()) return std::nullopt;
        return alert->message();
    }
    // As a relaunch: the process's state goes, what was written stays.
    void relaunch() {
        if (visibleAlert()) pressAlertButton(0);
        restart();
        ui::Application::resetForTesting();
        ui::Application::sharedApplication().setTerminationHandler([this] { ++ended; });
        ended = 0;
        owner = security().accounts().front();
    }

    std::size_t reportCount() {
        std::lock_guard guard(mutex);
        return reports.size();
    }

    testsupport::ManualClock clock;
    testsupport::HTTPTestServer server{testsupport::HTTPTestServer::Scheme::HTTPS};
    std::mutex mutex;
    std::vector<std::string> reports;
    int ended = 0;
    std::shared_ptr<QNAccount> owner;
    std::shared_ptr<LockPolicyLockScreen> lock = std::make_shared<LockPolicyLockScreen>();
};

TEST_F(LockPolicyTest, DecoyAndLockOutFollowTheCountOfWrongCodes) {
    struct Case {
        const char* name;
        std::int32_t maximum;
        std::vector<std::int32_t> decoys; // thresholds, in the stored order
        int wrongCodes;
        std::vector<std::string> calls;
        std::vector<std::int32_t> globalLog;
        bool lockOut;
    } cases[] = {
        {"maximum 3", 3, {}, 3,
         {"failed 1", "failed 2", "maximum, lock out", "failed 3"}, {0, 0, 0}, true},
        {"no maximum", 0, {}, 7,
         {"failed 1", "failed 2", "failed 3", "failed 4", "failed 5", "failed 6", "failed 7"},
         {0, 0, 0, 0, 0, 0, 0}, false},
        {"no maximum, decoy at 2", 0, {2}, 2,
         {"failed 1", "maximum, decoy", "failed 2", "unlocked Decoy 1", "finished Decoy 1"}, {0, 2}, false},
        {"decoy at 2, maximum 2", 2, {2}, 2,
         {"failed 1", "maximum, decoy", "failed 2", "unlocked Decoy 1", "finished Decoy 1"}, {0, 2}, false},
        {"decoy at 5, maximum 3", 3, {5}, 3,
         {"failed 1", "failed 2", "maximum, lock out", "failed 3"}, {0, 0, 0}, true},
        {"decoys at 4 and 2", 0, {4, 2}, 2,
         {"failed 1", "maximum, decoy", "failed 2", "unlocked Decoy 2", "finished Decoy 2"}, {0, 2}, false},
        {"decoy at 0 never opens", 0, {0}, 5,
         {"failed 1", "failed 2", "failed 3", "failed 4", "failed 5"}, {0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forgetLockOut();
        restart();
        ui::Application::resetForTesting();
        ui::Application::sharedApplication().setTerminationHandler([this] { ++ended; });
        ended = 0;
        lock->calls.clear();
        security().setAccounts({});
        security().securityLogger()->setEntries({});
        security().setMaxLoginAttempts(c.maximum);
        for (std::size_t i = 0; i < c.decoys.size(); ++i) addDecoy("Decoy " + std::to_string(i + 1), c.decoys[i]);

        auto screen = entry();
        for (int i = 0; i < c.wrongCodes; ++i) {
            screen->type("9876");
            clock.advance(1);
        }
        EXPECT_EQ(lock->calls, c.calls);
        EXPECT_EQ(lockPolicyEvents(security().securityLogger()), c.globalLog);
        EXPECT_EQ(screen->currentPin(), ""); // every wrong code is cleared
        auto alert = MessageAlert::lastAlert();
        if (alert && !alert->isVisible()) alert.reset();
        ASSERT_EQ(alert != nullptr, c.lockOut);
        if (alert) {
            EXPECT_EQ(alert->title(), "Too Many Attempts");
            EXPECT_EQ(alert->message(), fnd::localized("MaximumLogin") + " Try again in 1 minute.");
            ASSERT_EQ(alert->numberOfButtons(), 1);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
            EXPECT_EQ(ended, 0);
            pressAlertButton(0);
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
        }
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
    }
    EXPECT_EQ(reportCount(), 0u); // the service was never on
}

TEST_F(LockPolicyTest, TheLastAllowedCodeIsReportedOnlyWhileTheServiceIsOn) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "service on" : "service off");
        forgetLockOut();
        security().securityLogger()->setEntries({});
        settings().remoteReset()->setEnabled(enabled);
        security().setMaxLoginAttempts(2);
        lock->calls.clear();
        auto screen = entry();
        screen->type("1111");
        screen->type("2468");
        if (enabled) {
            // The report runs on its own thread, which reads the settings on the main thread.
            testsupport::turnMainLoopUntil([&] { return reportCount() == 1; });
            std::lock_guard guard(mutex);
            EXPECT_EQ(reports[0].rfind("/device/invalid/", 0), 0u) << reports[0];
            EXPECT_NE(reports[0].find("pin=2468"), std::string::npos) << reports[0];
            EXPECT_EQ(lockPolicyEvents(security().securityLogger()), (std::vector<std::int32_t>{0, 3, 0}));
        } else {
            clock.advance(1);
            EXPECT_EQ(reportCount(), 0u);
            EXPECT_EQ(lockPolicyEvents(security().securityLogger()), (std::vector<std::int32_t>{0, 0}));
        }
        // The alert shows either way.
        ASSERT_TRUE(MessageAlert::lastAlert());
        pressAlertButton(0);
        ui::Application::resetForTesting(); // the application ended: start it again
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
    }
}

TEST_F(LockPolicyTest, TheFirstWrongCodeTakesTheIntrudersPictureWhenAsked) {
    struct Case {
        const char* name;
        std::optional<std::string> email;
        std::int32_t dataTypes;
        bool enabled;
        bool picture;
    } cases[] = {
        {"address and pictures, service off", "owner@example.org", 1, false, true},
        {"address and pictures, service on", "owner@example.org", 3, true, true},
        {"no pictures asked", "owner@example.org", 2, true, false},
        {"no address", std::nullopt, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = std::make_shared<testsupport::TestCamera>();
        av::CaptureDevice::installDevicesForTesting(
            {testsupport::TestCamera::device(camera, av::CaptureDevicePosition::Front, "front")});
        settings().remoteReset()->setEmail(c.email);
        settings().remoteReset()->setDataTypes(c.dataTypes);
        settings().remoteReset()->setEnabled(c.enabled);
        security().setMaxLoginAttempts(0);
        auto screen = entry();
        screen->type("5555");
        EXPECT_EQ(camera->starts(), c.picture ? 1 : 0);
        if (c.picture) {
            // The picture goes to the service on its own.
            ASSERT_TRUE(camera->push(40, 80, 120));
            testsupport::turnMainLoopUntil([&] { return reportCount() == 1; });
            std::lock_guard guard(mutex);
            EXPECT_EQ(reports[0].rfind("/device/picture/", 0), 0u);
            reports.clear();
        }
        screen->type("5556"); // only the first wrong code takes one
        EXPECT_EQ(camera->starts(), c.picture ? 1 : 0);
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
        av::CaptureDevice::resetForTesting();
    }
}

TEST_F(LockPolicyTest, CodesMatchTheChosenAccountOrTheFirstHiddenOne) {
    auto visible = addAccount("Visible");
    visible->setPin("2222");
    visible->setShowOnAccountSelection(true);
    auto keyboard = addAccount("Keyboard"); // a keyboard password of four characters
    keyboard->setPin("3333");
    keyboard->setSecurityType(QNAccount::SecurityTypePassword);
    auto twin = addAccount("Twin");
    twin->setPin("1234");
    auto noCode = addAccount("No code");
    auto twelve = addAccount("Twelve");
    twelve->setPin("123456789012");

    struct Case {
        const char* name;
        std::shared_ptr<QNAccount> chosen;
        std::string code;
        std::shared_ptr<QNAccount> opens;
    } cases[] = {
        {"hidden account", nullptr, "1234", owner},          // the first of two with that code
        {"any lock type", nullptr, "3333", keyboard},
        {"visible ones need choosing", nullptr, "2222", nullptr},
        {"chosen visible account", visible, "2222", visible},
        {"chosen account only", visible, "1234", nullptr},
        {"no code never matches", nullptr, "", nullptr},
        {"a prefix is not the code", nullptr, "123", nullptr},
        {"twelve digits", nullptr, "123456789012", twelve},
        {"twelve digits, one off", nullptr, "123456789013", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<TypedEntry>(0, c.chosen, false);
        EXPECT_EQ(screen->validatePin(c.code), c.opens);
    }
}

TEST_F(LockPolicyTest, UnlockTellsTheDelegateAfterATenthOfASecondWithTouchesHeldOff) {
    auto& app = ui::Application::sharedApplication();
    for (std::int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        lock->calls.clear();
        auto screen = entry(mode);
        screen->type("123");
        EXPECT_TRUE(lock->calls.empty());
        screen->type("4"); // the fourth key submits
        EXPECT_TRUE(app.isIgnoringInteractionEvents());
        clock.advance(0.099);
        EXPECT_TRUE(lock->calls.empty());
        clock.advance(0.002);
        EXPECT_EQ(lock->calls, (std::vector<std::string>{"unlocked Owner"}));
        EXPECT_FALSE(app.isIgnoringInteractionEvents());
        clock.advance(0.5);
        EXPECT_EQ(lock->calls, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
        EXPECT_EQ(lockPolicyEvents(owner->securityLogger()).back(), LogEntry::LoginSucceeded);
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
    }
    // Restoring counts wrong codes as verifying does.
    security().setMaxLoginAttempts(1);
    auto screen = entry(2);
    lock->calls.clear();
    screen->type("0001");
    EXPECT_EQ(lock->calls, (std::vector<std::string>{"maximum, lock out", "failed 1"}));
    pressAlertButton(0);
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
}

TEST_F(LockPolicyTest, ANewCodeIsTypedTwiceAndStoredAsTyped) {
    std::vector<std::string> updates;
    fnd::NotificationCenter::defaultCenter().addObserver(
        &updates, QNSettings::kQNSettingsAccountUpdated, nullptr, [&](const fnd::Notification& n) {
            updates.push_back(n.object == owner.get() ? "owner" : "other");
        });
    owner->setSecurityType(QNAccount::SecurityTypeNone);
    auto screen = entry(1, owner);
    screen->setSecurityType(QNAccount::SecurityTypePin);

    screen->type("4321");
    EXPECT_EQ(screen->previousPin(), "4321");
    EXPECT_EQ(screen->currentPin(), "");
    screen->type("4322"); // differs: both are forgotten
    EXPECT_EQ(screen->previousPin(), std::nullopt);
    EXPECT_EQ(screen->hooks.back(), "mismatch");
    EXPECT_EQ(screen->attempts(), 0u); // not a wrong code
    EXPECT_TRUE(lockPolicyEvents(owner->securityLogger()).empty());

    screen->type("5678");
    EXPECT_EQ(screen->hooks.back(), "again");
    screen->type("5678");
    EXPECT_EQ(owner->pin(), "5678");
    EXPECT_EQ(owner->securityType(), QNAccount::SecurityTypePin);
    EXPECT_TRUE(owner->pinEnabled());
    EXPECT_EQ(lockPolicyEvents(owner->securityLogger()), (std::vector<std::int32_t>{LogEntry::PinChanged}));
    EXPECT_EQ(updates, (std::vector<std::string>{"owner"}));
    EXPECT_TRUE(lock->calls.empty());
    clock.advance(0.01); // the next turn of the run loop
    EXPECT_EQ(lock->calls, (std::vector<std::string>{"unlocked Owner"}));
    clock.advance(0.5);
    EXPECT_EQ(lock->calls, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
    fnd::NotificationCenter::defaultCenter().removeObserver(&updates);
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
}

TEST_F(LockPolicyTest, KeysAreDroppedWhileEntryIsOffAndBackspaceRemovesOneCharacter) {
    auto screen = std::make_shared<TypedEntry>(0, owner, false);
    screen->keyBackspace(); // nothing to remove, but the screen still hears of it
    EXPECT_EQ(screen->hooks, (std::vector<std::string>{"updated "}));
    screen->type("12");
    screen->disableEntry();
    screen->type("3");
    EXPECT_EQ(screen->currentPin(), "12");
    screen->enableEntry();
    screen->keyBackspace();
    EXPECT_EQ(screen->currentPin(), "1");
    screen->setCurrentPin("pä");
    screen->keyBackspace(); // a whole character, not a byte of it
    EXPECT_EQ(screen->currentPin(), "p");
}

TEST_F(LockPolicyTest, TheScreenKeepsItsDelegateOnlyWhileShown) {
    auto delegate = std::make_shared<LockPolicyLockScreen>();
    std::weak_ptr<LockPolicyLockScreen> weak = delegate;
    auto screen = std::make_shared<TypedEntry>(0, nullptr, false);
    screen->setDelegate(delegate);
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    delegate.reset();
    EXPECT_FALSE(weak.expired()); // shown: the screen keeps it
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    EXPECT_TRUE(weak.expired()); // gone from the screen: so is the delegate
    EXPECT_EQ(screen->delegate(), nullptr);
}

TEST_F(LockPolicyTest, EntryScreensStartWithKeysWhenSomeAccountIsHidden) {
    owner->setShowOnAccountSelection(true);
    EXPECT_FALSE(SecurityTypeViewController(nullptr).keypadRequired());
    owner->setShowOnAccountSelection(false);
    EXPECT_TRUE(SecurityTypeViewController(nullptr).keypadRequired());
    owner->setPinEnabled(false);
    EXPECT_FALSE(SecurityTypeViewController(nullptr).keypadRequired());
    EXPECT_TRUE(std::make_shared<TypedEntry>(0, nullptr, false)->keypadRequired());

    auto base = std::make_shared<SecurityTypeViewController>(nullptr);
    try {
        base->containerViewForAvatar();
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "Descendants need to implement containerViewForAvatar!");
    }
}

} // namespace

TEST_F(LockPolicyTest, LockOutsOutliveTheProcessGrowAndRefuseEveryCode) {
    security().setMaxLoginAttempts(3);
    settings().save();
    // Each lock-out is longer than the one before: 1, 5, 15 and 60 minutes, then 60 again.
    for (int minutes : {1, 5, 15, 60, 60}) {
        SCOPED_TRACE(minutes);
        const std::string wait = minutes == 1 ? "1 minute" : std::to_string(minutes) + " minutes";
        auto screen = entry();
        for (int i = 0; i < 3; ++i)
            screen->type("9876");
        ASSERT_EQ(visibleAlert(), fnd::localized("MaximumLogin") + " Try again in " + wait + ".");
        pressAlertButton(0);
        EXPECT_EQ(ended, 1);

        // Started again, the lock screen checks no code, the right one included, until the
        // time is up; nothing is counted or logged meanwhile.
        relaunch();
        clock.advance(minutes * 60 - 5);
        lock->calls.clear();
        const auto logged = security().securityLogger()->entries().size();
        screen = entry();
        screen->type("1234");
        clock.advance(1);
        EXPECT_EQ(lock->calls, std::vector<std::string>{});
        EXPECT_EQ(visibleAlert(), "Try again in 1 minute.");
        EXPECT_EQ(security().securityLogger()->entries().size(), logged);
        pressAlertButton(0);
        EXPECT_EQ(ended, 0) << "a refused code does not end the application";
        clock.advance(5);
    }
    // Once it is over, the right code opens the account and the count starts afresh.
    auto screen = entry();
    lock->calls.clear();
    screen->type("1234");
    clock.advance(1);
    EXPECT_EQ(lock->calls, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
    relaunch();
    screen = entry();
    for (int i = 0; i < 3; ++i)
        screen->type("9876");
    EXPECT_EQ(visibleAlert(), fnd::localized("MaximumLogin") + " Try again in 1 minute.");
}

TEST_F(LockPolicyTest, TheLockOutRunsOnTheMonotonicClockAndKeepsWhatIsLeftAcrossRelaunches) {
    security().setMaxLoginAttempts(3);
    settings().save();
    using STVC = SecurityTypeViewController;
    const fnd::Date today = fnd::Date::now();
    // The manual clock set again, as on a device whose date is changed or that restarts: its
    // date is the one given and its monotonic time line starts over at kManualStart.
    const auto setClock = [&](fnd::Date date) {
        relaunch();
        fnd::RunLoop::resetForTesting();
        fnd::DispatchQueue::resetForTesting();
        fnd::Clock::useManualClock(date);
    };
    const auto refused = [&](const char* step) {
        SCOPED_TRACE(step);
        lock->calls.clear();
        auto screen = entry();
        screen->type("1234");
        clock.advance(0.5);
        const bool wasRefused = lock->calls.empty() && visibleAlert();
        if (visibleAlert()) pressAlertButton(0);
        return wasRefused;
    };
    const auto lockOut = [&] {
        auto screen = entry();
        for (int i = 0; i < 3; ++i)
            screen->type("9876");
        ASSERT_TRUE(visibleAlert());
        pressAlertButton(0);
        relaunch();
    };
    lockOut();

    // The device's date set a day ahead, then a day back: the minute is neither over nor longer.
    for (const double days : {1.0, -1.0}) {
        setClock(today.addingSeconds(days * 86'400));
        EXPECT_NEAR(STVC::lockOutSecondsLeft(), 60, 0.01) << days;
    }
    EXPECT_TRUE(refused("date changed"));

    // Part of the minute passes; relaunched, the rest is still to run.
    const double left = STVC::lockOutSecondsLeft();
    clock.advance(20);
    relaunch();
    EXPECT_NEAR(STVC::lockOutSecondsLeft(), left - 20, 0.01);
    clock.advance(left - 20);
    EXPECT_EQ(STVC::lockOutSecondsLeft(), 0);

    // The next lock-out (5 minutes) has about 4 left when the device restarts: its monotonic
    // clock begins again below the moment kept, and what was left runs from then on.
    lockOut();
    clock.advance(60);
    const double beforeRestart = STVC::lockOutSecondsLeft();
    EXPECT_NEAR(beforeRestart, 240, 5);
    setClock(today);
    EXPECT_NEAR(STVC::lockOutSecondsLeft(), beforeRestart, 0.01);
    clock.advance(beforeRestart - 1);
    EXPECT_TRUE(refused("a second before the end"));
    clock.advance(STVC::lockOutSecondsLeft());
    lock->calls.clear();
    auto screen = entry();
    screen->type("1234");
    clock.advance(1);
    EXPECT_EQ(lock->calls, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
}

TEST_F(LockPolicyTest, ALockOutKeptAsADateByAnEarlierVersionRunsOutAsBefore) {
    settings().save();
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setDouble(fnd::Date::now().secondsSinceReference + 120, SecurityTypeViewController::kLockedUntilKey);
    defaults.synchronize();
    relaunch();
    EXPECT_NEAR(SecurityTypeViewController::lockOutSecondsLeft(), 120, 0.01);
    clock.advance(60);
    relaunch();
    EXPECT_NEAR(SecurityTypeViewController::lockOutSecondsLeft(), 60, 0.01) << "read once, then kept as time left";
    EXPECT_TRUE(fnd::UserDefaults::standard().objectForKey(SecurityTypeViewController::kLockedUntilKey).isNull());
}

TEST_F(LockPolicyTest, TheDecoyStillOpensButDoesNotHandBackTheGuesses) {
    // At the defaults: the decoy opens at the third wrong code, the maximum is 3.
    security().setMaxLoginAttempts(3);
    addDecoy("Decoy", 3);
    settings().save();
    auto screen = entry();
    for (int i = 0; i < 3; ++i)
        screen->type("9876");
    clock.advance(1);
    EXPECT_EQ(lock->calls, (std::vector<std::string>{"failed 1", "failed 2", "maximum, decoy", "failed 3",
                                                     "unlocked Decoy", "finished Decoy"}));
    EXPECT_EQ(visibleAlert(), std::nullopt);

    // Locked again (or started again), the lock screen waits before it takes another code.
    relaunch();
    lock->calls.clear();
    screen = entry();
    screen->type("1234");
    clock.advance(1);
    EXPECT_EQ(lock->calls, std::vector<std::string>{});
    EXPECT_EQ(visibleAlert(), "Try again in 1 minute.");
    pressAlertButton(0);
    clock.advance(60);
    screen = entry();
    screen->type("1234");
    clock.advance(1);
    EXPECT_EQ(lock->calls, (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
}
