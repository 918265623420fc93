#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class RecordingAlertDelegate : public AlertViewDelegate {
public:
    std::vector<std::string> calls;
    bool handlesCancel = false;
    void alertViewClickedButtonAtIndex(AlertView&, int index) override {
        calls.push_back("clicked " + std::to_string(index));
    }
    bool alertViewCancel(AlertView&) override {
        calls.push_back("cancel");
        return handlesCancel;
    }
    void willPresentAlertView(AlertView&) override { calls.push_back("will present"); }
    void didPresentAlertView(AlertView&) override { calls.push_back("did present"); }
    void alertViewWillDismissWithButtonIndex(AlertView&, int index) override {
        calls.push_back("will dismiss " + std::to_string(index));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, int index) override {
        calls.push_back("did dismiss " + std::to_string(index));
    }
};

class AlertViewTest : public testsupport::InterfaceTest {
protected:
    AlertViewTest() { window = makeWindow(); }

    // Shows a new alert and lets its entrance finish; the test keeps only a weak reference.
    std::weak_ptr<AlertView> show(std::optional<std::string> cancel, std::vector<std::string> others) {
        auto alert =
            std::make_shared<AlertView>("Delete?", "The item goes for good.", delegate, cancel, others);
        alert->show();
        clock.advance(1);
        return alert;
    }
    // Taps the button of an index with a finger on the alert's window.
    void tapButton(const std::weak_ptr<AlertView>& weak, int index) {
        auto alert = weak.lock();
        ASSERT_TRUE(alert);
        auto button = alert->buttonAtIndex(index);
        ASSERT_TRUE(button);
        Rect r = button->convertRectToView(button->bounds(), nullptr);
        testsupport::Finger(alert->window()).tap({r.midX(), r.midY()});
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
};

} // namespace

TEST_F(AlertViewTest, EachButtonAnswersItsIndexAndTheAlertLivesUntilDismissed) {
    // Cancel first, then the others in order; row for two buttons, column for more.
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        int tapped;
    } cases[] = {
        {"Cancel", {"Delete"}, 0},   {"Cancel", {"Delete"}, 1}, {"No", {"Yes", "Maybe"}, 0},
        {"No", {"Yes", "Maybe"}, 2}, {std::nullopt, {"OK"}, 0}, {std::nullopt, {"A", "B", "C"}, 1},
    };
    for (const auto& c : cases) {
        delegate->calls.clear();
        auto alert = show(c.cancel, c.others);
        ASSERT_FALSE(alert.expired()) << "a shown alert keeps itself";
        EXPECT_TRUE(alert.lock()->isVisible());
        EXPECT_EQ(alert.lock()->buttonTitleAtIndex(c.tapped),
                  c.cancel ? (c.tapped == 0 ? *c.cancel : c.others[std::size_t(c.tapped - 1)])
                           : c.others[std::size_t(c.tapped)]);
        tapButton(alert, c.tapped);
        const std::string i = std::to_string(c.tapped);
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will present", "did present", "clicked " + i,
                                                             "will dismiss " + i}));
        clock.advance(1);
        EXPECT_EQ(delegate->calls.back(), "did dismiss " + i);
        EXPECT_TRUE(alert.expired()) << "gone once dismissed";
    }
}

TEST_F(AlertViewTest, ButtonPlacesTwoInARowWithCancelLeftMoreInAColumnWithCancelAtTheBottom) {
    auto row = std::make_shared<AlertView>("T", "M", nullptr, "Cancel", std::vector<std::string>{"OK"});
    row->setFrame(Rect(0, 0, AlertView::kWidth, row->sizeThatFits({AlertView::kWidth, 0}).height));
    row->layoutIfNeeded();
    EXPECT_LT(row->buttonAtIndex(0)->frame().x(), row->buttonAtIndex(1)->frame().x());
    EXPECT_EQ(row->buttonAtIndex(0)->frame().y(), row->buttonAtIndex(1)->frame().y());
    EXPECT_EQ(row->cancelButtonIndex(), 0);
    EXPECT_EQ(row->firstOtherButtonIndex(), 1);

    auto column =
        std::make_shared<AlertView>("T", "M", nullptr, "Cancel", std::vector<std::string>{"A", "B"});
    column->setFrame(Rect(0, 0, AlertView::kWidth, column->sizeThatFits({AlertView::kWidth, 0}).height));
    column->layoutIfNeeded();
    EXPECT_LT(column->buttonAtIndex(1)->frame().y(), column->buttonAtIndex(2)->frame().y());
    EXPECT_GT(column->buttonAtIndex(0)->frame().y(), column->buttonAtIndex(2)->frame().y());
    EXPECT_LE(column->buttonAtIndex(0)->frame().maxY(), column->bounds().height());
    // Title and message are labels above the buttons.
    EXPECT_EQ(column->titleLabel()->text(), "T");
    EXPECT_EQ(column->messageLabel()->superview(), column);
    EXPECT_LT(column->messageLabel()->frame().maxY(), column->buttonAtIndex(1)->frame().y());

    auto none = std::make_shared<AlertView>("T", "", nullptr, std::nullopt);
    EXPECT_EQ(none->cancelButtonIndex(), -1);
    EXPECT_EQ(none->firstOtherButtonIndex(), -1);
    EXPECT_EQ(none->addButtonWithTitle("Later"), 0);
    EXPECT_EQ(none->numberOfButtons(), 1);
    EXPECT_EQ(none->buttonTitleAtIndex(5), "");
}

TEST_F(AlertViewTest, ShowingCoversTheScreenInItsOwnWindowAndGivesTheKeyWindowBack) {
    auto alert = show("Cancel", {"OK"});
    auto shown = alert.lock();
    ASSERT_TRUE(shown->window());
    EXPECT_NE(shown->window(), window);
    EXPECT_TRUE(shown->window()->isKeyWindow());
    EXPECT_EQ(shown->window()->windowLevel(), WindowLevelAlert);
    EXPECT_NEAR(shown->center().x, 160, 1);
    shown->show(); // a second show does nothing
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "will present"), 1);
    shown.reset();

    // A tap outside the buttons does nothing.
    testsupport::Finger(alert.lock()->window()).tap({5, 5});
    EXPECT_FALSE(alert.expired());

    tapButton(alert, 1);
    clock.advance(1);
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(AlertViewTest, DismissalFromCodeAndSystemCancelTellTheDelegateAsThePlatformDoes) {
    auto a = show("Cancel", {"OK"});
    delegate->calls.clear();
    a.lock()->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will dismiss 1", "did dismiss 1"}))
        << "no click from code";
    EXPECT_TRUE(a.expired());

    // The system's cancel: a delegate that does not handle it hears a click on the cancel button.
    auto b = show("Cancel", {"OK"});
    delegate->calls.clear();
    b.lock()->systemCancel();
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"cancel", "clicked 0", "will dismiss 0", "did dismiss 0"}));
    EXPECT_TRUE(b.expired());

    delegate->handlesCancel = true;
    auto c = show("Cancel", {"OK"});
    delegate->calls.clear();
    auto held = c.lock();
    held->systemCancel();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cancel", "will dismiss 0", "did dismiss 0"}));
    delegate->calls.clear();
    held->dismissWithClickedButtonIndex(0, true);
    held->systemCancel();
    EXPECT_TRUE(delegate->calls.empty()) << "nothing once dismissed";
}

TEST_F(AlertViewTest, ADelegateGoneMidwayIsNotCalled) {
    auto alert = show("Cancel", {"OK"});
    delegate.reset();
    tapButton(alert, 0);
    clock.advance(1);
    EXPECT_TRUE(alert.expired());
}
