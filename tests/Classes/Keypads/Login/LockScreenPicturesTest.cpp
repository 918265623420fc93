// The lock screen drawn on both device frames: the chooser, the keyboard password, the calculator
// with and without an avatar, and the card half-way through its turn to the application. The
// pictures go to theme-samples/ beside the test program; the tests check what a person sees first.
#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"
#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"
#include "Classes/Keypads/Login/LoginViewController.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/support/AccountsFixture.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::filesystem::path samplesFolder() {
    auto folder = testsupport::screenshotFolder("theme-samples");
    return folder;
}

// Light enough to be a lit segment, a caption or a name on the dark lock.
bool bright(gfx::Pixel p) { return p.r > 180 && p.g > 180 && p.b > 180; }

class LockScreenPicturesTest : public testsupport::AccountsFixture {
protected:
    ~LockScreenPicturesTest() override { tearDownFrame(); }

    // Each device frame with a fresh container and application behind the lock.
    template <class F> void forEachFrame(F body) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
            const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
            SCOPED_TRACE(device);
            tearDownFrame();
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
            buildFrame();
            body(device);
        }
    }

    void buildFrame() {
            window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
            base = std::make_shared<QNBaseViewController>();
            base->viewWillAppear(false);
            window->setRootViewController(base);
            window->makeKeyAndVisible();
            app = std::make_shared<ui::ViewController>();
            app->view()->setBackgroundColor(ui::look::color("BackgroundColor", ui::look::Family::Light));
            auto title = std::make_shared<ui::Label>(gfx::Rect(0, 200, window->bounds().width(), 40));
            title->setText("Albums");
            title->setFont(gfx::Font::boldSystemFont(17));
            title->setTextAlignment(ui::TextAlignment::Center);
            title->setTextColor(ui::look::color("TextColor", ui::look::Family::Light));
            title->setBackgroundColor(gfx::Color::clear());
            app->view()->addSubview(title);
            base->addViewController(app);
    }

    // A new lock on the same frame, with no accounts yet.
    void rebuildFrame() {
        lock.reset();
        app.reset();
        base.reset();
        window.reset();
        security().setAccounts({});
        security().setCurrentAccount(nullptr);
        buildFrame();
    }

    void tearDownFrame() {
        lock.reset();
        app.reset();
        base.reset();
        window.reset();
        security().setAccounts({});
        security().setCurrentAccount(nullptr);
        ActivityMessage::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
    }

    std::shared_ptr<QNAccount> account(const std::string& name, std::int32_t type, bool shown, const std::string& code) {
        auto a = addAccount(name);
        a->setSecurityType(type);
        a->setShowOnAccountSelection(shown);
        a->setPin(code);
        a->setPinEnabled(true);
        return a;
    }

    void showLock() {
        lock = std::make_shared<LoginViewController>();
        lock->showFromViewController(base, app, false);
        settle();
    }

    void settle() {
        window->layoutIfNeeded();
        clock.advance(0.6);
        window->layoutIfNeeded();
    }

    gfx::Image::Ptr shoot(const std::string& name) {
        backend::Headless headless;
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG((folder / (name + ".png")).string()));
        return std::const_pointer_cast<gfx::Image>(shot);
    }

    void tap(const ui::View::Ptr& view) {
        testsupport::Finger(window).tap(view->convertPointToView({view->bounds().width() / 2, view->bounds().height() / 2},
                                                                  window.get()));
    }

    testsupport::ManualClock clock;
    const std::filesystem::path folder = samplesFolder();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QNBaseViewController> base;
    std::shared_ptr<ui::ViewController> app;
    std::shared_ptr<LoginViewController> lock;
};

TEST_F(LockScreenPicturesTest, TheChooserAndTheKeyboardPassword) {
    forEachFrame([&](const std::string& device) {
        account("Anna", QNAccount::SecurityTypePin, true, "1234");
        account("Ben", QNAccount::SecurityTypePassword, true, "letmein");
        account("Cleo", QNAccount::SecurityTypeCalculator, true, "42");
        account("Hidden", QNAccount::SecurityTypePin, false, "0000");
        showLock();
        auto shot = shoot("lock-chooser-" + device);
        const auto& avatars = lock->loginView()->accountButtons();
        ASSERT_EQ(avatars.size(), 4u);
        for (const auto& avatar : avatars) {
            const gfx::Rect name = avatar->convertRectToView(avatar->nameLabel()->frame(), nullptr);
            if (avatar->nameLabel()->text().empty()) continue;
            EXPECT_GT(testsupport::countPixels(*shot, name, bright), 10) << avatar->nameLabel()->text();
        }

        tap(avatars[1]);
        settle();
        auto keyboard = std::dynamic_pointer_cast<LoginKeyboardViewController>(lock->keypadViewController());
        ASSERT_TRUE(keyboard);
        keyboard->keyboardView()->textField()->setText("letme");
        settle();
        shoot("lock-keyboard-" + device);
        const auto& view = keyboard->keyboardView();
        EXPECT_TRUE(view->panelView()->image());
        EXPECT_EQ(avatars[1]->superview(), view->avatarContainerView()) << "the avatar sits on the panel";
        const gfx::Rect panel = view->panelView()->frame();
        EXPECT_LE(panel.maxY(), view->bounds().height() - view->keyboardAllowance()) << "clear of the keyboard";
    });
}

TEST_F(LockScreenPicturesTest, TheCalculatorWithAndWithoutAvatarAndTheTurn) {
    forEachFrame([&](const std::string& device) {
        // Alone and hidden: no chooser, the calculator without avatar.
        account("Sums", QNAccount::SecurityTypeCalculator, false, "1234");
        showLock();
        auto bare = std::dynamic_pointer_cast<LoginCalculatorViewController>(lock->keypadViewController());
        ASSERT_TRUE(bare);
        for (int d : {3, 1, 4}) bare->numberKey(d);
        bare->functionDecimalPoint();
        for (int d : {1, 5, 9, 2, 6}) bare->numberKey(d);
        settle();
        auto shot = shoot("lock-calculator-" + device);
        const auto& digits = bare->calcView()->digitsView();
        EXPECT_EQ(digits->digitsLabel()->text(), "314.15926");
        const gfx::Rect display = digits->convertRectToView(digits->bounds(), nullptr);
        EXPECT_GT(testsupport::countPixels(*shot, display, bright), 200) << "lit digits on the glass";
        for (const auto& key : bare->calcView()->buttons()) {
            const gfx::Rect face = key->convertRectToView(key->bounds(), nullptr);
            EXPECT_LE(face.maxY(), window->bounds().height()) << key->label()->text();
        }

        // Chosen on the chooser: the calculator with the avatar in its socket.
        rebuildFrame();
        account("Ann", QNAccount::SecurityTypePin, true, "1111");
        auto sums = account("Sums", QNAccount::SecurityTypeCalculator, true, "1234");
        showLock();
        tap(lock->loginView()->accountButtons()[1]);
        settle();
        auto calculator = std::dynamic_pointer_cast<LoginCalculatorViewController>(lock->keypadViewController());
        ASSERT_TRUE(calculator);
        for (int d : {1, 2, 3}) calculator->numberKey(d);
        settle();
        shoot("lock-calculator-avatar-" + device);
        const auto slot = calculator->calcView()->avatarContainerView();
        EXPECT_EQ(lock->selectedAvatarView()->superview(), slot);
        const auto& picture = lock->selectedAvatarView()->borderImageView();
        const gfx::Rect slotFrame = picture->convertRectToView(picture->bounds(), nullptr);
        const gfx::Rect firstKey = calculator->calcView()->buttons()[0]->convertRectToView(
            calculator->calcView()->buttons()[0]->bounds(), nullptr);
        EXPECT_LE(slotFrame.maxY(), firstKey.y()) << "the avatar's picture clear of the keys";

        // The right code, then half-way through the turn.
        calculator->functionClear();
        for (int d : {1, 2, 3, 4}) calculator->numberKey(d);
        calculator->functionEnter();
        for (int i = 0; i < 40 && !lock->keypadFlipping(); ++i) clock.advance(0.05);
        ASSERT_TRUE(lock->keypadFlipping());
        clock.advance(lock->flipController()->animationDuration() * 0.35);
        window->layoutIfNeeded();
        shoot("lock-flip-" + device);
        clock.advance(2);
        EXPECT_EQ(security().currentAccount(), sums);
        EXPECT_FALSE(lock->showingKeypad());
    });
}

} // namespace
