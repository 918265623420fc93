#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/LongPressGestureRecognizer.h"
#include "Platform/UIKit/PanGestureRecognizer.h"
#include "Platform/UIKit/PinchGestureRecognizer.h"
#include "Platform/UIKit/RotationGestureRecognizer.h"
#include "Platform/UIKit/SwipeGestureRecognizer.h"
#include "Platform/UIKit/TapGestureRecognizer.h"
#include "Platform/UIKit/Touch.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ui;
using State = GestureRecognizer::State;

namespace {

const char* stateName(State s) {
    switch (s) {
    case State::Possible:
        return "possible";
    case State::Began:
        return "began";
    case State::Changed:
        return "changed";
    case State::Ended:
        return "ended";
    case State::Cancelled:
        return "cancelled";
    case State::Failed:
        return "failed";
    }
    return "?";
}

// One log for the actions of every recogniser and the raw touches of the views in a test.
struct Log {
    std::vector<std::string> entries;
    // The states an action reported, without repeated "changed".
    std::vector<std::string> compact() const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (out.empty() || out.back() != e) out.push_back(e);
        return out;
    }
};

fnd::TargetAction record(const std::shared_ptr<Log>& log, const std::string& name) {
    return fnd::TargetAction(log, fnd::Selector(name + ":"),
                             std::function<void(Log&, fnd::Object*)>([name](Log& l, fnd::Object* sender) {
                                 auto g = dynamic_cast<GestureRecognizer*>(sender);
                                 l.entries.push_back(name + " " + stateName(g->state()));
                             }));
}

// A view that notes the raw touches it hears.
class Pad : public View {
public:
    Pad(Rect frame, std::shared_ptr<Log> log) : View(frame), log_(std::move(log)) {}
    void touchesBegan(const TouchSet& t, const Event*) override { note("touches began", t); }
    void touchesMoved(const TouchSet& t, const Event*) override { note("touches moved", t); }
    void touchesEnded(const TouchSet& t, const Event*) override { note("touches ended", t); }
    void touchesCancelled(const TouchSet& t, const Event*) override { note("touches cancelled", t); }

private:
    void note(const std::string& what, const TouchSet&) { log_->entries.push_back(what); }
    std::shared_ptr<Log> log_;
};

struct PinchDelegate : GestureRecognizerDelegate {
    bool begin = true;
    bool receive = true;
    bool together = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return together;
    }
};

class GestureTest : public testsupport::InterfaceTest {
protected:
    GestureTest() {
        window = makeWindow();
        pad = std::make_shared<Pad>(Rect(0, 0, 320, 480), log);
        window->addSubview(pad);
    }

    template <class T> std::shared_ptr<T> add(const std::string& name) {
        auto g = std::make_shared<T>(record(log, name));
        pad->addGestureRecognizer(g);
        return g;
    }
    std::vector<std::string> entries() const { return log->compact(); }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Window> window;
    std::shared_ptr<Pad> pad;
    backend::Headless headless;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(GestureTest, TapsCountFingersTapsAndDistance) {
    struct Case {
        const char* name;
        int taps, touches;
        std::function<void(backend::Headless&, testsupport::ManualClock&)> play;
        bool recognised;
    };
    Point p{100, 100};
    std::vector<Case> cases = {
        {"one tap", 1, 1, [&](auto& h, auto&) { h.tap(p); }, true},
        {"double tap", 2, 1,
         [&](auto& h, auto& c) {
             h.tap(p);
             c.advance(0.2);
             h.tap({p.x + 5, p.y});
         },
         true},
        {"only one of two taps", 2, 1,
         [&](auto& h, auto& c) {
             h.tap(p);
             c.advance(1);
         },
         false},
        {"second tap too late", 2, 1,
         [&](auto& h, auto& c) {
             h.tap(p);
             c.advance(0.4);
             h.tap(p);
         },
         false},
        {"second tap too far", 2, 1,
         [&](auto& h, auto&) {
             h.tap(p);
             h.tap({p.x + 100, p.y});
         },
         false},
        {"finger wanders", 1, 1,
         [&](auto& h, auto&) {
             h.drag(p, {p.x + 30, p.y});
         },
         false},
        {"two fingers", 1, 2,
         [&](auto& h, auto&) {
             h.touchesDown({p, {p.x + 40, p.y}});
             h.touchesUp();
         },
         true},
        {"one finger for two", 1, 2, [&](auto& h, auto&) { h.tap(p); }, false},
        {"three fingers for two", 1, 2,
         [&](auto& h, auto&) {
             h.touchesDown({p, {p.x + 40, p.y}, {p.x + 80, p.y}});
             h.touchesUp();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tap = add<TapGestureRecognizer>("tap");
        tap->setNumberOfTapsRequired(c.taps);
        tap->setNumberOfTouchesRequired(c.touches);
        log->entries.clear();
        c.play(headless, clock);
        clock.advance(1);
        std::size_t fired = std::count(log->entries.begin(), log->entries.end(), "tap ended");
        EXPECT_EQ(fired, c.recognised ? 1u : 0u);
        EXPECT_EQ(tap->state(), State::Possible) << "reset once the touches are gone";
        pad->removeGestureRecognizer(tap);
    }
}

TEST_F(GestureTest, DoubleTapWinsOverASingleTapThatRequiresItToFail) {
    pad->setUserInteractionEnabled(true);
    auto single = add<TapGestureRecognizer>("single");
    auto twice = add<TapGestureRecognizer>("double");
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);

    headless.tap({50, 50});
    clock.advance(0.1);
    headless.tap({52, 50});
    clock.advance(1);
    EXPECT_EQ(log->entries, (Strings{"touches began", "touches began", "double ended", "touches cancelled"}))
        << "the first lift-off waits for the double tap to decide, then both touches are taken together";

    // Alone, the single tap fires once the double tap has given up waiting.
    log->entries.clear();
    headless.tap({50, 50});
    EXPECT_EQ(entries(), (Strings{"touches began"}));
    clock.advance(TapGestureRecognizer::kMaximumTapInterval - 0.01);
    EXPECT_EQ(entries(), (Strings{"touches began"}));
    clock.advance(0.02);
    EXPECT_EQ(entries(), (Strings{"touches began", "single ended", "touches cancelled"}));
}

TEST_F(GestureTest, TouchesInTheViewAreCancelledDelayedOrLeftAlone) {
    struct Case {
        const char* name;
        bool cancels, delaysBegan, delaysEnded;
        Strings expected;
    };
    std::vector<Case> cases = {
        {"cancels", true, false, true, {"touches began", "tap ended", "touches cancelled"}},
        {"leaves the view alone", false, false, false, {"touches began", "tap ended", "touches ended"}},
        {"ended not delayed", false, false, true, {"touches began", "tap ended", "touches ended"}},
        {"began delayed and cancelled", true, true, true, {"tap ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tap = add<TapGestureRecognizer>("tap");
        tap->setCancelsTouchesInView(c.cancels);
        tap->setDelaysTouchesBegan(c.delaysBegan);
        tap->setDelaysTouchesEnded(c.delaysEnded);
        log->entries.clear();
        headless.tap({10, 10});
        EXPECT_EQ(entries(), c.expected);
        pad->removeGestureRecognizer(tap);
    }

    // Held back until the recogniser fails, then handed over in order.
    auto tap = add<TapGestureRecognizer>("tap");
    tap->setNumberOfTapsRequired(2);
    tap->setDelaysTouchesBegan(true);
    log->entries.clear();
    headless.tap({10, 10});
    EXPECT_TRUE(log->entries.empty());
    clock.advance(1);
    EXPECT_EQ(entries(), (Strings{"touches began", "touches ended"}));
}

TEST_F(GestureTest, LongPressBeginsAfterHalfASecondOnTheClock) {
    auto press = add<LongPressGestureRecognizer>("press");
    EXPECT_DOUBLE_EQ(press->minimumPressDuration(), 0.5);
    press->setCancelsTouchesInView(false);

    headless.touchesDown({{100, 100}});
    clock.advance(0.49);
    EXPECT_EQ(press->state(), State::Possible);
    clock.advance(0.02);
    EXPECT_EQ(press->state(), State::Began);
    headless.touchesMove({{120, 100}});
    headless.touchesUp();
    EXPECT_EQ(entries(), (Strings{"touches began", "press began", "press changed", "touches moved",
                                  "press ended", "touches ended"}));

    // Lifted early, or wandering before the time is up: no press.
    log->entries.clear();
    headless.touchesDown({{100, 100}});
    clock.advance(0.3);
    headless.touchesUp();
    headless.drag({100, 100}, {100, 160}, 10, 0.6);
    clock.advance(1);
    EXPECT_EQ(std::count(log->entries.begin(), log->entries.end(), "press began"), 0);
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
    auto pan = add<PanGestureRecognizer>("pan");
    std::vector<Point> translations;
    std::vector<Point> velocities;
    pan->addTarget(fnd::TargetAction(
        pan, "seen:",
        std::function<void(PanGestureRecognizer&, fnd::Object*)>([&](PanGestureRecognizer& g, fnd::Object*) {
            translations.push_back(g.translationInView(pad.get()));
            velocities.push_back(g.velocityInView(pad.get()));
        })));

    // 100 points right and 50 down in 0.2 s: 500 and 250 points per second.
    headless.drag({100, 100}, {200, 150}, 10, 0.2);
    EXPECT_EQ(entries().front(), "touches began");
    EXPECT_EQ(entries()[1], "pan began");
    EXPECT_EQ(entries().back(), "pan ended");
    ASSERT_FALSE(translations.empty());
    EXPECT_NEAR(translations.back().x, 100, 1e-9);
    EXPECT_NEAR(translations.back().y, 50, 1e-9);
    EXPECT_NEAR(velocities.back().x, 500, 1e-6);
    EXPECT_NEAR(velocities.back().y, 250, 1e-6);
    EXPECT_EQ(std::count(log->entries.begin(), log->entries.end(), "touches cancelled"), 1);

    // setTranslation restarts the measure; a view scaled by two sees half the points.
    log->entries.clear();
    translations.clear();
    auto zero = [&] { pan->setTranslation({0, 0}, pad.get()); };
    headless.touchesDown({{0, 0}});
    headless.touchesMove({{40, 0}});
    zero();
    clock.advance(0.1);
    headless.touchesMove({{70, 0}});
    EXPECT_NEAR(pan->translationInView(pad.get()).x, 30, 1e-9);
    EXPECT_NEAR(pan->velocityInView(pad.get()).x, 300, 1e-6);
    pad->setTransform(gfx::AffineTransform::makeScale(2, 2));
    EXPECT_NEAR(pan->translationInView(pad.get()).x, 15, 1e-9);
    EXPECT_NEAR(pan->translationInView(nullptr).x, 30, 1e-9);
    headless.touchesUp();
}

TEST_F(GestureTest, PanHonoursItsFingerCountsAndStaysSteadyWhenFingersChange) {
    auto pan = add<PanGestureRecognizer>("pan");
    pan->setMaximumNumberOfTouches(1);
    headless.touchesDown({{100, 100}, {150, 100}});
    headless.touchesMove({{150, 100}, {200, 100}});
    headless.touchesUp();
    EXPECT_EQ(std::count(log->entries.begin(), log->entries.end(), "pan began"), 0)
        << "two fingers, at most one";

    pan->setMaximumNumberOfTouches(2);
    pan->setMinimumNumberOfTouches(2);
    log->entries.clear();
    headless.drag({100, 100}, {200, 100});
    EXPECT_EQ(std::count(log->entries.begin(), log->entries.end(), "pan began"), 0)
        << "one finger, at least two";

    // Two fingers move 40 points; the translation keeps its value as the set of fingers changes.
    pan->setMinimumNumberOfTouches(1);
    headless.touchesDown({{100, 100}, {200, 100}});
    headless.touchesMove({{140, 100}, {240, 100}});
    EXPECT_EQ(pan->state(), State::Began);
    EXPECT_NEAR(pan->translationInView(nullptr).x, 40, 1e-9);
    headless.touchesUp();
}

TEST_F(GestureTest, PinchAndRotationMeasureTwoFingers) {
    auto pinch = add<PinchGestureRecognizer>("pinch");
    double lastScale = 0, lastVelocity = 0;
    pinch->addTarget(fnd::TargetAction(pinch, "seen:",
                                       std::function<void(PinchGestureRecognizer&, fnd::Object*)>(
                                           [&](PinchGestureRecognizer& g, fnd::Object*) {
                                               lastScale = g.scale();
                                               lastVelocity = g.velocity();
                                           })));
    headless.pinch({160, 240}, 100, 200, 10, 0.2);
    EXPECT_EQ(entries(),
              (Strings{"touches began", "pinch began", "touches cancelled", "pinch changed", "pinch ended"}));
    EXPECT_NEAR(lastScale, 2, 1e-9);
    EXPECT_NEAR(lastVelocity, 5, 1e-6) << "0.1 of scale every 0.02 s";
    pad->removeGestureRecognizer(pinch);

    auto rotation = add<RotationGestureRecognizer>("rotation");
    log->entries.clear();
    // A quarter turn, clockwise on the screen, in 9 steps.
    auto fingers = [](double a) {
        return std::vector<Point>{{160 - 50 * std::cos(a), 240 - 50 * std::sin(a)},
                                  {160 + 50 * std::cos(a), 240 + 50 * std::sin(a)}};
    };
    headless.touchesDown(fingers(0));
    for (int i = 1; i <= 9; ++i) {
        clock.advance(0.01);
        headless.touchesMove(fingers(std::numbers::pi / 2 * i / 9));
    }
    EXPECT_EQ(rotation->state(), State::Changed);
    EXPECT_NEAR(rotation->rotation(), std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(rotation->velocity(), std::numbers::pi / 18 / 0.01, 1e-6);
    headless.touchesUp();
    EXPECT_EQ(entries().back(), "rotation ended");
}

TEST_F(GestureTest, TwoFingerGesturesOutlastAThirdFingerAndEndWithThePair) {
    auto pinch = add<PinchGestureRecognizer>("pinch");
    auto rotation = add<RotationGestureRecognizer>("rotation");
    auto delegate = std::make_shared<PinchDelegate>();
    delegate->together = true;
    pinch->setDelegate(delegate);
    rotation->setDelegate(delegate);
    testsupport::Finger a(window), b(window), third(window);
    a.down({100, 240});
    b.down({200, 240});
    b.move({190, 240});
    b.move({180, 260}); // turned a little
    ASSERT_EQ(pinch->state(), State::Changed);
    ASSERT_NE(rotation->state(), State::Possible);
    const double turned = rotation->rotation();
    third.down({160, 100});
    third.move({170, 100});
    third.up();
    EXPECT_EQ(pinch->state(), State::Changed) << "a third finger neither ends nor resets the pinch";
    EXPECT_NE(rotation->state(), State::Ended);
    EXPECT_NEAR(rotation->rotation(), turned, 1e-9);
    b.move({180, 240}); // back on the line, 80 apart: measured on from where the pair was
    EXPECT_NEAR(pinch->scale(), 0.8, 1e-9);
    EXPECT_NEAR(rotation->rotation(), 0, 1e-9);
    b.move({140, 240});
    EXPECT_NEAR(pinch->scale(), 0.4, 1e-9);
    b.up();
    EXPECT_EQ(pinch->state(), State::Ended) << "one finger left";
    EXPECT_NEAR(pinch->scale(), 0.4, 1e-9);
    a.up();
    EXPECT_EQ(std::count(log->entries.begin(), log->entries.end(), "pinch ended"), 1);
    EXPECT_EQ(std::count(log->entries.begin(), log->entries.end(), "rotation ended"), 1);
}

TEST_F(GestureTest, SimultaneousRecognitionFollowsTheDelegate) {
    auto delegate = std::make_shared<PinchDelegate>();
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "together" : "alone");
        auto pinch = add<PinchGestureRecognizer>("pinch");
        auto rotation = add<RotationGestureRecognizer>("rotation");
        rotation->setDelegate(delegate);
        delegate->together = together;
        log->entries.clear();
        // Fingers spread and turn at once; the pinch passes its threshold first.
        auto fingers = [](double d, double a) {
            return std::vector<Point>{{160 - d * std::cos(a), 240 - d * std::sin(a)},
                                      {160 + d * std::cos(a), 240 + d * std::sin(a)}};
        };
        headless.touchesDown(fingers(50, 0));
        for (int i = 1; i <= 10; ++i)
            headless.touchesMove(fingers(50 + 5 * i, 0.05 * i));
        headless.touchesUp();
        bool pinched = std::count(log->entries.begin(), log->entries.end(), "pinch began") == 1;
        bool rotated = std::count(log->entries.begin(), log->entries.end(), "rotation began") == 1;
        EXPECT_TRUE(pinched);
        EXPECT_EQ(rotated, together);
        pad->removeGestureRecognizer(pinch);
        pad->removeGestureRecognizer(rotation);
    }
}

TEST_F(GestureTest, DelegateAndViewCanRefuseAndDisabledRecognisersSeeNothing) {
    auto delegate = std::make_shared<PinchDelegate>();
    auto tap = add<TapGestureRecognizer>("tap");
    tap->setDelegate(delegate);

    delegate->begin = false;
    headless.tap({10, 10});
    EXPECT_EQ(entries(), (Strings{"touches began", "touches ended"}))
        << "refused: the view keeps its touches";

    delegate->begin = true;
    delegate->receive = false;
    log->entries.clear();
    headless.tap({10, 10});
    EXPECT_EQ(entries(), (Strings{"touches began", "touches ended"}));

    delegate->receive = true;
    tap->setEnabled(false);
    log->entries.clear();
    headless.tap({10, 10});
    EXPECT_EQ(entries(), (Strings{"touches began", "touches ended"}));

    // A recogniser on a view above the one touched takes part too; disabling one mid-pan cancels
    // it.
    tap->setEnabled(true);
    auto child = std::make_shared<Pad>(Rect(0, 0, 100, 100), log);
    pad->addSubview(child);
    auto pan = add<PanGestureRecognizer>("pan");
    log->entries.clear();
    headless.touchesDown({{10, 10}});
    headless.touchesMove({{60, 10}});
    pan->setEnabled(false);
    headless.touchesUp();
    EXPECT_EQ(entries(), (Strings{"touches began", "pan began", "touches cancelled", "pan cancelled"}));
}

TEST_F(GestureTest, SwipeRecognisesItsDirectionsOnly) {
    struct Case {
        const char* name;
        unsigned direction;
        Point to;
        double duration;
        bool recognised;
    };
    std::vector<Case> cases = {
        {"left", SwipeGestureRecognizerDirectionLeft, {100, 200}, 0.2, true},
        {"left, wrong way", SwipeGestureRecognizerDirectionRight, {100, 200}, 0.2, false},
        {"either way",
         SwipeGestureRecognizerDirectionLeft | SwipeGestureRecognizerDirectionRight,
         {300, 200},
         0.2,
         true},
        {"up", SwipeGestureRecognizerDirectionUp, {200, 100}, 0.2, true},
        {"too slow", SwipeGestureRecognizerDirectionLeft, {100, 200}, 2, false},
        {"too crooked", SwipeGestureRecognizerDirectionLeft, {100, 280}, 0.2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto swipe = add<SwipeGestureRecognizer>("swipe");
        swipe->setDirection(c.direction);
        log->entries.clear();
        headless.drag({200, 200}, c.to, 10, c.duration);
        EXPECT_EQ(std::count(log->entries.begin(), log->entries.end(), "swipe ended"), c.recognised ? 1 : 0);
        pad->removeGestureRecognizer(swipe);
    }
}
