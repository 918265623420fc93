#include "Platform/UIKit/TextField.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Look.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using TextFieldLog = std::vector<std::string>;

class FieldDelegate : public TextFieldDelegate {
public:
    TextFieldLog* log;
    bool allowBegin = true, allowEnd = true, allowReturn = true;
    std::string refuse; // replacements refused
    std::vector<TextRange> ranges;

    bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin"), allowBegin; }
    void textFieldDidBeginEditing(TextField&) override { note("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd"), allowEnd; }
    void textFieldDidEndEditing(TextField&) override { note("didEnd"); }
    bool shouldChangeCharactersInRange(TextField&, TextRange r, const std::string& s) override {
        ranges.push_back(r);
        note("change '" + s + "'");
        return s != refuse;
    }
    bool textFieldShouldClear(TextField&) override { return note("shouldClear"), true; }
    bool textFieldShouldReturn(TextField&) override { return note("shouldReturn"), allowReturn; }

private:
    void note(const std::string& s) { log->push_back(s); }
};

class TextFieldListener : public fnd::Object {
public:
    TextFieldLog* log;
    void returned() { log->push_back("action: end on exit"); }
};

class TextFieldTest : public testsupport::InterfaceTest {
protected:
    TextFieldTest() {
        Keyboard::resetForTesting();
        auto& nc = fnd::NotificationCenter::defaultCenter();
        for (const char* name :
             {KeyboardWillShowNotification, KeyboardDidShowNotification, KeyboardWillHideNotification,
              KeyboardDidHideNotification, TextFieldTextDidBeginEditingNotification,
              TextFieldTextDidChangeNotification, TextFieldTextDidEndEditingNotification})
            nc.addObserver(this, name, nullptr, [this](const fnd::Notification& n) {
                log.push_back(n.name);
                if (auto it = n.userInfo.find(KeyboardFrameEndUserInfoKey); it != n.userInfo.end())
                    endFrames.push_back(fnd::text::rectFromString(*it->second.string()));
            });
        delegate->log = &log;
    }
    ~TextFieldTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        Keyboard::resetForTesting();
    }

    TextFieldLog log;
    std::vector<Rect> endFrames;
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();
};

} // namespace

TEST_F(TextFieldTest, EditingBeginsOnATapAndTheKeyboardComesAndGoes) {
    auto window = makeWindow();
    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 31));
    field->setDelegate(delegate);
    window->addSubview(field);
    testsupport::Finger(window).tap({50, 20});
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(log, (TextFieldLog{"shouldBegin", "didBegin", TextFieldTextDidBeginEditingNotification,
                        KeyboardWillShowNotification}));
    clock.advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(log.back(), KeyboardDidShowNotification);
    ASSERT_EQ(endFrames.size(), 2u);
    EXPECT_EQ(endFrames[0], Rect(0, 480 - 216, 320, 216))
        << "the keyboard's place at the bottom of the screen";

    // A second field takes over without the keyboard going down.
    auto other = std::make_shared<TextField>(Rect(10, 50, 200, 31));
    window->addSubview(other);
    log.clear();
    EXPECT_TRUE(other->becomeFirstResponder());
    clock.advance(1);
    EXPECT_EQ(log, (TextFieldLog{"shouldEnd", "didEnd", TextFieldTextDidEndEditingNotification,
                        TextFieldTextDidBeginEditingNotification}));
    log.clear();
    EXPECT_TRUE(other->resignFirstResponder());
    EXPECT_EQ(log, (TextFieldLog{TextFieldTextDidEndEditingNotification, KeyboardWillHideNotification}));
    clock.advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(log.back(), KeyboardDidHideNotification);
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextFieldTest, TheDelegateDecidesBeginEndAndEachChange) {
    auto window = makeWindow();
    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 31));
    field->setDelegate(delegate);
    window->addSubview(field);

    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    delegate->allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());

    // Typed text goes through the delegate, counted in UTF-16 units.
    log.clear();
    field->insertText("a");
    field->insertText("\xF0\x9F\x98\x80"); // one character, two units
    delegate->refuse = "x";
    field->insertText("x");
    field->insertText("b");
    EXPECT_EQ(field->text(), "a\xF0\x9F\x98\x80"
                             "b");
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange>{{0, 0}, {1, 0}, {3, 0}, {3, 0}}));
    delegate->ranges.clear();
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange>{{3, 1}, {1, 2}}));
    int changes = int(std::count(log.begin(), log.end(), std::string(TextFieldTextDidChangeNotification)));
    EXPECT_EQ(changes, 5) << "refused changes post nothing";

    delegate->allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isEditing());
    delegate->allowEnd = true;
    EXPECT_TRUE(field->resignFirstResponder());
    field->insertText("z");
    EXPECT_EQ(field->text(), "a") << "no typing once editing ended";
}

TEST_F(TextFieldTest, ReturnKeyEndsEditingOnlyWhenSomethingListens) {
    auto window = makeWindow();
    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 31));
    field->setDelegate(delegate);
    window->addSubview(field);
    field->becomeFirstResponder();
    clock.advance(1);
    log.clear();
    field->insertText("\n");
    EXPECT_EQ(log, TextFieldLog{"shouldReturn"});
    EXPECT_TRUE(field->isEditing());

    auto listener = std::make_shared<TextFieldListener>();
    listener->log = &log;
    field->addTarget(listener, "returned", &TextFieldListener::returned, ControlEventEditingDidEndOnExit);
    delegate->allowReturn = false;
    log.clear();
    field->insertText("\n");
    EXPECT_EQ(log, TextFieldLog{"shouldReturn"}) << "the delegate said no";
    delegate->allowReturn = true;
    log.clear();
    field->insertText("\n");
    EXPECT_EQ(log, (TextFieldLog{"shouldReturn", "action: end on exit", "shouldEnd", "didEnd",
                        TextFieldTextDidEndEditingNotification, KeyboardWillHideNotification}));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFieldTest, RectanglesClearButtonSecureTextAndPlaceholder) {
    auto window = makeWindow();
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 31));
    field->setDelegate(delegate);
    window->addSubview(field);
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    Rect b = field->bounds();
    EXPECT_EQ(field->textRectForBounds(b), Rect(7, 2, 186, 27));
    auto left = std::make_shared<View>(Rect(0, 0, 20, 20));
    field->setLeftView(left);
    field->setLeftViewMode(TextFieldViewMode::Always);
    EXPECT_EQ(field->textRectForBounds(b).x(), 20);

    field->setText("secret");
    EXPECT_FALSE(field->isClearButtonShown()) << "only while editing";
    field->becomeFirstResponder();
    EXPECT_TRUE(field->isClearButtonShown());
    EXPECT_EQ(field->textRectForBounds(b).maxX(), field->clearButtonRectForBounds(b).x());

    field->setSecureTextEntry(true);
    EXPECT_EQ(field->displayedText(), "\u2022\u2022\u2022\u2022\u2022\u2022");

    log.clear();
    Rect clear = field->clearButtonRectForBounds(b);
    testsupport::Finger(window).tap({clear.midX(), clear.midY()});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(log, (TextFieldLog{"shouldClear", TextFieldTextDidChangeNotification}));
    EXPECT_FALSE(field->isClearButtonShown()) << "nothing left to clear";
}

// While an empty field is edited, the caret stands at the start in the caret colour (the look's
// accent unless set) and the placeholder begins clear of it, on a field in the field colour.
TEST_F(TextFieldTest, CaretAndPlaceholderDoNotOverlap) {
    auto window = makeWindow();
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 31));
    window->addSubview(field);
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFieldColor(gfx::Color::rgb8(43, 49, 57));
    field->setPlaceholder("Name");
    EXPECT_EQ(field->caretColor(), look::color("AccentColor"));
    field->becomeFirstResponder();

    auto shot = testsupport::picture(*field);
    const Rect text = field->textRectForBounds(field->bounds());
    const auto accent = look::color("AccentColor");
    auto isCaret = [&](gfx::Pixel p) {
        return std::abs(p.r - int(accent.red() * 255 + 0.5)) +
                   std::abs(p.g - int(accent.green() * 255 + 0.5)) +
                   std::abs(p.b - int(accent.blue() * 255 + 0.5)) <
               30;
    };
    // Columns (in pixels) holding the caret, and those holding the placeholder's ink.
    const double s = shot->scale();
    int caretRight = -1, inkLeft = -1;
    for (int x = int(text.minX() * s); x < int(text.maxX() * s); ++x) {
        bool caret = false, ink = false;
        for (int y = int(text.minY() * s); y < int(text.maxY() * s); ++y) {
            const gfx::Pixel p = shot->bitmap()->pixel(x, y);
            caret = caret || isCaret(p);
            ink = ink || (!isCaret(p) && p.r > 100);
        }
        if (caret) caretRight = x;
        if (ink && inkLeft < 0) inkLeft = x;
    }
    ASSERT_GE(caretRight, 0) << "the caret is drawn";
    ASSERT_GE(inkLeft, 0) << "the placeholder is drawn";
    EXPECT_GT(inkLeft, caretRight + 1);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 190, 15), {43, 49, 57, 255}, 3));
}

// A text longer than the field: while it is edited, its end shows with the caret after it (what
// is typed can be seen); at rest, its start shows. Two texts that differ only in their last
// characters differ in the field's right part while edited and look alike there at rest.
TEST_F(TextFieldTest, ALongTextScrollsToItsEndWhileEdited) {
    auto window = makeWindow();
    const Rect rightPart(70, 4, 36, 23);
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing" : "at rest");
        std::vector<gfx::Image::Ptr> shots;
        for (const std::string end : {"WWWWWWWW", "........"}) {
            auto field = std::make_shared<TextField>(Rect(0, 0, 120, 31));
            window->addSubview(field);
            field->setBorderStyle(TextBorderStyle::RoundedRect);
            field->setText(std::string(40, 'a') + end);
            if (editing) field->becomeFirstResponder();
            shots.push_back(testsupport::picture(*field));
            if (editing) field->resignFirstResponder();
            field->removeFromSuperview();
        }
        int differing = 0;
        const double s = shots[0]->scale();
        for (int y = int(rightPart.minY() * s); y < int(rightPart.maxY() * s); ++y)
            for (int x = int(rightPart.minX() * s); x < int(rightPart.maxX() * s); ++x)
                differing += !testsupport::closeTo(shots[0]->bitmap()->pixel(x, y), shots[1]->bitmap()->pixel(x, y), 24);
        if (editing)
            EXPECT_GT(differing, 20) << "the typed end shows";
        else
            EXPECT_EQ(differing, 0) << "the start shows";
    }
}
