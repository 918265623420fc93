#include "Platform/UIKit/TextView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/TextField.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class TextViewTest : public testsupport::InterfaceTest {
protected:
    TextViewTest() {
        Keyboard::resetForTesting();
        for (const char* name : {TextViewTextDidBeginEditingNotification, TextViewTextDidChangeNotification,
                                 TextViewTextDidEndEditingNotification, KeyboardWillShowNotification,
                                 KeyboardWillHideNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const fnd::Notification& n) { log.push_back(n.name); });
    }
    ~TextViewTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        Keyboard::resetForTesting();
    }
    std::vector<std::string> log;
};

// A tap begins editing; typing goes at the end, return starts a line, delete takes the last
// character (a whole one, however many bytes); a field taking over keeps the keyboard up.
TEST_F(TextViewTest, ATapBeginsEditingAndTypingReturnAndDeleteChangeTheText) {
    auto window = makeWindow();
    auto view = std::make_shared<TextView>(Rect(10, 100, 300, 120));
    view->setText("Hello");
    window->addSubview(view);
    testsupport::Finger(window).tap({50, 150});
    ASSERT_TRUE(view->isEditing());
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(log, (std::vector<std::string>{TextViewTextDidBeginEditingNotification, KeyboardWillShowNotification}));

    struct Step {
        std::string typed; // "\b" deletes
        std::string text;
    } steps[] = {{",", "Hello,"}, {"\n", "Hello,\n"}, {"caf\xC3\xA9", "Hello,\ncaf\xC3\xA9"}, {"\b", "Hello,\ncaf"},
                 {"\b", "Hello,\nca"}, {"\n", "Hello,\nca\n"}};
    for (const auto& s : steps) {
        log.clear();
        if (s.typed == "\b")
            view->deleteBackward();
        else
            view->insertText(s.typed);
        EXPECT_EQ(view->text(), s.text) << s.typed;
        EXPECT_EQ(log, (std::vector<std::string>{TextViewTextDidChangeNotification})) << s.typed;
    }

    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 31));
    window->addSubview(field);
    log.clear();
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(log, (std::vector<std::string>{TextViewTextDidEndEditingNotification})) << "the keyboard stays";
    view->insertText("late");
    EXPECT_EQ(view->text(), "Hello,\nca\n") << "no typing after editing ended";
    EXPECT_TRUE(field->resignFirstResponder());
}

// A view that is not editable takes neither the tap nor typing.
TEST_F(TextViewTest, AViewThatIsNotEditableStaysAsItIs) {
    auto window = makeWindow();
    auto view = std::make_shared<TextView>(Rect(10, 100, 300, 120));
    view->setText("Fixed");
    view->setEditable(false);
    window->addSubview(view);
    testsupport::Finger(window).tap({50, 150});
    EXPECT_FALSE(view->isEditing());
    view->insertText("more");
    EXPECT_EQ(view->text(), "Fixed");
    EXPECT_TRUE(log.empty());
}

// More lines than the view holds: while edited the last one shows (what is typed can be seen), at
// rest the first.
TEST_F(TextViewTest, ALongTextShowsItsLastLinesWhileEdited) {
    auto window = makeWindow();
    const Rect bottom(8, 70, 200, 20);
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing" : "at rest");
        std::vector<gfx::Image::Ptr> shots;
        for (const std::string last : {"WWWWWWWWWW", ".........."}) {
            auto view = std::make_shared<TextView>(Rect(0, 0, 220, 100));
            view->setBackgroundColor(gfx::Color::whiteColor());
            window->addSubview(view);
            std::string text;
            for (int line = 0; line < 12; ++line) text += "line\n";
            view->setText(text + last);
            if (editing) view->becomeFirstResponder();
            shots.push_back(testsupport::picture(*view));
            if (editing) view->resignFirstResponder();
            view->removeFromSuperview();
        }
        int differing = 0;
        const double s = shots[0]->scale();
        for (int y = int(bottom.minY() * s); y < int(bottom.maxY() * s); ++y)
            for (int x = int(bottom.minX() * s); x < int(bottom.maxX() * s); ++x)
                differing += !testsupport::closeTo(shots[0]->bitmap()->pixel(x, y), shots[1]->bitmap()->pixel(x, y), 24);
        if (editing)
            EXPECT_GT(differing, 20) << "the last line shows";
        else
            EXPECT_EQ(differing, 0) << "the first lines show";
    }
}

} // namespace
