#include "Platform/Graphics/AnimationValue.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/Graphics/KeyframeAnimation.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/Graphics/MediaTimingFunction.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace gfx;

namespace {

constexpr double kPi = std::numbers::pi;

struct Recorder : AnimationDelegate {
    std::vector<std::string> events;
    void animationDidStart(Animation& a) override {
        events.push_back("start " + std::any_cast<std::string>(a.value("name")));
    }
    void animationDidStop(Animation& a, bool finished) override {
        events.push_back(std::string(finished ? "stop " : "cut ") +
                         std::any_cast<std::string>(a.value("name")));
    }
};

std::shared_ptr<BasicAnimation> move(const char* name, Point from, Point to, double duration) {
    auto a = BasicAnimation::make("position");
    a->setFromValue(from);
    a->setToValue(to);
    a->setDuration(duration);
    a->setValue("name", std::string(name));
    return a;
}

double positionX(const Layer& l) {
    return l.presentationLayer()->position().x;
}

} // namespace

TEST(AnimationTiming, ProgressFollowsFillModesRepeatsAndReversal) {
    struct Case {
        const char* what;
        double duration, repeat;
        bool autoreverses;
        FillMode fill;
        double at;
        std::optional<double> fraction;
        double iteration;
    } cases[] = {
        {"before the start", 1, 0, false, FillMode::Removed, -0.5, std::nullopt, 0},
        {"before, filled backwards", 1, 0, false, FillMode::Backwards, -0.5, 0.0, 0},
        {"middle", 1, 0, false, FillMode::Removed, 0.25, 0.25, 0},
        {"after the end", 1, 0, false, FillMode::Removed, 1.0, std::nullopt, 0},
        {"after, filled forwards", 1, 0, false, FillMode::Forwards, 3.0, 1.0, 0},
        {"second cycle", 1, 3, false, FillMode::Removed, 1.25, 0.25, 1},
        {"end of the last cycle", 1, 3, false, FillMode::Forwards, 5.0, 1.0, 2},
        {"coming back", 1, 0, true, FillMode::Removed, 1.5, 0.5, 0},
        {"back at the start", 1, 0, true, FillMode::Forwards, 2.0, 0.0, 0},
        {"half a repeat", 1, 1.5, false, FillMode::Forwards, 9.0, 0.5, 1},
        {"no duration means the default", 0, 0, false, FillMode::Removed, 0.125, 0.5, 0},
        {"for ever", 1, Animation::kForever, false, FillMode::Removed, 1000.5, 0.5, 1000},
    };
    for (const auto& c : cases) {
        Animation a;
        a.setBeginTime(10);
        a.setDuration(c.duration);
        a.setRepeatCount(c.repeat);
        a.setAutoreverses(c.autoreverses);
        a.setFillMode(c.fill);
        auto p = a.progressAt(10 + c.at);
        ASSERT_EQ(p.has_value(), c.fraction.has_value()) << c.what;
        if (!p) continue;
        EXPECT_NEAR(p->fraction, *c.fraction, 1e-9) << c.what;
        EXPECT_EQ(p->iteration, c.iteration) << c.what;
    }
}

TEST(AnimationTiming, CurvesAndValues) {
    auto ease = MediaTimingFunction::named(MediaTimingFunction::Name::EaseInEaseOut);
    EXPECT_DOUBLE_EQ(ease.evaluate(0), 0);
    EXPECT_NEAR(ease.evaluate(1), 1, 1e-9);
    EXPECT_NEAR(ease.evaluate(0.5), 0.5, 1e-6);
    EXPECT_LT(ease.evaluate(0.2), 0.2) << "slow at the start";
    auto easeIn = MediaTimingFunction::named(MediaTimingFunction::Name::EaseIn);
    EXPECT_LT(easeIn.evaluate(0.5), 0.4);
    EXPECT_DOUBLE_EQ(MediaTimingFunction::named(MediaTimingFunction::Name::Linear).evaluate(0.3), 0.3);

    // From/to/by combinations, over a value beneath of 100.
    struct Case {
        const char* what;
        AnimationValue from, to, by;
        double start, end;
    } cases[] = {
        {"from and to", 10.0, 20.0, {}, 10, 20}, {"from and by", 10.0, {}, 5.0, 10, 15},
        {"by and to", {}, 20.0, 5.0, 15, 20},    {"only from", 10.0, {}, {}, 10, 100},
        {"only to", {}, 20.0, {}, 100, 20},      {"only by", {}, {}, 5.0, 100, 105},
    };
    for (const auto& c : cases) {
        BasicAnimation a("opacity");
        a.setFromValue(c.from);
        a.setToValue(c.to);
        a.setByValue(c.by);
        EXPECT_DOUBLE_EQ(std::get<double>(a.valueAt(0, 100.0)), c.start) << c.what;
        EXPECT_DOUBLE_EQ(std::get<double>(a.valueAt(1, 100.0)), c.end) << c.what;
    }

    KeyframeAnimation k("opacity");
    k.setValues({0.0, 1.0, 0.5});
    k.setKeyTimes({0, 0.2, 1});
    EXPECT_DOUBLE_EQ(std::get<double>(k.valueAt(0.1, 0.0)), 0.5);
    EXPECT_DOUBLE_EQ(std::get<double>(k.valueAt(0.6, 0.0)), 0.75);
    k.setCalculationMode(KeyframeAnimation::CalculationMode::Discrete);
    EXPECT_DOUBLE_EQ(std::get<double>(k.valueAt(0.6, 0.0)), 1.0);
    k.setKeyTimes({});
    k.setCalculationMode(KeyframeAnimation::CalculationMode::Linear);
    EXPECT_DOUBLE_EQ(std::get<double>(k.valueAt(0.75, 0.0)), 0.75) << "evenly spread without key times";
}

TEST(AnimationTiming, TransformsInterpolateThroughRotation) {
    // Half way through a flip about the vertical axis is a quarter turn, not a collapsed matrix.
    Transform3D flip = Transform3D::makeRotation(kPi, 0, 1, 0);
    auto half = std::get<Transform3D>(interpolate(Transform3D{}, flip, 0.5));
    Point3 x = half.apply(Point3{1, 0, 0});
    EXPECT_NEAR(x.x, 0, 1e-9);
    EXPECT_NEAR(std::abs(x.z), 1, 1e-9);
    // Scale and translation move straight; the perspective survives.
    Transform3D persp;
    persp.m34 = -0.002;
    Transform3D a = Transform3D::makeScale(2, 2, 1).concat(Transform3D::makeTranslation(10, 0, 0));
    auto mid = std::get<Transform3D>(interpolate(persp, a.concat(persp), 0.5));
    Point3 o = mid.apply(Point3{0, 0, 0});
    EXPECT_NEAR(o.x, 5, 1e-9);
    EXPECT_NEAR(mid.apply(Point3{1, 0, 0}).x - o.x, 1.5, 1e-9);
    EXPECT_NEAR(mid.m34, -0.002, 1e-12);
    // The parts read back as they were put in.
    TransformParts parts;
    parts.rotation[0] = 0.3, parts.rotation[1] = -0.4, parts.rotation[2] = 1.1;
    parts.scale[0] = 2, parts.translation[1] = 7;
    TransformParts back = decompose(compose(parts));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back.rotation[i], parts.rotation[i], 1e-9);
    EXPECT_NEAR(back.scale[0], 2, 1e-9);
    EXPECT_NEAR(back.translation[1], 7, 1e-9);
}

TEST(LayerAnimation, PresentationMovesOnTheClockAndTheDelegateHearsStartAndStopOnce) {
    testsupport::ManualClock clock;
    auto delegate = std::make_shared<Recorder>();
    auto layer = Layer::make();
    layer->setPosition({100, 0});
    auto a = move("slide", {0, 0}, {100, 0}, 1);
    a->setTimingFunction(MediaTimingFunction::named(MediaTimingFunction::Name::Linear));
    a->setDelegate(delegate);
    a->setBeginTime(fnd::Clock::now() + 0.5);
    layer->addAnimation(a, "slide");
    EXPECT_EQ(layer->position().x, 100) << "the model value is untouched";
    EXPECT_EQ(positionX(*layer), 100) << "nothing shows before the start without a backwards fill";
    clock.advance(0.5);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"start slide"}));
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(positionX(*layer), 50);
    EXPECT_EQ(layer->animationForKey("slide")->value("name").has_value(), true)
        << "values travel with the copy";
    clock.advance(0.4999);
    EXPECT_EQ(delegate->events.size(), 1u);
    clock.advance(0.0001);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"start slide", "stop slide"}));
    EXPECT_FALSE(layer->animationForKey("slide")) << "removed on completion";
    clock.advance(5);
    EXPECT_EQ(delegate->events.size(), 2u);
    EXPECT_EQ(Animation::runningCount(), 0);
}

TEST(LayerAnimation, ReplacedAndRemovedAnimationsStopUnfinishedOnTheNextPass) {
    testsupport::ManualClock clock;
    auto delegate = std::make_shared<Recorder>();
    auto layer = Layer::make();
    auto first = move("first", {0, 0}, {100, 0}, 1);
    first->setDelegate(delegate);
    layer->addAnimation(first, "move");
    clock.advance(0.1);
    auto second = move("second", {0, 0}, {10, 0}, 1);
    second->setDelegate(delegate);
    layer->addAnimation(second, "move");
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"start first"})) << "not inside the replacing call";
    clock.advance(0);
    ASSERT_EQ(delegate->events.size(), 3u);
    std::vector<std::string> later(delegate->events.begin() + 1, delegate->events.end());
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, (std::vector<std::string>{"cut first", "start second"}));
    layer->removeAllAnimations();
    clock.advance(2);
    EXPECT_EQ(delegate->events.back(), "cut second");
    EXPECT_EQ(delegate->events.size(), 4u);
    EXPECT_EQ(Animation::runningCount(), 0);
    // A layer that goes away stops its animations too.
    {
        auto gone = Layer::make();
        auto third = move("third", {0, 0}, {10, 0}, 1);
        third->setDelegate(delegate);
        gone->addAnimation(third, "");
    }
    clock.advance(0);
    EXPECT_EQ(delegate->events.back(), "cut third");
    EXPECT_EQ(Animation::runningCount(), 0);
}

TEST(LayerAnimation, FillForwardsAdditiveCumulativeAndKeyframes) {
    testsupport::ManualClock clock;
    auto layer = Layer::make();
    layer->setOpacity(1);
    // Kept at its end value after it ends (fill forwards, not removed).
    auto fade = BasicAnimation::make("opacity");
    fade->setFromValue(1.0);
    fade->setToValue(0.0);
    fade->setDuration(0.5);
    fade->setFillMode(FillMode::Forwards);
    fade->setRemovedOnCompletion(false);
    layer->addAnimation(fade, "fade");
    clock.advance(2);
    EXPECT_TRUE(layer->animationForKey("fade"));
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->opacity(), 0);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1);
    EXPECT_EQ(Animation::runningCount(), 0) << "an ended animation that stays no longer runs";
    layer->removeAnimationForKey("fade");
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->opacity(), 1);

    // A spinner: a whole turn every second, added to the model's rotation, for ever.
    layer->setTransform(Transform3D::makeRotation(0.25, 0, 0, 1));
    auto spin = BasicAnimation::make("transform.rotation.z");
    spin->setFromValue(0.0);
    spin->setToValue(2 * kPi);
    spin->setDuration(1);
    spin->setCumulative(true);
    spin->setAdditive(true);
    spin->setRepeatCount(Animation::kForever);
    spin->setTimingFunction(MediaTimingFunction::named(MediaTimingFunction::Name::Linear));
    layer->addAnimation(spin, "spin");
    clock.advance(2.125);
    double angle = std::get<double>(layer->presentationLayer()->valueForKeyPath("transform.rotation.z"));
    // 0.25 + 2.125 turns; read back as an angle in (-π, π].
    double expected = std::remainder(0.25 + 2.125 * 2 * kPi, 2 * kPi);
    EXPECT_NEAR(angle, expected, 1e-9);
    EXPECT_EQ(Animation::runningCount(), 1);
    layer->removeAllAnimations();

    auto bounce = KeyframeAnimation::make("transform.scale");
    bounce->setValues({1.0, 1.5, 1.0});
    bounce->setDuration(1);
    layer->setTransform({});
    layer->addAnimation(bounce, "bounce");
    clock.advance(0.5);
    EXPECT_NEAR(std::get<double>(layer->presentationLayer()->valueForKeyPath("transform.scale.x")), 1.5,
                1e-9);
    clock.advance(1);
    EXPECT_FALSE(layer->animationForKey("bounce"));
}
