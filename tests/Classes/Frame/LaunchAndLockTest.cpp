// The application's start: first run, lock screen or automatic login; the orientations the window
// allows; and the lock cycle: locking, logging out, unlocking into the same or a new interface.
#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Frame/AppDelegateFixture.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "Classes/Settings/Setup/SetupCloudEnableViewController.h"
#include "Classes/Settings/Setup/SetupCompleteViewController.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "Classes/Settings/Setup/SetupNewViewController.h"
#include "Classes/Settings/Setup/SetupWelcomeViewController.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"

namespace {

using frametest::AppDelegateTest;

constexpr unsigned kPortraitOnly = ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;

class LaunchAndLockTest : public AppDelegateTest {
protected:
    LaunchAndLockTest() {
        fnd::NotificationCenter::defaultCenter().addObserver(this, kQNAccountLoginFinishedNotification, nullptr,
                                                             [this](const fnd::Notification&) { ++loginsFinished; });
        for (const char* name : {kQNSaveUIStateNotification, kTBAccountResignedActiveNotification,
                                 LoginViewController::kFlipAnimationFinishedNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const fnd::Notification& n) { posted.push_back(n.name); });
    }
    ~LaunchAndLockTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

    unsigned orientations() { return app().supportedInterfaceOrientationsForWindow(*delegate->window()); }

    std::shared_ptr<LayeredNavigationController> frame() {
        return std::dynamic_pointer_cast<LayeredNavigationController>(delegate->currentApplicationController());
    }
    // The library's root list at the bottom of the frame.
    std::shared_ptr<RootFoldersViewController> library() {
        auto root = frame() ? std::dynamic_pointer_cast<SegmentedViewController>(frame()->viewControllers().front())
                            : nullptr;
        return root ? std::dynamic_pointer_cast<RootFoldersViewController>(root->currentViewController()) : nullptr;
    }

    int loginsFinished = 0;
    std::vector<std::string> posted;
};

TEST_F(LaunchAndLockTest, TheLaunchChoosesFirstRunLockOrAutomaticLogin) {
    enum class Outcome { FirstRun, Lock, AutomaticLogin };
    struct Case {
        const char* name;
        std::function<void()> accounts;
        Outcome outcome;
        bool alert;
    };
    const Case cases[] = {
        {"no account", [] {}, Outcome::FirstRun, false},
        {"first account never got its PIN",
         [] {
             auto a = addAccount("Fresh");
             a->setPinEnabled(true);
         },
         Outcome::Lock, false},
        {"protected administrator", [this] { account("Ann", "1234"); }, Outcome::Lock, false},
        {"nothing protected",
         [this] { account("Ann", "1234")->setPinEnabled(false); },
         Outcome::AutomaticLogin, false},
        {"only a restricted account could be picked",
         [this] {
             account("Ann", "1234")->setPinEnabled(false);
             account("Guest", "5555", true, QNAccount::AccountTypeRestricted);
         },
         Outcome::AutomaticLogin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        c.accounts();
        launch();
        auto alert = MessageAlert::lastAlert();
        const bool alertShown = alert && alert->isVisible() && alert->message() == OstrelAppDelegate::kAutoLoginAlert;
        EXPECT_EQ(alertShown, c.alert);
        switch (c.outcome) {
        case Outcome::FirstRun: {
            ASSERT_TRUE(delegate->setupManager());
            EXPECT_FALSE(lock().showingKeypad()) << "never the lock screen";
            auto wizard = delegate->setupManager()->settingsNavController();
            ASSERT_TRUE(wizard);
            EXPECT_EQ(delegate->baseViewController()->presentedViewController(), wizard);
            EXPECT_TRUE(std::dynamic_pointer_cast<SetupWelcomeViewController>(wizard->viewControllers().front()))
                << "the wizard opens on its welcome";
            EXPECT_EQ(orientations(), kPortraitOnly);
            break;
        }
        case Outcome::Lock:
            EXPECT_FALSE(delegate->setupManager());
            EXPECT_TRUE(lock().showingKeypad());
            EXPECT_FALSE(delegate->currentApplicationController());
            EXPECT_EQ(orientations(), kPortraitOnly);
            break;
        case Outcome::AutomaticLogin: {
            EXPECT_FALSE(lock().showingKeypad());
            EXPECT_EQ(security().currentAccount(), security().accounts().front()) << "the administrator opens";
            const int before = loginsFinished;
            clock.advance(0.09);
            EXPECT_FALSE(delegate->currentApplicationController()) << "the interface comes 0.1 s after launch";
            clock.advance(0.02);
            ASSERT_TRUE(frame());
            clock.advance(0.87);
            EXPECT_EQ(loginsFinished, before) << "the login finishes 1 s after launch";
            clock.advance(0.02);
            EXPECT_EQ(loginsFinished, before + 1);
            EXPECT_EQ(orientations(), frame()->supportedInterfaceOrientations());
            break;
        }
        }
    }
}

TEST_F(LaunchAndLockTest, FirstRunMakesTheAccountSetsItsPinAndOpensTheVault) {
    launch();
    auto wizard = delegate->setupManager()->settingsNavController();
    settle(1);
    auto welcome = std::dynamic_pointer_cast<SetupWelcomeViewController>(wizard->topViewController());
    ASSERT_TRUE(welcome);
    welcome->actionNew();
    welcome->nextButton()->sendAction();
    settle(1);
    auto cloud = std::dynamic_pointer_cast<SetupCloudEnableViewController>(wizard->topViewController());
    ASSERT_TRUE(cloud);
    cloud->actionDisable();
    cloud->nextButton()->sendAction();
    settle(1);
    auto fresh = std::dynamic_pointer_cast<SetupNewViewController>(wizard->topViewController());
    ASSERT_TRUE(fresh);
    fresh->nextButton()->sendAction();
    settle(1);
    auto keypad = std::dynamic_pointer_cast<QNKeypadChromeViewController>(wizard->topViewController());
    ASSERT_TRUE(keypad);
    EXPECT_EQ(keypad->mode(), QNSecurityTypeViewController::ModeSetNewPin);
    ASSERT_EQ(security().accounts().size(), 1u);
    auto owner = security().accounts().front();
    for (const char* code : {"2468", "2468"}) {
        for (const char* c = code; *c; ++c) keypad->keyEntered(std::string(1, *c));
        settle(1.5);
    }
    EXPECT_EQ(owner->pin(), std::optional<std::string>("2468"));
    ASSERT_GE(wizard->viewControllers().size(), 5u) << "the remote lock page follows";
    delegate->setupManager()->showComplete();
    settle(1);
    auto complete = std::dynamic_pointer_cast<SetupCompleteViewController>(wizard->topViewController());
    ASSERT_TRUE(complete);
    complete->navigationItem()->rightBarButtonItem()->sendAction();
    settle(1);
    EXPECT_FALSE(delegate->setupManager());
    EXPECT_EQ(security().currentAccount(), owner);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(library()) << "the library's root list";
    EXPECT_NE(orientations(), kPortraitOnly) << "the vault may turn";
}

TEST_F(LaunchAndLockTest, AFirstRunCutOffAtTheKeypadRunsTheSetUpAgain) {
    // Through the wizard's pages to the keypad of the first account.
    auto toKeypad = [&]() -> std::shared_ptr<QNKeypadChromeViewController> {
        auto setup = delegate->setupManager();
        if (!setup) return nullptr;
        auto wizard = setup->settingsNavController();
        settle(1);
        auto welcome = std::dynamic_pointer_cast<SetupWelcomeViewController>(wizard->topViewController());
        if (!welcome) return nullptr;
        welcome->actionNew();
        welcome->nextButton()->sendAction();
        settle(1);
        auto cloud = std::dynamic_pointer_cast<SetupCloudEnableViewController>(wizard->topViewController());
        if (!cloud) return nullptr;
        cloud->actionDisable();
        cloud->nextButton()->sendAction();
        settle(1);
        auto fresh = std::dynamic_pointer_cast<SetupNewViewController>(wizard->topViewController());
        if (!fresh) return nullptr;
        fresh->nextButton()->sendAction();
        settle(1);
        return std::dynamic_pointer_cast<QNKeypadChromeViewController>(wizard->topViewController());
    };
    launch();
    ASSERT_TRUE(toKeypad());
    // Whatever was kept by then reaches the disk (anything may save the settings meanwhile), and
    // the process ends there.
    settings().save();
    quit();
    restart();

    launch();
    ASSERT_TRUE(delegate->setupManager()) << "the set-up again, not a lock screen that no code opens";
    auto keypad = toKeypad();
    ASSERT_TRUE(keypad);
    for (const char* code : {"1357", "1357"}) {
        for (const char* c = code; *c; ++c) keypad->keyEntered(std::string(1, *c));
        settle(1.5);
    }
    ASSERT_EQ(security().accounts().size(), 1u);
    EXPECT_EQ(security().accounts().front()->pin(), std::optional<std::string>("1357"));
}

TEST_F(LaunchAndLockTest, AccountShouldLockLocksOnlyWhenAnAdministratorCanOpenTheLockAgain) {
    struct Case {
        const char* name;
        bool adminOnLockScreen;   // the administrator keeps its PIN
        bool restrictedProtected; // a restricted account with a PIN on the chooser
        bool locks;
    };
    for (const Case& c : {Case{"administrator protected", true, false, true},
                          Case{"nobody on the lock screen", false, false, false},
                          Case{"only a restricted account", false, true, false}}) {
        SCOPED_TRACE(c.name);
        startOver();
        auto ann = account("Ann", "1234");
        ann->setPinEnabled(false);
        if (c.restrictedProtected) account("Guest", "5555", true, QNAccount::AccountTypeRestricted);
        launch();
        settle(1.5);
        ASSERT_TRUE(frame());
        ann->setPinEnabled(c.adminOnLockScreen);
        posted.clear();
        lock().setLastAccountLoggedIn(nullptr);
        delegate->accountShouldLock(false);
        EXPECT_EQ(lock().lastAccountLoggedIn(), ann) << "the last account is recorded in every case";
        EXPECT_EQ(lock().showingKeypad(), c.locks);
        EXPECT_EQ(frame()->view()->isHidden(), c.locks);
        EXPECT_EQ(!posted.empty() && posted.back() == kTBAccountResignedActiveNotification, c.locks);
        if (c.locks) {
            // A second request while the lock shows changes nothing.
            lock().setLastAccountLoggedIn(nullptr);
            delegate->accountShouldLock(false);
            EXPECT_FALSE(lock().lastAccountLoggedIn());
        }
    }
}

TEST_F(LaunchAndLockTest, TheSameAccountComesBackToItsStackAnotherGetsANewInterface) {
    auto ann = account("Ann", "1234");
    auto bea = account("Bea", "5678");
    bea->setAccountType(QNAccount::AccountTypeRestricted);
    launch();
    unlockWith("1234");
    ASSERT_EQ(security().currentAccount(), ann);
    auto first = frame();
    ASSERT_TRUE(first);
    EXPECT_FALSE(lock().showingKeypad());
    EXPECT_TRUE(AutoLockManager::defaultManager().isRunning());
    auto deeper = std::make_shared<ui::ViewController>();
    first->pushViewController(deeper, false);
    const auto stack = first->viewControllers();

    // The automatic lock fires; the same account unlocks again.
    fnd::NotificationCenter::defaultCenter().post(AutoLockManager::AutoLockShouldActivateLockNotification);
    EXPECT_TRUE(lock().showingKeypad());
    EXPECT_TRUE(first->view()->isHidden());
    EXPECT_FALSE(AutoLockManager::defaultManager().isRunning());
    unlockWith("1234");
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(frame()->viewControllers(), stack) << "the navigation stack is kept";
    EXPECT_FALSE(first->view()->isHidden());

    // Another account opens a new interface.
    fnd::NotificationCenter::defaultCenter().post(AutoLockManager::AutoLockShouldActivateLockNotification);
    unlockWith("5678");
    EXPECT_EQ(security().currentAccount(), bea);
    ASSERT_TRUE(frame());
    EXPECT_NE(frame(), first);
    EXPECT_EQ(frame()->viewControllers().size(), 1u);
    EXPECT_EQ(app().ignoringInteractionEventsCount(), 0);
}

TEST_F(LaunchAndLockTest, LogOutSavesTheStateThenFlipsToTheLock) {
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    ASSERT_TRUE(frame());
    posted.clear();
    ASSERT_TRUE(library());
    MediaToolbar::logOut(); // the log-out button of the library screen
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front(), kQNSaveUIStateNotification) << "the place is saved before anything else";
    EXPECT_TRUE(lock().showingKeypad());
    ASSERT_TRUE(lock().flipController()) << "the lock turns over the vault";
    EXPECT_EQ(lock().flipController()->tag(), 1);
    settle(2);
    EXPECT_EQ(posted.back(), LoginViewController::kFlipAnimationFinishedNotification);
    EXPECT_TRUE(lock().keypadViewController());
}

TEST_F(LaunchAndLockTest, DecoyAccountsNeverStartTheStreamingClient) {
    auto ann = account("Ann", "1234");
    auto decoy = account("Decoy", "0000", false, QNAccount::AccountTypeMirandel);
    launch();
    for (const auto& who : {decoy, ann}) {
        SCOPED_TRACE(who->name());
        InterfaceEngine::resetForTesting();
        ConvertManager::resetForTesting();
        lock().setAccount(who);
        delegate->showMainApp();
        const bool streams = who == ann;
        EXPECT_EQ(ConvertManager::sharedInstance().isUpdating(), streams) << "the conversion poll";
        settle(1.5);
        EXPECT_EQ(InterfaceEngine::sharedInstance().findConnectionCount(), streams ? 1 : 0) << "the server search";
    }
}

TEST_F(LaunchAndLockTest, StreamingStatusesSetTheAuthorisationFlagAndThePoll) {
    account("Ann", "1234")->setPinEnabled(false);
    launch();
    settle(1.5);
    auto& engine = InterfaceEngine::sharedInstance();
    engine.setStatus(InterfaceEngine::kInterfaceStatusUnauthorized);
    EXPECT_TRUE(delegate->pellomarNeedsAuth());
    engine.setStatus(InterfaceEngine::kInterfaceStatusConnected);
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(delegate->pellomarNeedsAuth());
    EXPECT_TRUE(ConvertManager::sharedInstance().isUpdating());
    engine.setStatus(InterfaceEngine::kInterfaceStatusErrorConnecting);
    fnd::RunLoop::main().runPending();
    EXPECT_FALSE(ConvertManager::sharedInstance().isUpdating());
}

TEST_F(LaunchAndLockTest, AThemeThatDoesNotLoadFallsBackAndIsWrittenIntoTheAccount) {
    auto ann = account("Ann", "1234");
    launch();
    ann->setIPhoneUIThemeIdentifier("no-such-theme");
    delegate->applyThemeForAccount(ann);
    EXPECT_EQ(ann->iPhoneUIThemeIdentifier(), "default-iphone");
    ASSERT_TRUE(HXThemeManager::defaultManager().currentTheme());
    EXPECT_EQ(HXThemeManager::defaultManager().currentTheme()->identifier(), "default-iphone");
    EXPECT_FALSE(delegate->ignoreThemeChange());
    // Without an account the default theme loads and nothing is written anywhere.
    delegate->applyThemeForAccount(nullptr);
    EXPECT_EQ(HXThemeManager::defaultManager().currentTheme()->identifier(), "default-iphone");
}

TEST_F(LaunchAndLockTest, StartEventsReachTheMessagingService) {
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    EXPECT_TRUE(eventArrives("start"));
    EXPECT_TRUE(eventArrives("start-no-morwenth"));
}

TEST_F(LaunchAndLockTest, TheMuteSwitchChoosesTheAudioCategoryAfterLogin) {
    auto ann = account("Ann", "1234");
    launch();
    for (bool mute : {true, false}) {
        ann->setMuteSwitchEnabled(mute);
        if (!security().currentAccount()) unlockWith("1234");
        fnd::NotificationCenter::defaultCenter().post(kQNAccountMuteSwitchEnableChangedNotification);
        EXPECT_EQ(av::AudioSession::sharedInstance().category(),
                  mute ? av::AudioSessionCategory::SoloAmbient : av::AudioSessionCategory::Playback);
    }
}

TEST_F(LaunchAndLockTest, GoingToTheBackgroundLocksAndComingBackShowsTheKeypad) {
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    ASSERT_FALSE(lock().showingKeypad());
    posted.clear();
    app().enterBackground();
    EXPECT_EQ(posted.front(), kQNSaveUIStateNotification) << "resigning active saves the place";
    EXPECT_TRUE(lock().showingKeypad());
    app().enterForeground();
    settle(1);
    EXPECT_TRUE(lock().keypadViewController());
    unlockWith("1234");
    EXPECT_FALSE(lock().showingKeypad());
}

} // namespace
