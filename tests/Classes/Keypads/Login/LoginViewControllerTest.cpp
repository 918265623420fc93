// The lock screen in the base container: chooser or entry screen, the avatar's move, the unlock
// and the flip to the application.
#include "Classes/Keypads/Login/LoginViewController.h"
#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"
#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordViewController.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/support/AccountsFixture.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

struct AppLog : LoginViewControllerDelegate {
    std::vector<std::string> events;
    void loginViewControllerWillFlipToApp() override { events.push_back("will flip"); }
    void loginViewControllerDidFlipToApp() override { events.push_back("did flip"); }
    void loginViewControllerDidSetAccount(const std::shared_ptr<QNAccount>& account) override {
        events.push_back("account " + account->name());
    }
};

class LoginViewControllerTest : public testsupport::AccountsFixture {
protected:
    LoginViewControllerTest() {
        testsupport::resetInterface();
        HXAppearance::resetForTesting();
        HXThemeBundle::resetForTesting();
        ActivityMessage::resetForTesting();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        base = std::make_shared<QNBaseViewController>();
        base->viewWillAppear(false);
        window->setRootViewController(base);
        window->makeKeyAndVisible();
        app = std::make_shared<ui::ViewController>();
        base->addViewController(app);
        for (const char* name : {LoginViewController::kTBAccountLoggedOutNotification,
                                 LoginViewController::kTBAccountResumedNotification,
                                 LoginViewController::kFlipAnimationFinishedNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const fnd::Notification& n) {
                posted.push_back(n.name);
            });
    }
    ~LoginViewControllerTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        lock.reset();
        app.reset();
        base.reset();
        window.reset();
        ActivityMessage::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
    }

    std::shared_ptr<QNAccount> account(const std::string& name, std::int32_t type, bool shown,
                                       std::optional<std::string> code = "1234") {
        auto a = addAccount(name);
        a->setSecurityType(type);
        a->setShowOnAccountSelection(shown);
        a->setPin(std::move(code));
        a->setPinEnabled(true);
        return a;
    }

    void showLock() {
        lock = std::make_shared<LoginViewController>();
        lock->setDelegate(appLog);
        lock->showFromViewController(base, app, false);
        window->layoutIfNeeded();
        clock.advance(0.5);
    }

    void tapAvatar(std::size_t index) {
        ASSERT_TRUE(lock->loginView());
        const auto& avatar = lock->loginView()->accountButtons().at(index);
        testsupport::Finger(window).tap(avatar->convertPointToView({10, 10}, window.get()));
    }

    void typeCode(const std::string& code) {
        auto entry = std::dynamic_pointer_cast<QNSecurityTypeViewController>(lock->keypadViewController());
        ASSERT_TRUE(entry);
        for (char c : code) entry->keyEntered(std::string(1, c));
    }

    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QNBaseViewController> base;
    std::shared_ptr<ui::ViewController> app;
    std::shared_ptr<LoginViewController> lock;
    std::shared_ptr<AppLog> appLog = std::make_shared<AppLog>();
    std::vector<std::string> posted;
};

TEST_F(LoginViewControllerTest, TheChosenAvatarMovesIntoTheKeypad) {
    account("Ann", QNAccount::SecurityTypePin, true);
    showLock();
    ASSERT_TRUE(lock->loginView());
    EXPECT_EQ(lock->parentViewController(), base);
    ASSERT_EQ(lock->loginView()->accountButtons().size(), 1u);
    auto avatar = lock->loginView()->accountButtons()[0];
    tapAvatar(0);
    auto keypad = std::dynamic_pointer_cast<QNKeypadChromeViewController>(lock->keypadViewController());
    ASSERT_TRUE(keypad);
    EXPECT_EQ(lock->selectedAvatarView(), avatar);
    EXPECT_TRUE(lock->loginView()->suppressAvatarLayout());
    clock.advance(0.5);
    auto slot = keypad->containerViewForAvatar();
    EXPECT_EQ(avatar->superview(), slot) << "the avatar sits in the keypad";
    EXPECT_EQ(avatar->center(), (gfx::Point{slot->bounds().midX(), slot->bounds().midY()}));
    EXPECT_DOUBLE_EQ(avatar->transform().d, slot->bounds().height() / avatar->bounds().height()) << "scaled to fit";
    EXPECT_EQ(keypad->view()->alpha(), 1);

    // Back to the chooser: the avatar returns to its place and the keypad goes.
    lock->keypadAccountsPressed();
    clock.advance(0.5);
    EXPECT_EQ(avatar->superview(), lock->loginView());
    EXPECT_FALSE(lock->keypadViewController());
    EXPECT_FALSE(lock->selectedAvatarView());
}

TEST_F(LoginViewControllerTest, UnlockPostsByWhetherTheAccountChangedMakesItCurrentAndFlips) {
    struct Case {
        bool sameAsBefore;
        const char* notification;
    };
    for (const Case& c : {Case{true, LoginViewController::kTBAccountResumedNotification},
                          Case{false, LoginViewController::kTBAccountLoggedOutNotification}}) {
        SCOPED_TRACE(c.notification);
        security().setAccounts({});
        security().setCurrentAccount(nullptr);
        posted.clear();
        appLog->events.clear();
        auto ann = account("Ann", QNAccount::SecurityTypePin, true);
        auto other = account("Other", QNAccount::SecurityTypePin, true, "9999");
        showLock();
        lock->setLastAccountLoggedIn(c.sameAsBefore ? ann : other);
        tapAvatar(0);
        clock.advance(0.5);
        typeCode("1234");
        clock.advance(0.1);
        EXPECT_EQ(posted, (std::vector<std::string>{c.notification}));
        EXPECT_EQ(security().currentAccount(), ann);
        EXPECT_EQ(appLog->events, (std::vector<std::string>{"account Ann", "will flip"}));
        // The keypad's success display, then the card turns.
        for (int i = 0; i < 40 && !lock->keypadFlipping(); ++i) clock.advance(0.05);
        ASSERT_TRUE(lock->keypadFlipping());
        ASSERT_TRUE(lock->flipController());
        EXPECT_EQ(lock->flipController()->tag(), 0);
        clock.advance(1.5);
        EXPECT_FALSE(lock->keypadFlipping());
        EXPECT_FALSE(lock->showingKeypad());
        EXPECT_FALSE(lock->keypadViewController());
        EXPECT_EQ(appLog->events.back(), "did flip");
        EXPECT_EQ(posted.back(), LoginViewController::kFlipAnimationFinishedNotification);
        EXPECT_EQ(ui::Application::sharedApplication().ignoringInteractionEventsCount(), 0);
    }
}

TEST_F(LoginViewControllerTest, AnUnprotectedAccountOpensInOneTapWithoutALogEvent) {
    auto open = account("Open", QNAccount::SecurityTypeNone, true, std::nullopt);
    open->setPinEnabled(false);
    account("Ann", QNAccount::SecurityTypePin, true);
    showLock();
    tapAvatar(0);
    EXPECT_FALSE(lock->keypadViewController()) << "no entry screen";
    EXPECT_EQ(security().currentAccount(), open);
    EXPECT_TRUE(open->securityLogger()->entries().empty());
    EXPECT_TRUE(security().securityLogger()->entries().empty());
    clock.advance(0.1);
    EXPECT_TRUE(lock->keypadFlipping());
    clock.advance(1.5);
    EXPECT_EQ(appLog->events.back(), "did flip");
}

TEST_F(LoginViewControllerTest, EachLockTypeGetsItsEntryScreen) {
    auto words = account("Words", QNAccount::SecurityTypePassword, true);
    auto sums = account("Sums", QNAccount::SecurityTypeCalculator, true);
    auto shapes = account("Shapes", QNAccount::SecurityTypePhotoPassword, true);
    showLock();
    tapAvatar(0);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginKeyboardViewController>(lock->keypadViewController()));
    clock.advance(0.5);
    lock->keypadAccountsPressed();
    clock.advance(0.5);
    tapAvatar(1);
    auto calculator = std::dynamic_pointer_cast<LoginCalculatorViewController>(lock->keypadViewController());
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(calculator->withAvatar());
    EXPECT_EQ(calculator->selectedAccount(), sums);
    clock.advance(0.5);
    lock->keypadAccountsPressed();
    clock.advance(0.5);
    tapAvatar(2);
    auto photo = std::dynamic_pointer_cast<PhotoPasswordViewController>(lock->keypadViewController());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->selectedAccount(), shapes);
    (void)words;
}

TEST_F(LoginViewControllerTest, WithoutAChoiceTheDefaultAccountsScreenShowsAndTheKeyboardGetsTheLoginAvatar) {
    account("Words", QNAccount::SecurityTypePassword, false);
    showLock();
    EXPECT_FALSE(lock->loginView());
    auto keyboard = std::dynamic_pointer_cast<LoginKeyboardViewController>(lock->keypadViewController());
    ASSERT_TRUE(keyboard);
    ASSERT_TRUE(lock->selectedAvatarView());
    EXPECT_EQ(lock->selectedAvatarView()->nameLabel()->text(), "Login");
    EXPECT_EQ(lock->selectedAvatarView()->superview(), keyboard->containerViewForAvatar());
    EXPECT_TRUE(keyboard->keyboardView()->textField()->isFirstResponder());
}

TEST_F(LoginViewControllerTest, NoProtectedAccountMeansNoLock) {
    auto only = addAccount("Only");
    only->setPinEnabled(false);
    showLock();
    EXPECT_FALSE(lock->loginView());
    EXPECT_FALSE(lock->keypadViewController());
    EXPECT_EQ(security().currentAccount(), only);
    EXPECT_EQ(appLog->events, (std::vector<std::string>{"account Only", "will flip"}));
}

TEST_F(LoginViewControllerTest, AnICloudAccountChangeRebuildsTheChooser) {
    account("Ann", QNAccount::SecurityTypePin, true);
    showLock();
    tapAvatar(0);
    clock.advance(0.5);
    ASSERT_TRUE(lock->keypadViewController());
    const auto before = lock->loginView();
    account("Bea", QNAccount::SecurityTypePin, true);
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kAccountCloudChangeNotification);
    clock.advance(0.5);
    ASSERT_TRUE(lock->loginView());
    EXPECT_NE(lock->loginView(), before);
    EXPECT_EQ(lock->loginView()->accountButtons().size(), 2u);
    EXPECT_FALSE(lock->keypadViewController());
    EXPECT_FALSE(lock->selectedAvatarView());
    EXPECT_TRUE(lock->showingKeypad());
}

TEST_F(LoginViewControllerTest, AnICloudAccountChangeKeepsALockOnlyItsContainerHolds) {
    account("Ann", QNAccount::SecurityTypePin, true);
    showLock();
    const std::weak_ptr<LoginViewController> shown = lock;
    lock.reset();
    ASSERT_FALSE(shown.expired()) << "the container holds the lock";
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kAccountCloudChangeNotification);
    clock.advance(0.5);
    lock = shown.lock();
    ASSERT_TRUE(lock) << "shown again, not freed";
    EXPECT_TRUE(lock->loginView());
    EXPECT_EQ(lock->parentViewController(), base);
}

} // namespace
