// The PIN keypad: its lamps and keys, where it sits on each frame, how it takes a PIN, and how it
// looks on both frames.

#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Keypads/iPad/KeypadChromeButton.h"
#include "Classes/Keypads/iPad/KeypadChromeKeypadView.h"
#include "Classes/Keypads/iPad/KeypadChromeLedsView.h"
#include "Classes/Keypads/iPad/QNKeypadChromeView.h"
#include "Classes/Keypads/Shared/SecurityTypeViewController.h"
#include "Classes/Model/LogEntry.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/SecurityLogger.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/FontFileLoader.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Window.h"

#include "Classes/support/AccountsFixture.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Presses a button of the alert shown last with a finger, as the user would.
void keypadChromePressAlertButton(int index) {
    fnd::RunLoop::main().advance(1); // the alert has come in
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    auto button = alert->buttonAtIndex(index);
    ASSERT_TRUE(button);
    ui::Rect r = button->convertRectToView(button->bounds(), nullptr);
    testsupport::Finger(alert->window()).tap({r.midX(), r.midY()});
    fnd::RunLoop::main().advance(1); // and has gone
}

struct KeypadChromeRecorder : SecurityTypeViewControllerDelegate {
    std::vector<std::pair<double, std::string>> calls; // when, what
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& a) override { add("unlocked " + a->name()); }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& a) override { add("finished " + a->name()); }
    void keypadFailedAttempt(std::uint32_t n) override { add("failed " + std::to_string(n)); }
    void keypadMaximumPinAttemptsWithMessage(bool message) override { add(message ? "lock out" : "decoy"); }
    void keypadAccountsPressed() override { add("accounts"); }
    void add(std::string what) { calls.emplace_back(fnd::Clock::now(), std::move(what)); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.second);
        return out;
    }
};

class KeypadChromeTest : public testsupport::AccountsFixture {
protected:
    KeypadChromeTest() { useDevice(fnd::InterfaceIdiom::Phone); }
    ~KeypadChromeTest() override {
        if (auto alert = MessageAlert::lastAlert(); alert && alert->isVisible()) keypadChromePressAlertButton(0);
        if (keypad) hide();
        window.reset();
        ActivityMessage::resetForTesting();
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
    }

    // A fresh interface on that device, the keypad theme loaded as the lock screen loads it.
    void useDevice(fnd::InterfaceIdiom idiom, std::optional<ui::Size> screen = std::nullopt) {
        if (keypad) hide();
        window.reset();
        ActivityMessage::resetForTesting();
        testsupport::resetInterface();
        auto config = fnd::DeviceConfiguration::forIdiom(idiom);
        if (screen) config.screenSize = *screen;
        fnd::Device::configure(config);
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier("chrome", "keypad"));
        ui::Application::sharedApplication().setTerminationHandler([] {});
    }

    std::shared_ptr<QNAccount> owner() {
        if (!owner_) {
            owner_ = addAccount("Owner");
            owner_->setPin("2580");
            owner_->setPinEnabled(true);
        }
        return owner_;
    }

    // The keypad as the window's screen.
    void show(std::int32_t mode, std::shared_ptr<QNAccount> account, bool withAvatar = false) {
        keypad = std::make_shared<QNKeypadChromeViewController>(mode, std::move(account), withAvatar);
        keypad->setDelegate(recorder);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setRootViewController(keypad);
        // As a layer of the lock screen it fills the screen, under the status bar.
        keypad->view()->setFrame(window->bounds());
        window->layoutIfNeeded();
    }
    void hide() {
        keypad->beginAppearanceTransition(false, false);
        keypad->endAppearanceTransition();
        keypad.reset();
    }

    // A key of the grid by its tag, tapped with a finger.
    void press(int tag) {
        for (const auto& v : keypad->chromeView()->keypadView()->subviews()) {
            if (v->tag() != tag || !dynamic_cast<KeypadChromeButton*>(v.get())) continue;
            auto centre = v->convertPointToView({v->bounds().midX(), v->bounds().midY()}, window.get());
            testsupport::Finger(window).tap(centre);
            return;
        }
        ADD_FAILURE() << "no key " << tag;
    }
    void typeDigits(const std::string& digits) {
        for (char c : digits) press(c == '0' ? 10 : c - '0');
    }
    std::vector<bool> lampsOn() const {
        std::vector<bool> on;
        for (const auto& led : keypad->chromeView()->ledsView()->leds()) on.push_back(led->on());
        return on;
    }
    std::vector<double> feedbackAlpha() const {
        std::vector<double> alpha;
        for (const auto& led : keypad->chromeView()->ledsView()->leds())
            alpha.push_back(led->feedbackImageView()->alpha());
        return alpha;
    }

    static std::filesystem::path screenshotFolder() {
        auto folder = testsupport::screenshotFolder("lock-screen");
        return folder;
    }
    void screenshot(const std::string& name) {
        window->layoutIfNeeded();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((screenshotFolder() / (name + ".png")).string()));
    }

    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QNKeypadChromeViewController> keypad;
    std::shared_ptr<KeypadChromeRecorder> recorder = std::make_shared<KeypadChromeRecorder>();
    std::shared_ptr<QNAccount> owner_;
};

TEST_F(KeypadChromeTest, LampsShareTheRowInWholePoints) {
    struct Case {
        const char* name;
        fnd::InterfaceIdiom idiom;
        int kind; // 0 the base row, 1 the iPhone's, 2 the iPad's
        double width, count, size;
        std::vector<ui::Rect> lamps;
    } cases[] = {
        {"iPhone keypad", fnd::InterfaceIdiom::Phone, 1, 306, 4, 70,
         {{3, 0, 70, 70}, {80, 0, 70, 70}, {156, 0, 70, 70}, {233, 0, 70, 70}}},
        {"wide iPad keypad", fnd::InterfaceIdiom::Pad, 2, 402, 4, 0,
         {{1, -25, 98, 98}, {102, -25, 98, 98}, {202, -25, 98, 98}, {303, -25, 98, 98}}},
        {"five lamps take the small size", fnd::InterfaceIdiom::Phone, 1, 390, 5, 70,
         {{20, 0, 39, 39}, {98, 0, 39, 39}, {176, 0, 39, 39}, {254, 0, 39, 39}, {332, 0, 39, 39}}},
        {"base row on the iPhone", fnd::InterfaceIdiom::Phone, 0, 100, 2, 0, {{0, 0, 50, 50}, {50, 0, 50, 50}}},
        {"base row, small on the iPad", fnd::InterfaceIdiom::Pad, 0, 780, 6, 0,
         {{26, 0, 78, 78}, {156, 0, 78, 78}, {286, 0, 78, 78}, {416, 0, 78, 78}, {546, 0, 78, 78}, {676, 0, 78, 78}}},
        {"under one lamp makes none", fnd::InterfaceIdiom::Phone, 1, 306, 0.9, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        const ui::Rect frame{0, 0, c.width, 98};
        std::shared_ptr<KeypadChromeLedsView> row;
        if (c.kind == 0) row = std::make_shared<KeypadChromeLedsView>(frame, c.count, c.size);
        if (c.kind == 1) row = std::make_shared<iPhoneKeypadChromeLedsView>(frame, c.count, c.size);
        if (c.kind == 2) row = std::make_shared<iPadKeypadChromeLedsView>(frame, c.count, c.size);
        std::vector<ui::Rect> frames;
        for (const auto& led : row->leds()) frames.push_back(led->frame());
        EXPECT_EQ(frames, c.lamps);
    }
}

TEST_F(KeypadChromeTest, LampsLightByCountAndFromTheTheme) {
    auto row = std::make_shared<iPhoneKeypadChromeLedsView>(ui::Rect{0, 0, 306, 98}, 4);
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
    holder->addSubview(row); // placed: the theme styles the lamps
    const auto& led = row->leds()[0];
    ASSERT_TRUE(led->blueOffImage());
    ASSERT_TRUE(led->blueOnImage() && led->greenOnImage() && led->redOnImage());
    EXPECT_EQ(led->imageView()->image(), led->blueOffImage());
    struct Case {
        int count;
        std::vector<bool> on;
    } cases[] = {{0, {false, false, false, false}}, {2, {true, true, false, false}},
                 {4, {true, true, true, true}}, {9, {true, true, true, true}}};
    for (const auto& c : cases) {
        row->setLedsHighlighted(c.count, false);
        std::vector<bool> on;
        for (const auto& l : row->leds()) on.push_back(l->on() && l->onImageView()->alpha() == 1);
        EXPECT_EQ(on, c.on) << c.count;
    }
}

TEST_F(KeypadChromeTest, GridHasTwelveKeysReportingTheirTags) {
    auto grid = std::make_shared<KeypadChromeKeypadView>(ui::Rect{0, 0, 320, 533}, false);
    grid->setButtonMargin({15, 30});
    grid->setButtonSpacing({3, -9});
    grid->createKeypadButtons();
    std::vector<int> tags;
    std::vector<std::string> titles;
    for (const auto& v : grid->subviews()) {
        auto key = std::dynamic_pointer_cast<KeypadChromeButton>(v);
        ASSERT_TRUE(key);
        tags.push_back(key->tag());
        titles.push_back(key->titleForState(ui::ControlStateNormal).value_or(""));
    }
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 10, 0}));
    EXPECT_EQ(titles, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""}));
    // Three to a row from the margin; rows overlap by the negative spacing.
    EXPECT_EQ(grid->subviews()[0]->frame(), (ui::Rect{15, 30, 94, 81}));
    EXPECT_EQ(grid->subviews()[2]->frame(), (ui::Rect{209, 30, 94, 81}));
    EXPECT_EQ(grid->subviews()[3]->frame(), (ui::Rect{15, 102, 94, 81}));
    EXPECT_EQ(grid->subviews()[11]->frame(), (ui::Rect{209, 246, 94, 81}));
    EXPECT_TRUE(grid->buttons().empty());
    EXPECT_FALSE(grid->avatarContainerView());
    // The caption of a key is drawn in the widget face, through its role.
    auto key = std::dynamic_pointer_cast<KeypadChromeButton>(grid->subviews()[0]);
    EXPECT_EQ(key->label()->font(), gfx::FontFileLoader::sharedLoader().fontWithFile("widget-bold", 32));
}

TEST_F(KeypadChromeTest, KeysOfEveryStyleAndDevice) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        std::int32_t style;
        ui::Size size;
        bool faces;
        double fontSize;
    } cases[] = {
        {fnd::InterfaceIdiom::Pad, 0, {103, 111}, true, 42},  {fnd::InterfaceIdiom::Pad, 1, {103, 111}, true, 42},
        {fnd::InterfaceIdiom::Pad, 2, {61, 66}, true, 24},    {fnd::InterfaceIdiom::Pad, 3, {62, 66}, true, 24},
        {fnd::InterfaceIdiom::Pad, 7, {0, 0}, false, 42},     {fnd::InterfaceIdiom::Phone, 0, {94, 81}, true, 32},
        {fnd::InterfaceIdiom::Phone, 3, {94, 81}, true, 32}, {fnd::InterfaceIdiom::Phone, 7, {94, 81}, false, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        auto key = std::make_shared<KeypadChromeButton>(c.style);
        EXPECT_EQ(key->frame().size, c.size);
        EXPECT_EQ(key->backgroundImageForState(ui::ControlStateNormal) != nullptr, c.faces);
        EXPECT_EQ(key->backgroundImageForState(ui::ControlStateHighlighted),
                  key->backgroundImageForState(ui::ControlStateSelected));
        EXPECT_EQ(key->label()->font()->pointSize(), c.fontSize);
        const bool black = c.style == 1 || c.style == 3;
        EXPECT_EQ(key->label()->shadowOffset(), (ui::Size{0, black ? -1.0 : 1.0}));
    }
}

TEST_F(KeypadChromeTest, KeypadSitsWhereTheFrameAndAvatarSay) {
    struct Case {
        const char* name;
        fnd::InterfaceIdiom idiom;
        std::optional<ui::Size> screen;
        std::int32_t mode;
        bool avatar;
        ui::Size bounds; // the container's size for the keypad, or none for the window's
        ui::Rect grid;
        ui::Rect leds;
        double ledSize;
    } cases[] = {
        {"iPhone", fnd::InterfaceIdiom::Phone, std::nullopt, 0, false, {}, {0, 132, 320, 533}, {7, 47, 306, 98}, 70},
        {"iPhone with avatar", fnd::InterfaceIdiom::Phone, std::nullopt, 0, true, {}, {0, 108, 320, 564},
         {7, 43, 306, 98}, 70},
        {"tall iPhone", fnd::InterfaceIdiom::Phone, ui::Size{320, 568}, 0, false, {}, {0, 141, 320, 533},
         {7, 56, 306, 98}, 70},
        {"iPad landscape", fnd::InterfaceIdiom::Pad, ui::Size{1024, 768}, 0, false, {1024, 748}, {311, 158, 402, 537},
         {311, 68, 402, 98}, 98},
        {"iPad portrait with avatar", fnd::InterfaceIdiom::Pad, std::nullopt, 0, true, {}, {183, 252, 402, 620},
         {183, 184, 402, 98}, 98},
        {"iPad form sheet, new PIN", fnd::InterfaceIdiom::Pad, std::nullopt, 1, false, {540, 620},
         {75, 85, 390, 490}, {105, 27, 338, 98}, 84},
        {"iPad verify, narrow container", fnd::InterfaceIdiom::Pad, std::nullopt, 0, false, {540, 620},
         {69, 62, 402, 537}, {99, 4, 402, 98}, 98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.idiom, c.screen);
        show(c.mode, owner(), c.avatar);
        auto view = keypad->chromeView();
        if (c.bounds.width > 0) {
            view->setFrame({0, 0, c.bounds.width, c.bounds.height});
            view->layoutIfNeeded();
        }
        EXPECT_EQ(view->keypadView()->frame(), c.grid);
        EXPECT_EQ(view->ledsView()->frame(), c.leds);
        EXPECT_EQ(view->ledsView()->leds()[0]->frame().width(), c.ledSize);
        EXPECT_EQ(view->keysBackgroundView()->frame(), c.grid);
        EXPECT_EQ(view->keypadBottomLabel()->frame(),
                  (ui::Rect{c.grid.x(), c.grid.y() + c.grid.height() + 18, c.grid.width(), 40}));
        EXPECT_EQ(keypad->containerViewForAvatar() != nullptr, c.avatar);
    }
}

TEST_F(KeypadChromeTest, FullScreenInAContainerTheKeypadMovesUp) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        ui::Rect grid, leds, background;
    } cases[] = {
        {fnd::InterfaceIdiom::Phone, {0, 122, 320, 533}, {7, 37, 306, 98}, {0, -20, 320, 500}},
        {fnd::InterfaceIdiom::Pad, {183, 314, 402, 507}, {183, 209, 402, 98}, {0, 0, 768, 1024}},
    };
    for (const auto& c : cases) {
        useDevice(c.idiom);
        keypad = std::make_shared<QNKeypadChromeViewController>(0, owner(), false);
        keypad->setFullscreenAdjustment(true);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setRootViewController(keypad);
        keypad->view()->setFrame(window->bounds());
        window->layoutIfNeeded();
        auto view = keypad->chromeView();
        EXPECT_EQ(view->keypadView()->frame(), c.grid);
        EXPECT_EQ(view->ledsView()->frame(), c.leds);
        EXPECT_EQ(view->backgroundView()->frame(), c.background);
    }
}

TEST_F(KeypadChromeTest, AKeypadOfTheKeyboardStyleIsAProgrammingError) {
    try {
        QNKeypadChromeView view({0, 0, 1024, 1024}, 1, false);
        ADD_FAILURE() << "no assertion";
    } catch (const fnd::AssertionFailure& failure) {
        EXPECT_STREQ(failure.what(), "This should not be a valid execution path!");
    }
}

TEST_F(KeypadChromeTest, FourthDigitUnlocksBeforeTheGreenRunEnds) {
    show(0, owner());
    const double start = fnd::Clock::now();
    press(0); // the blank key
    EXPECT_EQ(keypad->currentPin(), "");
    typeDigits("25");
    press(-1); // back
    EXPECT_EQ(keypad->currentPin(), "2");
    clock.advance(0.3);
    EXPECT_EQ(lampsOn(), (std::vector<bool>{true, false, false, false}));
    typeDigits("580");
    EXPECT_EQ(lampsOn(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(keypad->chromeView()->ledsView()->animating());
    EXPECT_FALSE(keypad->entryEnabled());
    clock.advance(0.6);
    ASSERT_EQ(recorder->names(), (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
    // 0.1 s after the fourth digit, then when the last lamp (0.32 s + 0.2 s) is green.
    EXPECT_NEAR(recorder->calls[0].first - start, 0.3 + 0.1, 1e-6);
    EXPECT_NEAR(recorder->calls[1].first - start, 0.3 + 0.52, 1e-6);
    EXPECT_EQ(feedbackAlpha(), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(keypad->chromeView()->ledsView()->leds()[0]->feedbackImageView()->image(),
              keypad->chromeView()->ledsView()->leds()[0]->greenOnImage());
    EXPECT_EQ(owner()->securityLogger()->entries().front()->loginStatus(), LogEntry::LoginSucceeded);
}

TEST_F(KeypadChromeTest, KeysAreRefusedWhileTheLampsBlinkRed) {
    show(0, owner());
    typeDigits("1111");
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"failed 1"}));
    EXPECT_EQ(feedbackAlpha(), (std::vector<double>{1, 1, 1, 1}));
    typeDigits("25"); // during the blink: dropped
    EXPECT_EQ(keypad->currentPin(), "");
    clock.advance(0.59);
    EXPECT_TRUE(keypad->chromeView()->ledsView()->animating());
    clock.advance(0.02); // 0.25 red, 0.1 pause, 0.25 back
    EXPECT_FALSE(keypad->chromeView()->ledsView()->animating());
    EXPECT_EQ(feedbackAlpha(), (std::vector<double>{0, 0, 0, 0}));
    typeDigits("25");
    EXPECT_EQ(keypad->currentPin(), "25");
    EXPECT_EQ(owner()->securityLogger()->entries().front()->loginStatus(), LogEntry::LoginFailed);
}

TEST_F(KeypadChromeTest, ANewPinSlidesOutForItsConfirmationAndBackOnAMismatch) {
    show(1, owner());
    keypad->setSecurityType(QNAccount::SecurityTypePin);
    EXPECT_EQ(keypad->title(), "Enter a New PIN");
    auto view = keypad->chromeView();
    const ui::Rect grid = view->keypadView()->frame();
    const ui::Rect leds = view->ledsView()->frame();

    typeDigits("1357");
    clock.advance(0.25); // on the way out to the left
    EXPECT_EQ(view->keypadView()->frame().x(), -grid.width());
    EXPECT_EQ(view->ledsView()->frame().x(), -leds.width());
    EXPECT_EQ(view->keypadBottomLabel()->alpha(), 0);
    clock.advance(0.3); // out; coming in from the right
    EXPECT_EQ(keypad->title(), "Enter the PIN Again");
    EXPECT_EQ(lampsOn(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(view->keypadView()->frame(), grid);
    EXPECT_EQ(view->ledsView()->frame(), leds);
    clock.advance(0.5);

    typeDigits("1358");
    EXPECT_EQ(keypad->title(), "PINs Did Not Match");
    EXPECT_EQ(feedbackAlpha(), (std::vector<double>{1, 1, 1, 1}));
    clock.advance(1.5); // after 1.25 s, off to the right
    EXPECT_EQ(view->keypadView()->frame().x(), view->bounds().width());
    clock.advance(0.3);
    EXPECT_EQ(keypad->title(), "Enter a New PIN");
    clock.advance(0.5);
    EXPECT_EQ(view->keypadView()->frame(), grid);
    EXPECT_EQ(view->keypadBottomLabel()->alpha(), 1);
    EXPECT_EQ(owner()->pin(), "2580"); // unchanged so far
    EXPECT_TRUE(recorder->calls.empty());

    typeDigits("1357");
    clock.advance(1.0);
    typeDigits("1357");
    EXPECT_EQ(keypad->title(), "PIN Set");
    EXPECT_EQ(owner()->pin(), "1357");
    clock.advance(1.0);
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"unlocked Owner", "finished Owner"}));
}

TEST_F(KeypadChromeTest, TheAvatarButtonAsksForTheChooser) {
    show(0, nullptr, true);
    auto avatar = keypad->containerViewForAvatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->frame(), (ui::Rect{131, 2, 60, 73.2}));
    auto centre = avatar->convertPointToView({30, 36}, window.get());
    testsupport::Finger(window).tap(centre);
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"accounts"}));
    EXPECT_FALSE(keypad->showAvatarLabel());
    // A touch between keys stays on the grid.
    auto grid = keypad->chromeView()->keypadView();
    EXPECT_EQ(grid->hitTest({3, 200}, nullptr), grid);
}

TEST_F(KeypadChromeTest, ScreensOnBothFrames) {
    struct Case {
        const char* name;
        fnd::InterfaceIdiom idiom;
        std::optional<ui::Size> screen;
    } devices[] = {
        {"iphone", fnd::InterfaceIdiom::Phone, std::nullopt},
        {"ipad", fnd::InterfaceIdiom::Pad, std::nullopt},
        {"ipad-landscape", fnd::InterfaceIdiom::Pad, ui::Size{1024, 768}},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.name);
        useDevice(d.idiom, d.screen);
        owner_.reset();
        security().setAccounts({});
        security().setMaxLoginAttempts(1);
        // Each frame starts on a device where no code was ever wrong: the last one's lock-out is kept.
        auto& defaults = fnd::UserDefaults::standard();
        for (const char* key : {SecurityTypeViewController::kFailedAttemptsKey, SecurityTypeViewController::kLockOutsKey,
                                SecurityTypeViewController::kLockedUntilKey,
                                SecurityTypeViewController::kLockOutLeftKey, SecurityTypeViewController::kLockOutSinceKey})
            defaults.removeObjectForKey(key);

        // Verifying: two digits typed.
        show(0, owner());
        typeDigits("25");
        clock.advance(0.5);
        screenshot(std::string("keypad-verify-") + d.name);
        // Pixels: the pressed-free keys are graphite, the two lit lamps the accent.
        auto shot = backend::Headless().screenshot();
        auto lamp = keypad->chromeView()->ledsView()->leds()[0];
        auto lampCentre = lamp->convertPointToView({lamp->bounds().midX(), lamp->bounds().midY()}, window.get());
        EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, lampCentre.x, lampCentre.y),
                                         {0x23, 0xA5, 0x8C, 255}, 40));

        // The lock-out after the last allowed code.
        typeDigits("00");
        keypad->reportMaximumAttempts(true);
        clock.advance(1.0);
        screenshot(std::string("keypad-lockout-") + d.name);
        keypadChromePressAlertButton(0);
        hide();
        ui::Application::resetForTesting();

        // Setting a new PIN: the first step's message over the keypad; on the iPad the set-up
        // shows it in a form sheet over the settings.
        if (d.idiom == fnd::InterfaceIdiom::Pad) {
            auto settings = std::make_shared<ui::ViewController>();
            settings->view()->setBackgroundColor(gfx::Color::rgb8(0x0F, 0x12, 0x15));
            window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
            window->makeKeyAndVisible();
            window->setRootViewController(settings);
            keypad = std::make_shared<QNKeypadChromeViewController>(1, owner(), false);
            keypad->setDelegate(recorder);
            keypad->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
            settings->presentViewController(keypad, false);
            window->layoutIfNeeded();
            EXPECT_EQ(keypad->chromeView()->keypadView()->frame().size, (ui::Size{390, 490}));
        } else {
            show(1, owner());
        }
        typeDigits("1");
        clock.advance(0.3);
        screenshot(std::string("keypad-set-") + d.name);
        if (d.idiom == fnd::InterfaceIdiom::Pad) {
            keypad->dismissViewControllerAnimated(false);
            keypad.reset();
        } else {
            hide();
        }
        clock.advance(2);
    }
}

} // namespace
