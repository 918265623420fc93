#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/Button.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Notes every action it receives, with the sender's state at the time.
class Recorder : public fnd::Object {
public:
    std::vector<std::string> log;
    std::vector<unsigned> states;
    void down(Control* sender) { note("down", sender); }
    void upInside(Control* sender) { note("upInside", sender); }
    void upOutside(Control* sender) { note("upOutside", sender); }
    void cancel(Control* sender) { note("cancel", sender); }
    void drag(Control* sender) { note("drag", sender); }
    void enterExit(Control* sender) { note(sender->isTouchInside() ? "enter" : "exit", sender); }
    void plain() { log.push_back("plain"); }

private:
    void note(const char* what, Control* sender) {
        log.push_back(what);
        states.push_back(sender ? sender->state() : 99u);
    }
};

struct Gesture {
    const char* name;
    std::vector<Point> moves; // after going down at (50, 50), in the window
    bool cancel;
    std::vector<std::string> expected;
};

using ControlTest = testsupport::InterfaceTest;

} // namespace

TEST_F(ControlTest, ButtonActionFiresOnTouchUpInsideOnly) {
    const Gesture gestures[] = {
        {"tap", {}, false, {"down", "upInside"}},
        {"slide within the margin", {{90, 90}, {130, 130}}, false, {"down", "upInside"}},
        {"drag far away and lift", {{300, 400}}, false, {"down", "exit", "upOutside"}},
        {"out and back in", {{300, 400}, {40, 40}}, false, {"down", "exit", "enter", "upInside"}},
        {"cancelled", {}, true, {"down", "cancel"}},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        auto window = makeWindow();
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame(Rect(20, 20, 60, 60));
        window->addSubview(button);
        auto r = std::make_shared<Recorder>();
        button->addTarget(r, "down:", &Recorder::down, ControlEventTouchDown);
        button->addTarget(r, "upInside:", &Recorder::upInside, ControlEventTouchUpInside);
        button->addTarget(r, "upOutside:", &Recorder::upOutside, ControlEventTouchUpOutside);
        button->addTarget(r, "cancel:", &Recorder::cancel, ControlEventTouchCancel);
        button->addTarget(r, "enterExit:", &Recorder::enterExit,
                          ControlEventTouchDragEnter | ControlEventTouchDragExit);

        testsupport::Finger finger(window);
        finger.down({50, 50});
        EXPECT_TRUE(button->isHighlighted());
        for (Point p : g.moves)
            finger.move(p);
        if (g.cancel)
            finger.cancel();
        else
            finger.up();
        EXPECT_EQ(r->log, g.expected);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isTracking());
    }
}

TEST_F(ControlTest, HighlightFollowsTheFingerAndDisabledControlsStayQuiet) {
    auto window = makeWindow();
    auto control = std::make_shared<Control>(Rect(0, 0, 100, 100));
    window->addSubview(control);
    auto r = std::make_shared<Recorder>();
    control->addTarget(r, "drag:", &Recorder::drag,
                       ControlEventTouchDragInside | ControlEventTouchDragOutside);
    control->addTarget(r, "down:", &Recorder::down, ControlEventTouchDown);

    testsupport::Finger finger(window);
    finger.down({10, 10});
    EXPECT_EQ(r->states.back(), unsigned(ControlStateHighlighted)) << "highlighted before touch-down is sent";
    finger.move({300, 300});
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(control->state(), unsigned(ControlStateNormal));
    finger.move({20, 20});
    EXPECT_TRUE(control->isHighlighted());
    finger.up();
    EXPECT_EQ(r->log, (std::vector<std::string>{"down", "drag", "drag"}));

    r->log.clear();
    control->setEnabled(false);
    control->setSelected(true);
    EXPECT_EQ(control->state(), unsigned(ControlStateDisabled | ControlStateSelected));
    finger.tap({10, 10});
    EXPECT_TRUE(r->log.empty());
    EXPECT_FALSE(control->isHighlighted());
}

TEST_F(ControlTest, TargetActionPairsAddMergeRemoveAndOutliveNothing) {
    auto control = std::make_shared<Control>(Rect(0, 0, 10, 10));
    auto a = std::make_shared<Recorder>();
    auto b = std::make_shared<Recorder>();
    control->addTarget(a, "down:", &Recorder::down, ControlEventTouchDown);
    control->addTarget(a, "down:", &Recorder::down, ControlEventValueChanged); // merges
    control->addTarget(b, "plain", &Recorder::plain, ControlEventValueChanged);
    EXPECT_EQ(control->allTargets(), (std::vector<const void*>{a.get(), b.get()}));
    EXPECT_EQ(control->allControlEvents(), unsigned(ControlEventTouchDown | ControlEventValueChanged));
    EXPECT_EQ(control->actionsForTarget(a.get(), ControlEventValueChanged),
              std::vector<std::string>{"down:"});

    control->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_EQ(a->log, std::vector<std::string>{"down"});
    EXPECT_EQ(b->log, std::vector<std::string>{"plain"});

    control->removeTarget(a.get(), "down:", ControlEventValueChanged);
    control->sendActionsForControlEvents(ControlEventValueChanged | ControlEventTouchDown);
    EXPECT_EQ(a->log, (std::vector<std::string>{"down", "down"})) << "still there for touch-down, once";

    control->removeTarget(nullptr, {}, ControlEventAllEvents);
    EXPECT_TRUE(control->allTargets().empty());

    // A target that has gone is skipped, not called.
    control->addTarget(b, "plain", &Recorder::plain, ControlEventValueChanged);
    b.reset();
    control->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_TRUE(control->allTargets().empty());
}

TEST_F(ControlTest, AnActionMayRemoveTheControlThatSentIt) {
    auto window = makeWindow();
    auto button = std::make_shared<Button>(Rect(0, 0, 50, 50));
    window->addSubview(button);
    std::weak_ptr<Button> weak = button;
    auto r = std::make_shared<Recorder>();
    std::function<void(Recorder&, fnd::Object*)> drop = [&](Recorder& rec, fnd::Object*) {
        rec.log.push_back("dropped");
        if (auto b = weak.lock()) b->removeFromSuperview();
    };
    button->addTarget(fnd::TargetAction(r, "drop:", drop), ControlEventTouchUpInside);
    button.reset();
    testsupport::Finger(window).tap({10, 10});
    EXPECT_EQ(r->log, std::vector<std::string>{"dropped"});
    EXPECT_TRUE(weak.expired());
}
