// The calculator lock: a real calculator in 32-bit floating point whose "enter" submits the whole
// display as the code.
#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"
#include "Classes/Keypads/Calculator/iPadLoginCalculatorView.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/support/AccountsFixture.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct EntryLog : SecurityTypeViewControllerDelegate {
    std::vector<std::string> events;
    std::shared_ptr<QNAccount> unlocked;
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override {
        unlocked = account;
        events.push_back("unlocked " + account->name());
    }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) override {
        events.push_back("finished " + account->name());
    }
    void keypadFailedAttempt(std::uint32_t attempts) override { events.push_back("failed " + std::to_string(attempts)); }
    void keypadMaximumPinAttemptsWithMessage(bool) override { events.push_back("maximum"); }
};

class LoginCalculatorTest : public testsupport::AccountsFixture {
protected:
    LoginCalculatorTest() {
        testsupport::resetInterface();
        HXAppearance::resetForTesting();
        HXThemeBundle::resetForTesting();
        ActivityMessage::resetForTesting();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
    }
    ~LoginCalculatorTest() override {
        if (screen && screen->isViewLoaded()) screen->view()->removeFromSuperview();
        screen.reset();
        window.reset();
        ActivityMessage::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
    }

    void show(std::int32_t mode = QNSecurityTypeViewController::ModeVerify, std::shared_ptr<QNAccount> account = nullptr,
              bool withAvatar = false) {
        screen = std::make_shared<LoginCalculatorViewController>(mode, std::move(account), withAvatar);
        screen->setDelegate(log);
        window->setRootViewController(screen);
        window->layoutIfNeeded();
    }

    // Keys by their captions: digits, "+-*/", ".", "=", "C" clear, "E" enter.
    void press(const std::string& keys) {
        for (char k : keys) {
            switch (k) {
            case '+': screen->functionPlus(); break;
            case '-': screen->functionMinus(); break;
            case '*': screen->functionMultiply(); break;
            case '/': screen->functionDivide(); break;
            case '.': screen->functionDecimalPoint(); break;
            case '=': screen->functionEquals(); break;
            case 'C': screen->functionClear(); break;
            case 'E': screen->functionEnter(); break;
            default: screen->numberKey(k - '0');
            }
        }
    }

    std::string shown() const { return screen->calcView()->digitsView()->digitsLabel()->text(); }

    std::shared_ptr<QNAccount> hidden(const std::string& name, const std::string& code) {
        auto account = addAccount(name);
        account->setSecurityType(QNAccount::SecurityTypeCalculator);
        account->setPin(code);
        account->setPinEnabled(true);
        account->setShowOnAccountSelection(false);
        return account;
    }

    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<EntryLog> log = std::make_shared<EntryLog>();
    std::shared_ptr<LoginCalculatorViewController> screen;
};

TEST_F(LoginCalculatorTest, ItCalculatesInSinglePrecisionAndWritesResultsAsTheCLibraryDoes) {
    struct Case {
        const char* keys;
        const char* display;
    };
    const Case cases[] = {
        {"=", "0"},            // "=" before any operator was ever chosen on this screen
        {"2+3=", "5"},
        {"2+3==", "8"},        // "=" again repeats the last operation
        {"10-3=", "7"},
        {"10-3==", "4"},
        {"2+3+", "5"},         // the same operator again works as "="
        {"2+3+4=", "9"},
        {"9-3-", "6"},
        {"8/2/", "4"},
        {"3*3*", "9"},
        {"2+3*4=", "12"},      // another operator replaces the pending one
        {"7/2=", "3.500000"},
        {"1/3=", "0.333333"},
        {"100/3=", "33.333332"}, // the 32-bit quotient, six decimals
        {"5/0=", "inf"},
        {"0/0=", "nan"},
        {"2+3=1", "51"},       // a digit after "=" is appended to the result
        {"3*4=.", "12."},
        {"7/2=.", "3.500000"}, // a second point is ignored
        {"1.5+.5=", "6.500000"}, // so is a point right after an operator while one shows
        {"01234", "01234"},
        {"1234", "1234"},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        press("C");
        press(c.keys);
        EXPECT_EQ(screen->currentString(), c.display);
        EXPECT_EQ(shown(), c.display);
    }
}

TEST_F(LoginCalculatorTest, TheDisplayShowsNineCharactersButEnterSubmitsThemAll) {
    auto twelve = hidden("Twelve", "123456789012");
    show();
    press("C123456789012");
    EXPECT_EQ(shown(), "123456789");
    EXPECT_EQ(screen->currentString(), "123456789012");
    press("E");
    clock.advance(0.1);
    EXPECT_EQ(log->unlocked, twelve);
    clock.advance(1); // the bounce
}

TEST_F(LoginCalculatorTest, AWrongCodeShowsErrAndErrIsACodeLikeAnyOther) {
    auto odd = hidden("Odd", "ERR");
    hidden("Plain", "01234");
    show();
    press("C77E");
    EXPECT_EQ(shown(), "ERR");
    EXPECT_EQ(log->events, (std::vector<std::string>{"failed 1"}));
    // The keys work again, and the next digit starts a new number (ERR counts 0).
    press("5");
    EXPECT_EQ(shown(), "5");
    press("+2=");
    EXPECT_EQ(shown(), "7");
    press("E");
    ASSERT_EQ(shown(), "ERR");
    press("E"); // "ERR" submitted as it stands
    clock.advance(0.1);
    EXPECT_EQ(log->unlocked, odd);
    clock.advance(1);
}

TEST_F(LoginCalculatorTest, KeysOnTheScreenReachTheCalculatorAndStopAfterEnter) {
    hidden("Plain", "01234");
    show();
    screen->viewWillAppear(false);
    testsupport::Finger finger(window);
    auto tap = [&](const std::string& title) {
        for (const auto& key : screen->calcView()->buttons())
            if (key->label()->text() == title) {
                finger.tap(key->convertPointToView({20, 20}, window.get()));
                return;
            }
        ADD_FAILURE() << "no key " << title;
    };
    for (const char* title : {"7", "\u00D7", "6", "="}) tap(title);
    EXPECT_EQ(shown(), "42");
    tap("clear");
    EXPECT_EQ(shown(), "0");
    for (const char* title : {"0", "1", "2", "3", "4", "enter"}) tap(title);
    for (const auto& key : screen->calcView()->buttons()) EXPECT_FALSE(key->isUserInteractionEnabled());
    clock.advance(0.1);
    ASSERT_TRUE(log->unlocked);
    EXPECT_EQ(log->unlocked->name(), "Plain");
    clock.advance(1);
}

TEST_F(LoginCalculatorTest, ANewCodeIsTypedTwice) {
    auto account = addAccount("New");
    account->setSecurityType(QNAccount::SecurityTypePin);
    show(QNSecurityTypeViewController::ModeSetNewPin, account);
    press("C2024E");
    clock.advance(1.1); // slides off and back
    EXPECT_EQ(shown(), "0");
    for (const auto& key : screen->calcView()->buttons()) EXPECT_TRUE(key->isUserInteractionEnabled());
    press("2025E");
    EXPECT_FALSE(account->pin()) << "different: nothing stored";
    clock.advance(2.5);
    press("2024E");
    clock.advance(1.1);
    press("2024E");
    clock.advance(0.5);
    EXPECT_EQ(account->pin(), std::optional<std::string>("2024"));
    EXPECT_EQ(account->securityType(), QNAccount::SecurityTypeCalculator);
    EXPECT_THAT(log->events, testing::UnorderedElementsAre("finished New", "unlocked New"));
}

TEST_F(LoginCalculatorTest, KeysStandInRowsOfFourWithClearAndEnterBelow) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        if (pad) {
            screen.reset();
            window.reset();
            testsupport::resetInterface();
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
            window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
            window->makeKeyAndVisible();
        }
        show();
        auto view = screen->calcView();
        EXPECT_EQ(std::dynamic_pointer_cast<iPadLoginCalculatorView>(view) != nullptr, pad);
        const auto& keys = view->buttons();
        ASSERT_EQ(keys.size(), 18u);
        const gfx::Size key = pad ? gfx::Size{104, 94} : gfx::Size{71, 64};
        const double gap = pad ? 10 : 3, rowGap = pad ? 10 : 4;
        const gfx::Size margin = view->buttonMargin();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(keys[std::size_t(i)]->frame(),
                      (gfx::Rect{margin.width + (i % 4) * (key.width + gap), margin.height + (i / 4) * (key.height + rowGap),
                                 key.width, key.height}))
                << i;
        const double W = view->bounds().width();
        EXPECT_EQ(keys[16]->frame().x(), margin.width);
        EXPECT_EQ(keys[17]->frame().maxX(), W - margin.width);
        EXPECT_EQ(keys[16]->frame().y(), margin.height + 4 * (key.height + rowGap));
        if (pad) {
            EXPECT_EQ(margin.width, (768 - (3 * 10 + 4 * 104)) / 2.0);
            EXPECT_EQ(margin.height, 350 - 20);
        } else {
            EXPECT_EQ(margin, (gfx::Size{13, 128})); // the short iPhone, no avatar
            EXPECT_EQ(view->containerStartY(), 20);
        }
    }
}

} // namespace
