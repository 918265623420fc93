#include "Classes/Info Slides/InfoSlidePageView.h"
#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"
#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"
#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupViewController.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Keypads/Shared/QNSecurityTypeSetupController.h"
#include "Classes/Keypads/Shared/QNSettingsSecurityTypeSelectViewController.h"
#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Classes/support/AccountsFixture.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <filesystem>

namespace {

// The account settings screen that changes the lock.
class AccountScreen : public ui::ViewController, public QNSecurityTypeSetupControllerDelegate {
    FND_OBJECT()
public:
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>&) override { calls.push_back("unlocked"); }
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>&) override { calls.push_back("finished"); }
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}
    void selectedNoSecurityType() override { calls.push_back("none"); }
    void actionCancelChangePin() { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

} // namespace

FND_DEFINE_CLASS(AccountScreen, "TestAccountScreen", ui::ViewController, c) {
    c.method("actionCancelChangePin", &AccountScreen::actionCancelChangePin);
}

namespace {

class SecurityTypeChooserTest : public testsupport::AccountsFixture {
protected:
    SecurityTypeChooserTest() { testsupport::resetInterface(); }
    ~SecurityTypeChooserTest() override { testsupport::resetInterface(); }

    void open(std::int32_t type, fnd::InterfaceIdiom idiom = fnd::InterfaceIdiom::Phone) {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        account = addAccount("Owner");
        account->setSecurityType(type);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        screen = std::make_shared<AccountScreen>();
        window->setRootViewController(screen);
        clock.advance(1);
        auto setup = std::make_shared<QNSecurityTypeSetupController>();
        setup->setDelegate(screen);
        setup->setViewController(screen);
        setup->setAccount(account);
        setup->present();
        weakSetup = setup;
        settle();
        stack = setup->navController();
        ASSERT_TRUE(stack);
        chooser = std::dynamic_pointer_cast<QNSettingsSecurityTypeSelectViewController>(stack->topViewController());
        ASSERT_TRUE(chooser);
    }

    void settle() {
        for (int i = 0; i < 3; ++i) {
            fnd::DispatchQueue::global()->drain();
            fnd::RunLoop::main().runPending();
            clock.advance(0.5);
        }
    }

    int pageInView() { return int(std::lround(chooser->slideView()->currentPageFloat())); }

    testsupport::ManualClock clock;
    std::shared_ptr<QNAccount> account;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AccountScreen> screen;
    std::weak_ptr<QNSecurityTypeSetupController> weakSetup;
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<QNSettingsSecurityTypeSelectViewController> chooser;
};

TEST_F(SecurityTypeChooserTest, OpensOnTheAccountsType) {
    struct Case {
        std::int32_t type;
        int page;
    };
    for (const Case c : {Case{QNAccount::SecurityTypePin, 0}, Case{QNAccount::SecurityTypePassword, 1},
                         Case{QNAccount::SecurityTypeCalculator, 2}, Case{QNAccount::SecurityTypePhotoPassword, 3},
                         Case{QNAccount::SecurityTypeNone, 0}}) {
        SCOPED_TRACE(c.type);
        testsupport::resetInterface();
        open(c.type);
        EXPECT_EQ(chooser->currentSecurityTypeIndex(), c.page);
        EXPECT_EQ(pageInView(), c.page);
        EXPECT_EQ(chooser->title(), "Security");
        ASSERT_EQ(chooser->slideView()->pages().size(), 5u);
        std::vector<int> tags;
        for (const auto& page : chooser->slideView()->pages()) tags.push_back(page->tag());
        EXPECT_EQ(tags, (std::vector<int>{0, 1, 4, 2, 3}));
        EXPECT_FALSE(weakSetup.expired()) << "the shown stack keeps the set-up";
        screen->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SecurityTypeChooserTest, NoneTellsTheScreenAndPushesNothing) {
    open(QNAccount::SecurityTypePin);
    auto next = chooser->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->title(), "Next");
    chooser->slideView()->scrollToIndex(4, false);
    settle();
    EXPECT_EQ(next->title(), "Done");
    next->sendAction();
    settle();
    EXPECT_EQ(screen->calls, std::vector<std::string>{"none"});
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(account->securityType(), QNAccount::SecurityTypePin);
    chooser->slideView()->scrollToIndex(3, false);
    settle();
    EXPECT_EQ(next->title(), "Next");

    // Cancel goes to the presenting screen.
    chooser->navigationItem()->leftBarButtonItem()->sendAction();
    EXPECT_EQ(screen->calls.back(), "cancel");
}

TEST_F(SecurityTypeChooserTest, ThePhotoPasswordIsSetOrChanged) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        testsupport::resetInterface();
        open(QNAccount::SecurityTypePhotoPassword);
        if (existing) account->setPinObject(std::make_shared<QNAccountPinPhotoPassword>());
        chooser->navigationItem()->rightBarButtonItem()->sendAction();
        settle();
        auto setup = std::dynamic_pointer_cast<PhotoPasswordSetupViewController>(stack->topViewController());
        ASSERT_TRUE(setup);
        EXPECT_EQ(setup->title(), existing ? "Change Lock" : "Set Lock");
        EXPECT_EQ(setup->securityType(), QNAccount::SecurityTypePhotoPassword);
        EXPECT_EQ(setup->delegate(), std::static_pointer_cast<SecurityTypeViewControllerDelegate>(screen));
        EXPECT_EQ(setup->selectedAccount(), account);
        screen->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SecurityTypeChooserTest, EachCodeScreenIsPushedInItsSetNewMode) {
    struct Case {
        std::int32_t type;
        std::function<bool(const ui::ViewController::Ptr&)> isExpectedScreen;
    };
    const Case cases[] = {
        {QNAccount::SecurityTypePin,
         [](const auto& top) { return bool(std::dynamic_pointer_cast<QNKeypadChromeViewController>(top)); }},
        {QNAccount::SecurityTypePassword,
         [](const auto& top) { return bool(std::dynamic_pointer_cast<LoginKeyboardViewController>(top)); }},
        {QNAccount::SecurityTypeCalculator,
         [](const auto& top) { return bool(std::dynamic_pointer_cast<LoginCalculatorViewController>(top)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        testsupport::resetInterface();
        open(c.type);
        chooser->navigationItem()->rightBarButtonItem()->sendAction();
        settle();
        EXPECT_TRUE(c.isExpectedScreen(stack->topViewController()));
        auto entry = std::dynamic_pointer_cast<QNSecurityTypeViewController>(stack->topViewController());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->mode(), QNSecurityTypeViewController::ModeSetNewPin);
        EXPECT_EQ(entry->securityType(), c.type);
        EXPECT_EQ(entry->selectedAccount(), account);
        EXPECT_EQ(entry->delegate(), std::static_pointer_cast<SecurityTypeViewControllerDelegate>(screen));
        EXPECT_EQ(account->securityType(), c.type) << "nothing changes before a code is confirmed";
        screen->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SecurityTypeChooserTest, TheChooserOnBothFrames) {
    const auto folder = testsupport::screenshotFolder("photo-password");
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        testsupport::resetInterface();
        open(QNAccount::SecurityTypePhotoPassword, idiom);
        settle();
        const auto& page = chooser->slideView()->pages()[3];
        auto slide = std::dynamic_pointer_cast<InfoSlidePageView>(page);
        ASSERT_TRUE(slide);
        EXPECT_TRUE(slide->imageView()->image()) << "the preview picture";
        backend::Headless headless;
        const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        EXPECT_TRUE(headless.writePNG((folder / ("security-chooser-" + device + ".png")).string()));
        screen->dismissViewControllerAnimated(false);
        settle();
    }
}

} // namespace
