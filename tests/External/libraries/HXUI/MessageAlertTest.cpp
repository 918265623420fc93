#include "External/libraries/HXUI/MessageAlert.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/UIKit/Button.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// An alert class a theme can name.
class TestingAlertView : public ui::AlertView {
    FND_OBJECT()
};

// Records the actions it is sent, with the sender's description.
class Answers : public fnd::Object {
    FND_OBJECT()
public:
    std::vector<std::string> calls;
    void yes(fnd::Object* sender) { calls.push_back(sender ? "yes with object" : "yes"); }
    void no(fnd::Object* sender) { calls.push_back(sender ? "no with object" : "no"); }
};

} // namespace

FND_DEFINE_CLASS(TestingAlertView, "TestingAlertView", ui::AlertView, c) {
    c.factory();
}
FND_DEFINE_CLASS(Answers, "MessageAlertTestAnswers", fnd::Object, c) {
    c.factory();
}

namespace {

class MessageAlertTest : public testsupport::InterfaceTest {
protected:
    MessageAlertTest() { window_ = makeWindow(); }
    ~MessageAlertTest() override {
        MessageAlert::setTheme(std::nullopt);
        fnd::CrashReport::resetForTesting();
    }
    void press(int index) {
        clock.advance(1); // the alert's entrance takes no touches
        auto alert = MessageAlert::lastAlert();
        ASSERT_TRUE(alert && alert->isVisible());
        auto button = alert->buttonAtIndex(index);
        ASSERT_TRUE(button);
        auto window = button->window();
        testsupport::Finger(window).tap(button->convertPointToView(gfx::Point(5, 5), window.get()));
        clock.advance(1);
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        auto alert = MessageAlert::lastAlert();
        for (int i = 0; alert && i < alert->numberOfButtons(); ++i) out.push_back(alert->buttonTitleAtIndex(i));
        return out;
    }
    static std::optional<std::string> key(const char* name) { return fnd::CrashReport::sharedInstance().value(name); }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
};

TEST_F(MessageAlertTest, PlainMessagesHaveOneOkButtonAndAnswerNobody) {
    MessageAlert::showInfoMessage("Saved");
    EXPECT_EQ(titles(), (std::vector<std::string>{"OK"}));
    EXPECT_EQ(MessageAlert::lastAlert()->title(), "");
    EXPECT_EQ(MessageAlert::lastAlert()->message(), "Saved");
    press(0);
    EXPECT_FALSE(key("lastMessageAlertIndex"));

    MessageAlert::showErrorMessage("Disk full");
    EXPECT_EQ(MessageAlert::lastAlert()->title(), "Error");
    EXPECT_EQ(key("lastMessageAlertTitle"), "Error");
}

TEST_F(MessageAlertTest, YesAndNoCallTheirActionsWithTheObject) {
    fnd::TargetAction yes(answers_, "yes:", &Answers::yes);
    fnd::TargetAction no(answers_, "no:", &Answers::no);

    MessageAlert::showYesNoMessage("Delete?", "Confirm", yes);
    EXPECT_EQ(titles(), (std::vector<std::string>{"NO", "YES"}));
    press(0); // no action given: nothing
    EXPECT_TRUE(answers_->calls.empty());
    EXPECT_EQ(key("lastMessageAlertIndex"), "0");

    MessageAlert::showYesNoMessage("Delete?", "Confirm", yes, no, std::make_shared<Answers>());
    press(1);
    MessageAlert::showYesNoMessage("Delete?", "Confirm", yes, no, std::make_shared<Answers>());
    press(0);
    EXPECT_EQ(answers_->calls, (std::vector<std::string>{"yes with object", "no with object"}));
}

TEST_F(MessageAlertTest, ButtonAndCancelAnswerByActionsOrByTheCancelledFlag) {
    std::vector<bool> cancelled;
    MessageAlert::showMessage("Upload?", "Sync", "Upload", "Not now", [&](bool c) { cancelled.push_back(c); });
    EXPECT_EQ(titles(), (std::vector<std::string>{"Not now", "Upload"}));
    press(0);
    MessageAlert::showMessage("Upload?", "Sync", "Upload", "Not now", [&](bool c) { cancelled.push_back(c); });
    press(1);
    EXPECT_EQ(cancelled, (std::vector<bool>{true, false}));

    MessageAlert::showMessage("Go?", "T", "Go", fnd::TargetAction(answers_, "yes:", &Answers::yes));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Go"}));
    press(0);
    MessageAlert::showMessage("Go?", "T", "Go", "Stop", fnd::TargetAction(answers_, "yes:", &Answers::yes),
                              fnd::TargetAction(answers_, "no:", &Answers::no));
    press(0);
    EXPECT_EQ(answers_->calls, (std::vector<std::string>{"yes", "no"}));
}

TEST_F(MessageAlertTest, AnswersLiveUntilTheirPressAndTheSystemCancelCallsTheCancelActionBare) {
    MessageAlert::showYesNoMessage("A?", "First", fnd::TargetAction(answers_, "yes:", &Answers::yes), {},
                                   std::make_shared<Answers>());
    auto first = MessageAlert::lastAlert();
    MessageAlert::showMessage("B?", "Second", "Go", "Stop", fnd::TargetAction(answers_, "yes:", &Answers::yes),
                              fnd::TargetAction(answers_, "no:", &Answers::no));
    auto second = MessageAlert::lastAlert();
    EXPECT_EQ(key("lastMessageAlertTitle"), "Second");
    std::weak_ptr<ui::AlertViewDelegate> secondAnswer = second->delegate();
    EXPECT_FALSE(secondAnswer.expired());

    second->systemCancel();
    clock.advance(1);
    EXPECT_EQ(answers_->calls, (std::vector<std::string>{"no"}));
    EXPECT_TRUE(secondAnswer.expired());
    EXPECT_TRUE(first->isVisible()); // the other alert still waits for its own answer
    std::weak_ptr<ui::AlertViewDelegate> firstAnswer = first->delegate();
    auto button = first->buttonAtIndex(1);
    testsupport::Finger(button->window()).tap(button->convertPointToView(gfx::Point(5, 5), button->window().get()));
    clock.advance(1);
    EXPECT_EQ(answers_->calls, (std::vector<std::string>{"no", "yes with object"}));
    EXPECT_TRUE(firstAnswer.expired());
}

TEST_F(MessageAlertTest, AThemeNameChoosesItsAlertClassWithTheSameButtons) {
    MessageAlert::setTheme("Testing");
    EXPECT_EQ(MessageAlert::alertViewClass(), "TestingAlertView");
    MessageAlert::showYesNoMessage("Sure?", "Themed", fnd::TargetAction(answers_, "yes:", &Answers::yes));
    EXPECT_TRUE(std::dynamic_pointer_cast<TestingAlertView>(MessageAlert::lastAlert()));
    press(1);
    EXPECT_EQ(answers_->calls, (std::vector<std::string>{"yes"}));

    MessageAlert::setTheme("Missing");
    EXPECT_EQ(MessageAlert::alertViewClass(), "UIAlertView");
}

} // namespace
