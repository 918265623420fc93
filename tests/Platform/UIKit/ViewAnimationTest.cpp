#include "Platform/Graphics/Animation.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/TransitionAnimation.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/Window.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A delegate of begin/commit sections, reached by selector through the class registry.
class StopListener : public fnd::Object {
    FND_OBJECT()
public:
    std::vector<std::string> calls;
    void didStop(const std::string& id, bool finished, void* context) {
        calls.push_back(id + (finished ? " finished " : " cut ") + static_cast<const char*>(context));
    }
    void willStart(const std::string& id, void*) { calls.push_back(id + " starts"); }
};

} // namespace

FND_DEFINE_CLASS(StopListener, "TestStopListener", fnd::Object, c) {
    c.method("animationDidStop:finished:context:", &StopListener::didStop);
    c.method("animationWillStart:context:", &StopListener::willStart);
}

namespace {

class ViewAnimationTest : public testsupport::InterfaceTest {
protected:
    ViewAnimationTest() {
        window = makeWindow();
        box = std::make_shared<View>(Rect(0, 0, 100, 100));
        window->addSubview(box);
    }

    double shownX() const { return box->layer()->presentationLayer()->position().x; }
    bool touchable() const { return window->hitTest({50, 50}, nullptr) == box; }

    std::shared_ptr<Window> window;
    View::Ptr box;
    std::vector<std::string> completions;
    std::function<void(bool)> record(const char* name) {
        return [this, name](bool finished) {
            completions.push_back(std::string(name) + (finished ? " yes" : " no"));
        };
    }
};

} // namespace

TEST_F(ViewAnimationTest, CompletionFiresOnceAfterTheDurationAndTheShownValueMovesOnTheClock) {
    View::animateWithDuration(
        1, 0, ViewAnimationOptionCurveLinear,
        [&] {
            box->setCenter({250, 50});
        },
        record("move"));
    EXPECT_EQ(box->center().x, 250) << "the model value changes at once";
    EXPECT_EQ(shownX(), 50);
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(shownX(), 150) << "half way at half time";
    EXPECT_TRUE(completions.empty());
    clock.advance(0.375);
    EXPECT_TRUE(completions.empty());
    clock.advance(0.125);
    EXPECT_EQ(completions, (std::vector<std::string>{"move yes"}));
    EXPECT_EQ(shownX(), 250);
    clock.advance(3);
    EXPECT_EQ(completions.size(), 1u) << "once";
    EXPECT_FALSE(box->layer()->hasAnimations());

    // A delay shows the old value until the animation begins.
    View::animateWithDuration(
        0.5, 0.5, ViewAnimationOptionCurveLinear, [&] { box->setAlpha(0); }, record("fade"));
    clock.advance(0.25);
    EXPECT_EQ(box->layer()->presentationLayer()->opacity(), 1);
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(box->layer()->presentationLayer()->opacity(), 0.5);
    clock.advance(0.25);
    EXPECT_EQ(completions.back(), "fade yes");
}

TEST_F(ViewAnimationTest, InteractionIsBlockedOnlyWhileAnAnimationRunsOnEveryPath) {
    Application& app = Application::sharedApplication();
    auto balanced = [&] { return touchable() && app.ignoringInteractionEventsCount() == 0; };

    // Finishing.
    View::animateWithDuration(
        0.3, [&] { box->setAlpha(0.5); }, record("finish"));
    EXPECT_FALSE(touchable()) << "an animating view takes no touches";
    clock.advance(0.3);
    EXPECT_TRUE(balanced());

    // Cut short by a newer animation that begins from the shown state.
    View::animateWithDuration(
        1, 0, ViewAnimationOptionCurveLinear,
        [&] {
            box->setCenter({250, 50});
        },
        record("first"));
    clock.advance(0.5);
    View::animateWithDuration(
        1, 0, ViewAnimationOptionBeginFromCurrentState | ViewAnimationOptionCurveLinear,
        [&] {
            box->setCenter({50, 50});
        },
        record("second"));
    EXPECT_DOUBLE_EQ(shownX(), 150) << "the newer animation starts where the older one was";
    clock.advance(0);
    EXPECT_EQ(completions.back(), "first no");
    EXPECT_FALSE(touchable());
    clock.advance(1);
    EXPECT_EQ(completions.back(), "second yes");
    EXPECT_TRUE(balanced());

    // Without the option the newer animation starts from the model value.
    View::animateWithDuration(
        1,
        [&] {
            box->setCenter({250, 50});
        },
        record("third"));
    clock.advance(0.5);
    View::animateWithDuration(
        1,
        [&] {
            box->setCenter({50, 50});
        },
        record("fourth"));
    EXPECT_DOUBLE_EQ(shownX(), 250);
    clock.advance(1);
    EXPECT_EQ(completions.back(), "fourth yes");

    // Taken out of the window while animating.
    View::animateWithDuration(
        1, [&] { box->setAlpha(1); }, record("removed"));
    clock.advance(0.2);
    box->removeFromSuperview();
    clock.advance(0);
    EXPECT_EQ(completions.back(), "removed no");
    EXPECT_FALSE(box->isAnimationBlockingInteraction());
    window->addSubview(box);
    EXPECT_TRUE(balanced());

    // Asked to allow interaction.
    View::animateWithDuration(
        1, 0, ViewAnimationOptionAllowUserInteraction, [&] { box->setAlpha(0.9); }, record("allowed"));
    EXPECT_TRUE(touchable());
    clock.advance(1);
    EXPECT_EQ(gfx::Animation::runningCount(), 0);
    EXPECT_EQ(app.ignoringInteractionEventsCount(), 0);
}

TEST_F(ViewAnimationTest, ImmediateCasesStillCompleteButNeverInsideTheCall) {
    View::animateWithDuration(
        0, [&] { box->setAlpha(0.5); }, record("zero"));
    EXPECT_EQ(box->alpha(), 0.5);
    EXPECT_FALSE(box->layer()->hasAnimations());
    EXPECT_TRUE(completions.empty()) << "not inside the call";
    clock.advance(0);
    EXPECT_EQ(completions, (std::vector<std::string>{"zero yes"}));

    View::animateWithDuration(
        1, [] {}, record("nothing"));
    clock.advance(0);
    EXPECT_EQ(completions.back(), "nothing yes") << "nothing changed: at once";

    View::setAnimationsEnabled(false);
    View::animateWithDuration(
        1,
        [&] {
            box->setCenter({10, 10});
        },
        record("off"));
    EXPECT_FALSE(box->layer()->hasAnimations());
    View::setAnimationsEnabled(true);
    clock.advance(0);
    EXPECT_EQ(completions.back(), "off yes");

    View::animateWithDuration(1, [&] {
        View::performWithoutAnimation([&] { box->setCenter({20, 20}); });
        box->setAlpha(1);
    });
    EXPECT_FALSE(box->layer()->animationForKey("position"));
    EXPECT_TRUE(box->layer()->animationForKey("opacity"));
}

TEST_F(ViewAnimationTest, BeginCommitSectionsCallTheirDelegateByItsSelectors) {
    auto listener = std::make_shared<StopListener>();
    static char context[] = "ctx";
    View::beginAnimations("FadeOut", context);
    View::setAnimationDuration(0.4);
    View::setAnimationRepeatCount(2);
    View::setAnimationRepeatAutoreverses(true);
    View::setAnimationDelegate(listener);
    View::setAnimationWillStartSelector("animationWillStart:context:");
    View::setAnimationDidStopSelector("animationDidStop:finished:context:");
    box->setAlpha(0);
    View::commitAnimations();
    clock.advance(0);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"FadeOut starts"}));
    clock.advance(1.5);
    EXPECT_EQ(listener->calls.size(), 1u) << "two repeats there and back take 1.6 s";
    clock.advance(0.125);
    EXPECT_EQ(listener->calls.back(), "FadeOut finished ctx");

    View::beginAnimations("Cut", context);
    View::setAnimationDelegate(listener);
    View::setAnimationDidStopSelector("animationDidStop:finished:context:");
    box->setCenter({10, 10});
    View::commitAnimations();
    box->layer()->removeAllAnimations();
    clock.advance(0);
    EXPECT_EQ(listener->calls.back(), "Cut cut ctx");
    EXPECT_DOUBLE_EQ(box->layer()->presentationLayer()->opacity(), 0)
        << "the model value shows after the end";
}

TEST_F(ViewAnimationTest, TransitionsBlendTheOldPictureIntoTheNewLook) {
    box->setBackgroundColor(gfx::Color(1, 0, 0));
    View::transitionWithView(
        box, 1, ViewAnimationOptionTransitionCrossDissolve | ViewAnimationOptionCurveLinear,
        [&] { box->setBackgroundColor(gfx::Color(0, 0, 1)); }, record("dissolve"));
    EXPECT_FALSE(box->layer()->animationForKey("backgroundColor")) << "the block's changes are not animated";
    ASSERT_TRUE(box->layer()->animationForKey("transition"));
    clock.advance(0.5);
    auto context = gfx::Context::makeImage(Size{320, 480}, false, 1);
    window->renderInContext(*context);
    gfx::Pixel mid = context->makeBitmap()->pixel(50, 50);
    EXPECT_NEAR(mid.r, 128, 10);
    EXPECT_NEAR(mid.b, 128, 10);
    clock.advance(0.5);
    EXPECT_EQ(completions.back(), "dissolve yes");
    window->renderInContext(*context);
    EXPECT_EQ(context->makeBitmap()->pixel(50, 50), (gfx::Pixel{0, 0, 255, 255}));

    // Replacing one view by another in their superview, with a flip.
    auto other = std::make_shared<View>(Rect(0, 0, 100, 100));
    other->setBackgroundColor(gfx::Color(0, 1, 0));
    View::transitionFromView(box, other, 0.5, ViewAnimationOptionTransitionFlipFromLeft, record("flip"));
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(other->superview(), window);
    auto flip =
        std::dynamic_pointer_cast<gfx::TransitionAnimation>(window->layer()->animationForKey("transition"));
    ASSERT_TRUE(flip);
    EXPECT_EQ(flip->type(), gfx::TransitionAnimation::Type::FlipFromLeft);
    clock.advance(0.1);
    window->renderInContext(*context); // half turned: drawn through the projective path
    clock.advance(0.4);
    EXPECT_EQ(completions.back(), "flip yes");
}
