// The stand-alone streaming client's own screens, which the vault never shows: a small host pushes
// them in a navigation controller on each frame. The PIN screen's three types and its shake on
// the manual clock, the account chooser's grid, the empty and loading views, with pictures.
#include "Classes/Settings/StandAlone/AccountButton.h"
#include "Classes/Settings/StandAlone/AccountPinBackgroundView.h"
#include "Classes/Settings/StandAlone/AccountPinViewController.h"
#include "Classes/Settings/StandAlone/AccountSelectionView.h"
#include "Classes/Settings/StandAlone/EmptyView.h"
#include "Classes/Settings/StandAlone/EmptyViewController.h"
#include "Classes/Settings/StandAlone/LoadingView.h"
#include "Classes/Settings/StandAlone/LoadingViewController.h"
#include "Classes/Settings/StandAlone/PinEntryView.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/HXUI/SpinnerView.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "../SecurityScreensFixture.h"
#include "support/Pixels.h"
#include "support/ScreenChecks.h"
#include "support/Screenshots.h"

namespace {

// What the PIN screen told its delegate.
struct PinRecorder : AccountPinDelegate {
    std::vector<std::string> pins;
    std::vector<int> chosen;
    void pinEntryAcceptedWithPin(const std::string& pin) override { pins.push_back(pin); }
    void accountSelectedIndex(int index) override { chosen.push_back(index); }
};

class StandAloneScreens : public securitytest::SecurityScreenTest {
protected:
    StandAloneScreens() { Settings::resetForTesting(); }
    ~StandAloneScreens() override {
        window.reset();
        nav.reset();
        Settings::resetForTesting();
    }
    // The host: a stand-alone client's navigation stack with the screen pushed on its root.
    template <class Screen> std::shared_ptr<Screen> host(std::shared_ptr<Screen> screen) {
        auto root = std::make_shared<ui::ViewController>();
        root->view()->setBackgroundColor(gfx::Color::rgb8(0x23, 0x29, 0x30));
        show(root);
        nav->setNavigationBarHidden(true, false);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    static void accounts(int count, const std::string& longName = {}) {
        std::vector<std::shared_ptr<TBAccount>> list;
        for (int i = 0; i < count; ++i) {
            auto account = SettingsSecurity::emptyAccount();
            account->setName(i == 0 && !longName.empty() ? longName : fnd::format("Viewer %d", i + 1));
            list.push_back(account);
        }
        Settings::sharedInstance().security().setAccounts(list);
    }
    std::shared_ptr<AccountPinViewController> pinScreen(int type, const std::shared_ptr<PinRecorder>& recorder) {
        auto screen = std::make_shared<AccountPinViewController>();
        screen->setType(type);
        screen->setName("Ann");
        screen->setDelegate(recorder);
        return host(screen);
    }
    // Typing into the hidden field, a digit at a time, as the keyboard does.
    static void typeInto(AccountPinViewController& screen, const std::string& text) {
        auto field = screen.pinView()->hiddenTextField();
        for (char c : text) {
            field->setText(field->text() + c);
            fnd::NotificationCenter::defaultCenter().post(ui::TextFieldTextDidChangeNotification, field.get());
        }
    }
    static std::vector<std::string> boxes(const AccountPinViewController& screen) {
        std::vector<std::string> out;
        for (const auto& label : screen.pinView()->pinLabels()) out.push_back(label->text());
        return out;
    }
    // The screen as shown once settled, written as a PNG too.
    gfx::Image::Ptr write(const std::string& name) {
        settle();
        backend::Headless headless;
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("screens") / (name + ".png")).string()));
        return shot;
    }
};

} // namespace

TEST_F(StandAloneScreens, PinTypesSendAndShowAsTheyShould) {
    accounts(3);
    const struct {
        int type;
        std::vector<std::string> shown;        // after "12"
        std::vector<std::string> sentAtFour;    // after "1234"
    } cases[] = {
        {AccountPinViewController::TypeNewPin, {"1", "2", "", ""}, {"1234"}},
        {AccountPinViewController::TypeEnterPin, {"*", "*", "", ""}, {"1234"}},
        {AccountPinViewController::TypeChooseAccount, {"*", "*", "", ""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto recorder = std::make_shared<PinRecorder>();
        auto screen = pinScreen(c.type, recorder);
        EXPECT_EQ(screen->pinView()->secureDisplay(), c.type != AccountPinViewController::TypeNewPin);
        EXPECT_EQ(screen->accountView()->isHidden(), c.type != AccountPinViewController::TypeChooseAccount);
        typeInto(*screen, "12");
        EXPECT_EQ(boxes(*screen), c.shown);
        EXPECT_TRUE(recorder->pins.empty());
        typeInto(*screen, "34");
        EXPECT_EQ(recorder->pins, c.sentAtFour) << "the fourth digit sends, except when choosing an account";
        nav.reset();
        window.reset();
    }

    // Return sends whatever was typed.
    auto recorder = std::make_shared<PinRecorder>();
    auto screen = pinScreen(AccountPinViewController::TypeEnterPin, recorder);
    EXPECT_EQ(screen->pinView()->messageLabel()->text(), fnd::format(fnd::localized("EnterPinMessage"), "Ann"));
    typeInto(*screen, "12");
    EXPECT_FALSE(screen->textFieldShouldReturn(*screen->pinView()->hiddenTextField()));
    EXPECT_EQ(recorder->pins, std::vector<std::string>{"12"});

    // A screen closed with its window while shown stops listening to its field.
    auto field = screen->pinView()->hiddenTextField();
    screen.reset();
    nav.reset();
    window.reset();
    field->setText("1234");
    fnd::NotificationCenter::defaultCenter().post(ui::TextFieldTextDidChangeNotification, field.get());
    EXPECT_EQ(recorder->pins, std::vector<std::string>{"12"});
}

// The field picture is drawn for the iPad (its four boxes span 405 points); on the iPhone's 320
// points it shrinks as a whole, so every box shows on screen over its place in the picture.
TEST_F(StandAloneScreens, ThePinFieldFitsEachFrame) {
    forEachFrame([&](HXTheme&, bool pad, const std::string&) {
        for (int type : {AccountPinViewController::TypeNewPin, AccountPinViewController::TypeEnterPin}) {
            SCOPED_TRACE(type);
            auto screen = pinScreen(type, std::make_shared<PinRecorder>());
            typeInto(*screen, "12");
            auto& pin = *screen->pinView();
            pin.layoutIfNeeded();
            const double width = pin.bounds().size.width;
            const auto field = pin.pinImageView()->frame();
            const auto natural = pin.pinImageView()->image()->size();
            EXPECT_GE(field.minX(), 0);
            EXPECT_LE(field.maxX(), width);
            EXPECT_DOUBLE_EQ(field.minY(), pin.topLine());
            EXPECT_NEAR(field.midX(), width / 2, 1) << "centred";
            EXPECT_NEAR(field.size.height, natural.height * field.size.width / natural.width, 1) << "not squeezed";
            if (pad) {
                EXPECT_EQ(field.size, natural) << "at its own size where it fits";
            }
            double lastRight = field.minX();
            for (std::size_t i = 0; i < 4; ++i) {
                const auto box = pin.pinLabels()[i]->frame();
                EXPECT_GE(box.minX(), lastRight) << "box " << i << " after the one before";
                EXPECT_LE(box.maxX(), field.maxX()) << "box " << i << " over the picture";
                EXPECT_EQ(box.size.height, field.size.height);
                lastRight = box.maxX();
                if (pad) {
                    EXPECT_DOUBLE_EQ(box.minX(), field.minX() + 38 + 109 * double(i));
                }
            }
            // Both drawn digits show on screen: the window's picture is not blank over the boxes.
            const auto shot = testsupport::picture(*window);
            for (std::size_t i = 0; i < 2; ++i) {
                const auto box = gfx::intersection(pin.convertRectToView(pin.pinLabels()[i]->frame(), nullptr),
                                                   window->bounds());
                const auto white = [](gfx::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
                EXPECT_GT(box.size.width > 0 ? testsupport::countPixels(*shot, box, white) : 0, 10) << "digit " << i;
            }
            nav.reset();
            window.reset();
        }
    });
}

TEST_F(StandAloneScreens, AWrongPinShakesOnTheClockThenClears) {
    auto recorder = std::make_shared<PinRecorder>();
    auto screen = pinScreen(AccountPinViewController::TypeEnterPin, recorder);
    typeInto(*screen, "987");
    const auto rest = screen->pinView()->transform();
    screen->animateInvalidLogin();
    EXPECT_EQ(screen->pinView()->transform(), rest.translated(-2, 2)) << "the model value moves at once";
    // While it shakes (4 times 0.07 s, there and back) the digits stay; a type change meanwhile
    // does not clear them either.
    clock.advance(0.1);
    fnd::RunLoop::main().runPending();
    screen->animateTypeChange(AccountPinViewController::TypeEnterPin);
    EXPECT_EQ(boxes(*screen), (std::vector<std::string>{"*", "*", "*", ""}));
    clock.advance(4 * 2 * AccountPinViewController::kShakeStep);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(screen->pinView()->transform(), rest);
    EXPECT_EQ(boxes(*screen), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_TRUE(screen->pinView()->hiddenTextField()->text().empty());
}

TEST_F(StandAloneScreens, TheChooserCentresItsRowsAndReportsTheTap) {
    accounts(7);
    auto recorder = std::make_shared<PinRecorder>();
    auto screen = pinScreen(AccountPinViewController::TypeChooseAccount, recorder);
    auto& grid = *screen->accountView();
    // A view that fits three cells a row.
    double widest = AccountSelectionView::kMinimumCell;
    for (const auto& b : grid.accountButtons()) widest = std::max(widest, b->frame().size.width);
    grid.setFrame({0, 0, 3 * (widest + 80) + 10, 900});
    grid.layoutIfNeeded();
    const auto& buttons = grid.accountButtons();
    ASSERT_EQ(buttons.size(), 7u);
    std::map<double, std::vector<double>> rows;
    for (const auto& b : buttons) rows[b->frame().origin.y].push_back(b->frame().origin.x);
    std::vector<std::size_t> counts;
    for (const auto& [y, xs] : rows) counts.push_back(xs.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 3, 1}));
    const double width = grid.bounds().size.width;
    for (const auto& [y, xs] : rows) {
        const double left = xs.front(), right = xs.back() + buttons[0]->frame().size.width;
        EXPECT_NEAR(left, width - right, 2 + buttons[0]->frame().size.width) << "row at " << y << " centred";
    }
    for (const auto& b : buttons) EXPECT_DOUBLE_EQ(b->alpha(), 0.7) << "all dimmed at first";

    buttons[4]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->chosen, std::vector<int>{4});
    EXPECT_TRUE(buttons[4]->isSelected());
    grid.highlightSelectedOnly();
    EXPECT_DOUBLE_EQ(buttons[4]->alpha(), 1);
    EXPECT_DOUBLE_EQ(buttons[0]->alpha(), 0.4);
    grid.showSelectedOnly();
    EXPECT_DOUBLE_EQ(buttons[0]->alpha(), 0);
}

// A chosen account asks for its PIN: the field fades in and the buttons go down out of its way, on
// each frame; choosing again brings them back where they were.
TEST_F(StandAloneScreens, TheButtonsMakeWayForThePinField) {
    forEachFrame([&](HXTheme&, bool pad, const std::string&) {
        for (int count : {2, 3}) {
            SCOPED_TRACE(std::string(pad ? "iPad, " : "iPhone, ") + std::to_string(count) + " accounts");
            accounts(count);
            auto screen = pinScreen(AccountPinViewController::TypeChooseAccount, std::make_shared<PinRecorder>());
            auto& grid = *screen->accountView();
            const auto& buttons = grid.accountButtons();
            const auto before = grid.frame();
            buttons.back()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            screen->animateTypeChange(AccountPinViewController::TypeEnterPin);
            clock.advance(AccountPinViewController::kFade + 0.1);
            fnd::RunLoop::main().runPending();
            window->layoutIfNeeded();
            auto& pin = *screen->pinView();
            const auto field = pin.convertRectToView(pin.pinImageView()->frame(), nullptr);
            const auto message = pin.convertRectToView(pin.messageLabel()->frame(), nullptr);
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const auto button = grid.convertRectToView(buttons[i]->frame(), nullptr);
                EXPECT_FALSE(gfx::intersects(button, field)) << "button " << i << " over the PIN boxes";
                EXPECT_FALSE(gfx::intersects(button, message)) << "button " << i << " over the message";
                EXPECT_GE(button.minY(), field.maxY()) << "button " << i << " below the field";
            }
            EXPECT_GE(grid.frame().minY() - before.minY(), AccountPinViewController::kVerticalMotionOffset)
                << "at least the usual distance";
            screen->animateTypeChange(AccountPinViewController::TypeChooseAccount);
            clock.advance(AccountPinViewController::kFade + 0.1);
            fnd::RunLoop::main().runPending();
            EXPECT_EQ(grid.frame(), before) << "back where they were";
            nav.reset();
            window.reset();
        }
    });
}

TEST_F(StandAloneScreens, ManyAccountsAndALongNameDoNotOverlap) {
    accounts(50, std::string(200, 'n'));
    auto recorder = std::make_shared<PinRecorder>();
    auto screen = pinScreen(AccountPinViewController::TypeChooseAccount, recorder);
    screen->accountView()->layoutIfNeeded();
    const auto& buttons = screen->accountView()->accountButtons();
    ASSERT_EQ(buttons.size(), 50u);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            ASSERT_FALSE(gfx::intersects(buttons[i]->frame(), buttons[j]->frame())) << i << " and " << j;
}

TEST_F(StandAloneScreens, LoadingLeavesRoomForTheSpinnerAndFadesItsHelpInOnce) {
    auto screen = host(std::make_shared<LoadingViewController>());
    screen->setMessage("Looking for servers");
    auto view = screen->loadingView();
    view->layoutIfNeeded();
    const double still = view->messageLabel()->frame().origin.y;
    screen->spinnerView()->setAnimating(true);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->messageLabel()->frame().origin.y, still + LoadingView::kSpinnerGap);
    // The turning spinner reads on the dark panel: light strokes where it stands.
    const auto shot = testsupport::picture(*view);
    const auto light = [](gfx::Pixel p) { return p.r > 180 && p.g > 180 && p.b > 180; };
    EXPECT_GT(testsupport::countPixels(*shot, screen->spinnerView()->frame(), light), 50);
    screen->spinnerView()->setAnimating(false);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->messageLabel()->frame().origin.y, still);

    screen->showHelpButton();
    auto help = screen->helpButton();
    ASSERT_TRUE(help);
    EXPECT_DOUBLE_EQ(help->alpha(), 1) << "the model value";
    clock.advance(LoadingViewController::kHelpFade / 2);
    screen->showHelpButton();
    EXPECT_EQ(screen->helpButton(), help) << "a second call makes no second button";
    const auto panel = view->loadingBackground()->frame();
    EXPECT_DOUBLE_EQ(help->frame().origin.x, panel.origin.x + 5);
    EXPECT_DOUBLE_EQ(help->frame().origin.y + help->frame().size.height, panel.origin.y + panel.size.height - 5);
    screen->hideHelpButton();
    EXPECT_FALSE(screen->helpButton());
}

TEST_F(StandAloneScreens, Screenshots) {
    // A label on screen with its text, its letters drawn.
    auto expectLabel = [](const gfx::Image::Ptr& shot, const ui::Label& label, const std::string& text) {
        EXPECT_EQ(label.text(), text);
        EXPECT_TRUE(testsupport::showsOnScreen(label)) << text;
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(label)), 3) << text;
    };
    forEachFrame([&](HXTheme&, bool, const std::string& device) {
        SCOPED_TRACE(device);
        accounts(7);
        auto recorder = std::make_shared<PinRecorder>();
        for (int type : {0, 1, 2}) {
            auto screen = pinScreen(type, recorder);
            if (type != 2) typeInto(*screen, "12");
            auto shot = write("standalone-pin-type" + std::to_string(type) + device);
            if (type != 2) {
                // The four boxes with what was typed, a digit or a star, the typed ones drawn.
                EXPECT_EQ(boxes(*screen), (std::vector<std::string>{type == 0 ? "1" : "*", type == 0 ? "2" : "*", "", ""}));
                const auto& pins = screen->pinView()->pinLabels();
                for (std::size_t i = 0; i < pins.size(); ++i) {
                    EXPECT_TRUE(testsupport::showsOnScreen(*pins[i])) << "box " << i;
                    if (i < 2) {
                        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*pins[i])), 3) << "box " << i;
                    }
                }
            } else {
                // Choosing an account: the seven accounts' buttons with their names, those on
                // screen drawn.
                EXPECT_TRUE(testsupport::showsOnScreen(*screen->accountView()));
                const auto& buttons = screen->accountView()->accountButtons();
                ASSERT_EQ(buttons.size(), 7u);
                EXPECT_EQ(buttons[0]->nameLabel()->text(), "Viewer 1");
                int shown = 0;
                for (std::size_t i = 0; i < buttons.size(); ++i) {
                    if (!testsupport::showsOnScreen(*buttons[i])) continue;
                    ++shown;
                    EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*buttons[i])), 3) << "account " << i;
                }
                EXPECT_GE(shown, 1);
            }
            nav.reset();
            window.reset();
        }
        auto empty = host(std::make_shared<EmptyViewController>());
        empty->setMessage("No videos on this server yet");
        auto shot = write("standalone-empty" + device);
        expectLabel(shot, *empty->emptyView()->messageLabel(), "No videos on this server yet");
        nav.reset();
        window.reset();
        auto loading = host(std::make_shared<LoadingViewController>());
        loading->setMessage("Looking for servers");
        loading->spinnerView()->setAnimating(true);
        loading->showHelpButton();
        clock.advance(1);
        shot = write("standalone-loading" + device);
        // The message, the turning spinner and the help button on the dark panel.
        const auto& view = *loading->loadingView();
        expectLabel(shot, *view.messageLabel(), "Looking for servers");
        EXPECT_TRUE(testsupport::showsOnScreen(*view.spinnerView()));
        ASSERT_TRUE(view.helpButton());
        EXPECT_TRUE(testsupport::showsOnScreen(*view.helpButton()));
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*view.helpButton())), 3);
        nav.reset();
        window.reset();
    });
}
