#include "External/libraries/HXUI/ChromeAlertView.h"
#include "External/libraries/HXUI/CustomAlertView.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/TextAlertView.h"

#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Keyboard.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using gfx::Rect;

// Every call a delegate hears, in order.
class ThemedAlertRecorder : public ui::AlertViewDelegate {
public:
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int index) override {
        calls.push_back("click " + std::to_string(index));
    }
    bool alertViewCancel(ui::AlertView&) override {
        calls.push_back("cancel");
        return true;
    }
    void willPresentAlertView(ui::AlertView&) override { calls.push_back("willPresent"); }
    void didPresentAlertView(ui::AlertView&) override { calls.push_back("didPresent"); }
    void alertViewWillDismissWithButtonIndex(ui::AlertView&, int index) override {
        calls.push_back("willDismiss " + std::to_string(index));
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int index) override {
        calls.push_back("didDismiss " + std::to_string(index));
    }
};

// A delegate that also listens to the text field.
class TextRecorder : public ThemedAlertRecorder, public ui::TextFieldDelegate {};

// Records the actions it is sent.
class ThemedAlertAnswers : public fnd::Object {
    FND_OBJECT()
public:
    std::vector<std::string> calls;
    void yes(fnd::Object* sender) { calls.push_back(sender ? "yes with object" : "yes"); }
    void no(fnd::Object* sender) { calls.push_back(sender ? "no with object" : "no"); }
};

// A custom alert whose content needs a fixed height.
class FixedHeightAlertView : public CustomAlertView {
public:
    explicit FixedHeightAlertView(double height) : height_(height) {}
    double heightForWidth(double) const override { return height_; }

private:
    double height_;
};

// An application delegate with a view of its own for custom alerts.
class ContainerDelegate : public ui::ApplicationDelegate, public CustomAlertViewContainerProvider {
public:
    std::shared_ptr<ui::View> container = std::make_shared<ui::View>(Rect(0, 0, 200, 300));
    std::shared_ptr<ui::View> containerViewForCustomAlertView() override { return container; }
};

} // namespace

FND_DEFINE_CLASS(ThemedAlertAnswers, "ThemedAlertTestAnswers", fnd::Object, c) {
    c.factory();
}

namespace {

class ThemedAlertViewTest : public testsupport::InterfaceTest {
protected:
    ThemedAlertViewTest() {
        window_ = makeWindow();
        content_ = std::make_shared<ui::View>(Rect(0, 20, 320, 460));
        window_->addSubview(content_);
    }
    ~ThemedAlertViewTest() override {
        MessageAlert::setTheme(std::nullopt);
        fnd::CrashReport::resetForTesting();
        HXThemeManager::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
    }

    void press(const std::shared_ptr<ui::AlertView>& alert, int index) {
        clock.advance(1); // the entrance takes no touches
        ASSERT_TRUE(alert && alert->isVisible());
        auto button = alert->buttonAtIndex(index);
        ASSERT_TRUE(button);
        auto window = button->window();
        ASSERT_TRUE(window);
        testsupport::Finger(window).tap(button->convertPointToView(gfx::Point(8, 8), window.get()));
        clock.advance(1);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ThemedAlertRecorder> recorder_ = std::make_shared<ThemedAlertRecorder>();
};

TEST_F(ThemedAlertViewTest, ButtonsFollowTheTitlesWithTheCancelFirst) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        std::vector<std::string> titles;
        int cancelIndex;
    };
    const Case cases[] = {
        {"Cancel", {"Keep", "Delete"}, {"Cancel", "Keep", "Delete"}, 0},
        {std::nullopt, {"OK"}, {"OK"}, -1},
        {"Close", {}, {"Close"}, 0},
    };
    for (const auto& c : cases) {
        CustomAlertView alert("T", "M", recorder_, c.cancel, c.others);
        EXPECT_EQ(alert.buttonTitles(), c.titles);
        EXPECT_EQ(alert.cancelButtonIndex(), c.cancelIndex);
        const auto buttons = alert.buttons();
        ASSERT_EQ(buttons.size(), c.titles.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->tag(), int(i));
            EXPECT_EQ(buttons[i]->titleForState(ui::ControlStateNormal), c.titles[i]);
        }
    }
    auto custom = std::make_shared<ui::View>(Rect(0, 0, 100, 40));
    auto withView = std::make_shared<CustomAlertView>("T", custom, recorder_, "Cancel", "Go");
    EXPECT_EQ(withView->buttonTitles(), (std::vector<std::string>{"Cancel", "Go"}));
    EXPECT_EQ(withView->customView(), custom);
    EXPECT_EQ(custom->superview(), withView);
    // A caller's button area takes the place of the hundred points set aside for buttons.
    auto area = std::make_shared<ui::View>(Rect(0, 0, 300, 70));
    auto withArea = std::make_shared<CustomAlertView>("T", "M", recorder_, area);
    auto withButtons =
        std::make_shared<CustomAlertView>("T", "M", recorder_, "OK", std::vector<std::string>{});
    EXPECT_EQ(withArea->numberOfButtons(), 0);
    EXPECT_DOUBLE_EQ(withArea->heightForWidth(300) + 30, withButtons->heightForWidth(300));
}

TEST_F(ThemedAlertViewTest, CancelIsToldBeforeTheClickAndTheAlertLetsGoAfterTheFade) {
    std::weak_ptr<CustomAlertView> weak;
    {
        auto alert = std::make_shared<CustomAlertView>("Delete?", "For good.", recorder_, "Cancel",
                                                       std::vector<std::string>{"Delete"});
        weak = alert;
        alert->show();
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->superview(), content_) << "the first window's top view";
    }
    EXPECT_FALSE(weak.expired()) << "held while shown";
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"willPresent", "didPresent"}));
    recorder_->calls.clear();
    press(weak.lock(), 0);
    EXPECT_EQ(recorder_->calls,
              (std::vector<std::string>{"cancel", "click 0", "willDismiss 0", "didDismiss 0"}));
    EXPECT_TRUE(weak.expired()) << "removed and released";
    EXPECT_EQ(recorder_.use_count(), 1) << "the delegate is dropped";

    // Without a cancel title every press is a plain click.
    auto plain = std::make_shared<CustomAlertView>("Saved", "", recorder_, std::nullopt,
                                                   std::vector<std::string>{"OK", "Show"});
    plain->show();
    recorder_->calls.clear();
    press(plain, 0);
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"click 0", "willDismiss 0", "didDismiss 0"}));
    EXPECT_FALSE(plain->superview());

    // Dismissed from code: no click, and a second dismissal does nothing.
    auto coded = std::make_shared<CustomAlertView>("Busy", "", recorder_, "OK", std::vector<std::string>{});
    coded->show();
    recorder_->calls.clear();
    coded->dismissWithClickedButtonIndex(3, false);
    coded->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"willDismiss 3", "didDismiss 3"}));
}

TEST_F(ThemedAlertViewTest, ShowsCentredWithAnEvenHeightAndPopsIn) {
    const std::pair<double, double> heights[] = {
        {151.5, 152.5}, {152.5, 152.5}, {150.25, 150.25}, {151, 152}};
    for (auto [content, shown] : heights) {
        auto alert = std::make_shared<FixedHeightAlertView>(content);
        alert->show();
        EXPECT_EQ(alert->bounds().size, gfx::Size(300, shown)) << content;
        EXPECT_EQ(alert->center(), gfx::Point(160, 230));
        alert->dismissWithClickedButtonIndex(0, false);
    }

    auto alert = std::make_shared<FixedHeightAlertView>(100);
    alert->show();
    auto scale = [&] { return alert->layer()->presentationLayer()->affineTransform().a; };
    EXPECT_NEAR(scale(), 0.6, 1e-6);
    clock.advance(0.2);
    EXPECT_NEAR(scale(), 1.05, 1e-6);
    clock.advance(1.0 / 15);
    EXPECT_NEAR(scale(), 0.9, 1e-6);
    clock.advance(2.0 / 15 + 0.01);
    EXPECT_NEAR(scale(), 1, 1e-6);
    EXPECT_EQ(alert->alpha(), 1);
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ThemedAlertViewTest, TheContainerComesFromTheApplicationDelegateOrTheFirstWindow) {
    auto delegate = std::make_shared<ContainerDelegate>();
    ui::Application::sharedApplication().setDelegate(delegate);
    auto alert = std::make_shared<FixedHeightAlertView>(100);
    alert->show();
    EXPECT_EQ(alert->superview(), delegate->container);
    EXPECT_EQ(alert->center(), gfx::Point(100, 150));
    alert->dismissWithClickedButtonIndex(0, false);

    auto given = std::make_shared<ui::View>(Rect(0, 0, 100, 100));
    alert->showInView(given);
    EXPECT_EQ(alert->superview(), given);
    alert->dismissWithClickedButtonIndex(0, false);

    // Nowhere to show it: nothing happens and nothing is kept.
    ui::Application::sharedApplication().setDelegate({});
    window_.reset();
    content_.reset();
    std::weak_ptr<CustomAlertView> weak;
    {
        auto lost = std::make_shared<FixedHeightAlertView>(100);
        weak = lost;
        lost->setDelegate(recorder_);
        lost->show();
        EXPECT_FALSE(lost->isVisible());
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(recorder_->calls.empty());
}

TEST_F(ThemedAlertViewTest, ChromeSizesItselfByItsContent) {
    // A one-line title and nothing else: the smallest chrome alert, with the phone's padding.
    auto bare =
        std::make_shared<ChromeAlertView>("Note", "", recorder_, std::nullopt, std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(bare->heightForWidth(336), 250);
    bare->show();
    EXPECT_EQ(bare->bounds().size, gfx::Size(300, 260));
    bare->dismissWithClickedButtonIndex(0, false);

    auto alert = std::make_shared<ChromeAlertView>("Delete 3 Items?", "They leave the vault for good.",
                                                   recorder_, "Cancel", std::vector<std::string>{"Delete"});
    const double title =
        gfx::measureText("Delete 3 Items?", *gfx::Font::boldSystemFont(17), {336, 10000}).height;
    const double message = gfx::measureText("They leave the vault for good.", *gfx::Font::systemFont(15),
                                            {(336 - 20 - 72) * 0.98, 10000})
                               .height;
    alert->show(); // styles the labels first
    EXPECT_NEAR(alert->heightForWidth(336), std::max(250.0, title + 20 + message + 120 + 20 + 20 + 20 + 5),
                1e-9);
    clock.advance(1);
    const Rect b = alert->bounds();
    // Stacked rows along the bottom, between the shadows.
    EXPECT_EQ(alert->buttonAtIndex(0)->frame(), Rect(10, b.height() - 10 - 120, 280, 60));
    EXPECT_EQ(alert->buttonAtIndex(1)->frame(), Rect(10, b.height() - 10 - 60, 280, 60));
    EXPECT_EQ(alert->buttonAtIndex(0)->backgroundImageForState(ui::ControlStateHighlighted)->size().width,
              61);
    EXPECT_EQ(alert->buttonAtIndex(1)->backgroundImageForState(ui::ControlStateHighlighted)->size().width, 81)
        << "the last row rounds the bottom corners";
    EXPECT_TRUE(alert->titleLabel()->textColor().isPattern());
    EXPECT_EQ(alert->messageLabel()->text(), "They leave the vault for good.");
    const Rect sep = alert->titleSeperator()->frame();
    EXPECT_DOUBLE_EQ(sep.width(), 0.75 * 244);
    EXPECT_DOUBLE_EQ(sep.midX(), 150);
    EXPECT_GE(alert->messageLabel()->frame().minY(), sep.maxY() + 10);
    alert->dismissWithClickedButtonIndex(0, false);

    // Side by side, one button takes its whole slot.
    auto single = std::make_shared<ChromeAlertView>("Saved", "In Family.", recorder_, std::nullopt,
                                                    std::vector<std::string>{"OK"});
    single->setButtonAlignment(CustomAlertView::ButtonsSideBySide);
    single->show();
    const Rect sb = single->bounds();
    const double slot = 300 - 20 - 36 - 20;
    EXPECT_EQ(single->buttonAtIndex(0)->frame(), Rect(28 + 10, sb.height() - 10 - 5 - 60, slot, 50));
    single->dismissWithClickedButtonIndex(0, false);

    auto pair = std::make_shared<ChromeAlertView>("Saved", "In Family.", recorder_, "Close",
                                                  std::vector<std::string>{"Show"});
    pair->setButtonAlignment(CustomAlertView::ButtonsSideBySide);
    pair->show();
    const Rect left = pair->buttonAtIndex(0)->frame(), right = pair->buttonAtIndex(1)->frame();
    EXPECT_DOUBLE_EQ(left.width(), slot / 2 - 10);
    EXPECT_DOUBLE_EQ(right.midX() - left.midX(), slot / 2);
    pair->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ThemedAlertViewTest, ChromeOnTheTabletUsesItsWiderPanel) {
    testsupport::resetInterface();
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    window_ = makeWindow();
    auto bare =
        std::make_shared<ChromeAlertView>("Note", "", recorder_, std::nullopt, std::vector<std::string>{});
    EXPECT_EQ(bare->xPadding(), 25);
    bare->show();
    EXPECT_EQ(bare->bounds().size, gfx::Size(470, 300));
    bare->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ThemedAlertViewTest, EveryThemedAlertAnswersByButtonIndex) {
    for (const char* theme : {"Custom", "Chrome", "Text"}) {
        SCOPED_TRACE(theme);
        MessageAlert::setTheme(theme);
        EXPECT_EQ(MessageAlert::alertViewClass(), std::string(theme) + "AlertView");
        auto answers = std::make_shared<ThemedAlertAnswers>();
        fnd::TargetAction yes(answers, "yes:", &ThemedAlertAnswers::yes), no(answers, "no:", &ThemedAlertAnswers::no);

        MessageAlert::showYesNoMessage("Delete?", "Confirm", yes, no, std::make_shared<ThemedAlertAnswers>());
        auto alert = MessageAlert::lastAlert();
        EXPECT_EQ(alert->className(), std::string(theme) + "AlertView");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "NO");
        press(alert, 1);
        MessageAlert::showYesNoMessage("Delete?", "Confirm", yes, no, std::make_shared<ThemedAlertAnswers>());
        press(MessageAlert::lastAlert(), 0);
        MessageAlert::showMessage("Go?", "T", "Go", yes);
        press(MessageAlert::lastAlert(), 0);
        ASSERT_EQ(answers->calls.size(), 3u);
        EXPECT_EQ(answers->calls[0], "yes with object");
        // A drawn alert tells of its cancel button as a cancel too; the action runs once.
        EXPECT_TRUE(answers->calls[1] == "no" || answers->calls[1] == "no with object") << answers->calls[1];
        EXPECT_EQ(answers->calls[2], "yes");

        std::vector<bool> cancelled;
        for (int index : {0, 1}) {
            MessageAlert::showMessage("Upload?", "Sync", "Upload", "Not now",
                                      [&](bool c) { cancelled.push_back(c); });
            press(MessageAlert::lastAlert(), index);
        }
        EXPECT_EQ(cancelled, (std::vector<bool>{true, false}));
        EXPECT_EQ(fnd::CrashReport::sharedInstance().value("lastMessageAlertIndex"), "1");
        EXPECT_EQ(fnd::CrashReport::sharedInstance().value("lastMessageAlertTitle"), "Sync");
    }
}

TEST_F(ThemedAlertViewTest, TextAlertPutsAFieldUnderTheMessageAndTakesTheKeyboard) {
    auto delegate = std::make_shared<TextRecorder>();
    auto plain = std::make_shared<ui::AlertView>("Rename", "A new name for the folder.", nullptr, "Cancel",
                                                 std::vector<std::string>{"Save"});
    plain->show();
    clock.advance(1);
    const Rect plainButton = plain->buttonAtIndex(1)->frame();
    const double plainHeight = plain->bounds().height();
    plain->dismissWithClickedButtonIndex(0, false);

    auto alert =
        std::make_shared<TextAlertView>("Rename", "A new name for the folder.", delegate, "Cancel", "Save");
    auto field = alert->textField();
    EXPECT_EQ(field->autocorrectionType(), ui::TextAutocorrectionType::No);
    EXPECT_EQ(field->borderStyle(), ui::TextBorderStyle::RoundedRect);
    EXPECT_EQ(field->delegate(), std::static_pointer_cast<ui::TextFieldDelegate>(delegate));
    alert->show();
    clock.advance(1);
    alert->layoutIfNeeded(); // the pass after the alert grew, as the next drawing makes
    EXPECT_TRUE(alert->layoutDone());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::isVisible());
    const double messageBottom = alert->messageLabel()->frame().maxY();
    // Under the message, as wide as the message and the buttons.
    const Rect message = alert->messageLabel()->frame();
    EXPECT_EQ(field->frame(),
              Rect(message.minX(), std::round(std::round(messageBottom) + 10), message.width(), 30));
    EXPECT_DOUBLE_EQ(field->frame().minX(), alert->buttonAtIndex(0)->frame().minX());
    EXPECT_DOUBLE_EQ(alert->buttonAtIndex(1)->frame().minY(), plainButton.minY() + 30);
    EXPECT_DOUBLE_EQ(alert->bounds().height(), plainHeight + 32);
    EXPECT_GE(alert->buttonAtIndex(0)->frame().minY(), field->frame().maxY());

    field->insertText("Holidays");
    press(alert, 1);
    EXPECT_EQ(delegate->calls.back(), "didDismiss 1");
    EXPECT_EQ(field->text(), "Holidays");
}

TEST_F(ThemedAlertViewTest, RenderedOnAThemedScreen) {
    ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui"));
    auto& theme = *HXThemeManager::defaultManager().currentTheme();
    window_->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
    content_->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
    auto folder = [] {
        auto f = testsupport::screenshotFolder("theme-samples");
        return f;
    }();
    backend::Headless headless;
    auto shoot = [&](const std::shared_ptr<ui::AlertView>& alert, const char* name) {
        alert->show();
        clock.advance(1);
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG((folder / name).string()));
        return shot;
    };
    auto at = [](const gfx::Image::Ptr& shot, const std::shared_ptr<ui::View>& view, double x, double y) {
        const gfx::Point p = view->convertPointToView({x, y}, nullptr);
        return testsupport::pixelAt(*shot, p.x, p.y);
    };

    auto chrome = std::make_shared<ChromeAlertView>("Delete 3 Items?", "They leave the vault for good.",
                                                    recorder_, "Cancel", std::vector<std::string>{"Delete"});
    auto shot = shoot(chrome, "alert-chrome.png");
    const double H = chrome->bounds().height();
    // The panel's light metal: bright at the top, a step darker lower down.
    const gfx::Pixel top = at(shot, chrome, 150, 13), low = at(shot, chrome, 150, H - 12);
    EXPECT_NEAR(top.r, 247, 4);
    EXPECT_LT(low.r, top.r - 20);
    EXPECT_GT(low.r, 190);
    const Rect sep = chrome->titleSeperator()->frame();
    const gfx::Pixel accent = at(shot, chrome, sep.midX(), sep.minY() + 0.25);
    EXPECT_GT(accent.g - accent.r, 60) << "the accent rule under the title";
    chrome->dismissWithClickedButtonIndex(0, false);

    auto side = std::make_shared<ChromeAlertView>("Saved", "12 photos are in Family now.", recorder_, "Close",
                                                  std::vector<std::string>{"Show"});
    side->setButtonAlignment(CustomAlertView::ButtonsSideBySide);
    content_->setBackgroundColor(gfx::Color::rgb8(243, 245, 247)); // a light screen shows the shadow
    shot = shoot(side, "alert-chrome-side-by-side.png");
    const gfx::Pixel backdrop = at(shot, content_, 5, 5),
                     shadow = at(shot, side, 150, side->bounds().height() - 8);
    EXPECT_LT(shadow.r + 12, backdrop.r) << "the drop shadow under the panel";
    const Rect b0 = side->buttonAtIndex(0)->frame();
    EXPECT_GT(at(shot, side, b0.minX() + 10, b0.minY() + 10).r, 235) << "a raised light button";
    side->dismissWithClickedButtonIndex(0, false);

    content_->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
    auto custom =
        std::make_shared<CustomAlertView>("Sign Out?", "The vault locks until the PIN is typed again.",
                                          recorder_, "Cancel", std::vector<std::string>{"Sign Out"});
    shot = shoot(custom, "alert-custom.png");
    const auto panel = *theme.colorForConstant("AlertPanelColor");
    EXPECT_GT(testsupport::countPixels(
                  *shot, custom->convertRectToView(Rect(4, 4, 292, 10), nullptr),
                  [&](gfx::Pixel p) { return std::abs(p.r - int(panel.red() * 255 + 0.5)) < 4; }),
              1000)
        << "the theme's alert panel";
    custom->dismissWithClickedButtonIndex(0, false);

    auto text = std::make_shared<TextAlertView>("New Folder", "A name for the folder.", recorder_, "Cancel",
                                                "Create");
    text->textField()->setPlaceholder("Name");
    shot = shoot(text, "alert-text.png");
    const Rect field = text->textField()->frame();
    const gfx::Pixel fill = at(shot, text, field.maxX() - 10, field.midY());
    EXPECT_NEAR(fill.r, int(theme.colorForConstant("FieldColor")->red() * 255 + 0.5), 3)
        << "the theme's field";
    text->dismissWithClickedButtonIndex(0, false);
    clock.advance(1);
}

} // namespace
