// The keyboard password lock: what return submits, and what each outcome does to the field.
#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"
#include "Classes/Keypads/Login/LoginAvatarView.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/SecurityLogger.h"
#include "Classes/support/AccountsFixture.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

struct LoginKeyboardEntryLog : SecurityTypeViewControllerDelegate {
    std::vector<std::string> events;
    std::shared_ptr<QNAccount> unlocked;
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override {
        unlocked = account;
        events.push_back("unlocked");
    }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>&) override { events.push_back("finished"); }
    void keypadFailedAttempt(std::uint32_t attempts) override { events.push_back("failed " + std::to_string(attempts)); }
    void keypadMaximumPinAttemptsWithMessage(bool) override { events.push_back("maximum"); }
    void keypadAccountsPressed() override { events.push_back("accounts"); }
};

class LoginKeyboardTest : public testsupport::AccountsFixture {
protected:
    LoginKeyboardTest() {
        testsupport::resetInterface();
        HXAppearance::resetForTesting();
        HXThemeBundle::resetForTesting();
        ActivityMessage::resetForTesting();
        theme->apply();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
    }
    ~LoginKeyboardTest() override {
        screen.reset();
        window.reset();
        ActivityMessage::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
    }

    void show(std::shared_ptr<QNAccount> account, std::int32_t mode = QNSecurityTypeViewController::ModeVerify) {
        screen = std::make_shared<LoginKeyboardViewController>(std::move(account), mode);
        screen->setDelegate(log);
        window->setRootViewController(screen);
        window->layoutIfNeeded();
        screen->keyboardDidFadeIn();
    }

    // Types the text into the password field and presses return.
    bool submit(const std::string& text) {
        auto field = screen->keyboardView()->textField();
        field->setText(text);
        return screen->textFieldShouldReturn(*field);
    }

    std::shared_ptr<QNAccount> hidden(const std::string& name, std::optional<std::string> password) {
        auto account = addAccount(name);
        account->setSecurityType(QNAccount::SecurityTypePassword);
        account->setPin(std::move(password));
        account->setPinEnabled(true);
        account->setShowOnAccountSelection(false);
        return account;
    }

    testsupport::ManualClock clock;
    std::shared_ptr<HXThemeBundle> theme = std::make_shared<HXThemeBundle>("chrome", "keypad");
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LoginKeyboardEntryLog> log = std::make_shared<LoginKeyboardEntryLog>();
    std::shared_ptr<LoginKeyboardViewController> screen;
};

TEST_F(LoginKeyboardTest, ALongPasswordWithPunctuationIsAcceptedAsTyped) {
    const std::string password = "Tr0ub4dor&3, \"horse\" staple; battery!?#%";
    ASSERT_EQ(password.size(), 40u);
    auto account = hidden("Words", password);
    show(nullptr);
    auto field = screen->keyboardView()->textField();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_TRUE(screen->shouldChangeCharactersInRange(*field, {0, 0}, password));
    EXPECT_FALSE(submit(password)) << "return keeps the keyboard";
    clock.advance(0.1);
    EXPECT_EQ(log->unlocked, account);
    clock.advance(0.5); // the bounce
    EXPECT_EQ(log->events, (std::vector<std::string>{"unlocked", "finished"}));
    EXPECT_EQ(account->securityLogger()->entries().front()->loginStatus(), 1);
}

TEST_F(LoginKeyboardTest, AnEmptyPasswordIsAWrongOneWhenVerifyingAndNothingWhenSetting) {
    auto account = hidden("Words", "secret");
    show(account);
    EXPECT_FALSE(submit(""));
    EXPECT_EQ(log->events, (std::vector<std::string>{"failed 1"}));
    EXPECT_EQ(screen->attempts(), 1u);
    EXPECT_EQ(account->securityLogger()->entries().front()->loginStatus(), 0);

    // After a wrong password the field is empty again and the view shakes; the keyboard stays.
    // A shake on top of a running one still comes to rest where it started.
    submit("secreT");
    auto field = screen->keyboardView()->textField();
    EXPECT_TRUE(field->text().empty());
    EXPECT_TRUE(field->isFirstResponder());
    clock.advance(0.03);
    EXPECT_NE(screen->view()->layer()->presentationLayer()->affineTransform().tx, 0);
    clock.advance(1);
    EXPECT_EQ(screen->view()->transform().tx, 0);

    log->events.clear();
    show(account, QNSecurityTypeViewController::ModeSetNewPin);
    submit("");
    EXPECT_TRUE(log->events.empty());
    EXPECT_FALSE(screen->previousPin());
}

TEST_F(LoginKeyboardTest, SettingAPasswordTakesItTwice) {
    auto account = addAccount("New");
    show(account, QNSecurityTypeViewController::ModeSetNewPin);
    screen->viewDidAppear(false);
    ASSERT_TRUE(screen->pinEntryAvatar());
    submit("first one");
    clock.advance(1.1);
    submit("another");
    EXPECT_FALSE(screen->previousPin()) << "different: start again";
    EXPECT_TRUE(screen->keyboardView()->textField()->text().empty());
    clock.advance(2.5);
    EXPECT_EQ(screen->keyboardView()->containerView()->frame().x(), 0) << "the panel is back";
    submit("first one");
    clock.advance(1.1);
    submit("first one");
    clock.advance(0.5);
    EXPECT_EQ(account->pin(), std::optional<std::string>("first one"));
    EXPECT_EQ(account->securityType(), QNAccount::SecurityTypePassword);
}

TEST_F(LoginKeyboardTest, TheAvatarSlotAsksForTheChooser) {
    show(nullptr);
    auto slot = std::dynamic_pointer_cast<ui::Button>(screen->containerViewForAvatar());
    ASSERT_TRUE(slot);
    EXPECT_GT(slot->frame().width(), 0);
    slot->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(log->events, (std::vector<std::string>{"accounts"}));
    EXPECT_FALSE(screen->keyboardView()->textField()->isFirstResponder());
}

} // namespace
