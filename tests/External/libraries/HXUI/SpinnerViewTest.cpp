#include "External/libraries/HXUI/SpinnerView.h"
#include "External/libraries/HXUI/CustomProgressView.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/PropertyAnimation.h"
#include "Platform/UIKit/Application.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

class SpinnerViewTest : public testsupport::InterfaceTest {
protected:
    SpinnerViewTest() { window_ = makeWindow(); }

    std::shared_ptr<SpinnerView> makeSpinner() {
        auto spinner = std::make_shared<SpinnerView>(testsupport::solidImage({20, 20}, gfx::Color::black()));
        spinner->setFrame(gfx::Rect(10, 10, 20, 20));
        window_->addSubview(spinner);
        spinner->layoutIfNeeded();
        return spinner;
    }
    // The angle the turning view shows now, in [0, 2π).
    static double shownAngle(const SpinnerView& spinner) {
        auto v =
            spinner.spinnerImageView()->layer()->presentationLayer()->valueForKeyPath("transform.rotation.z");
        const double a = std::fmod(std::get<double>(v), kTurn);
        return a < 0 ? a + kTurn : a;
    }

    std::shared_ptr<ui::Window> window_;
};

TEST_F(SpinnerViewTest, TurnsOnceEveryDurationUntilStopped) {
    auto spinner = makeSpinner();
    EXPECT_DOUBLE_EQ(spinner->duration(), 2.5);
    EXPECT_FALSE(spinner->hiddenWhenStopped());
    spinner->setAnimating(true);
    auto turn = std::dynamic_pointer_cast<gfx::PropertyAnimation>(
        spinner->spinnerImageView()->layer()->animationForKey(SpinnerView::kRotationAnimationKey));
    ASSERT_TRUE(turn);
    EXPECT_TRUE(turn->isCumulative());
    EXPECT_TRUE(turn->isAdditive());
    EXPECT_EQ(turn->keyPath(), "transform.rotation.z");

    clock.advance(2.5 / 4);
    EXPECT_NEAR(shownAngle(*spinner), kTurn / 4, 0.05);
    clock.advance(2.5 * 10); // ten more turns: still turning, same phase
    EXPECT_NEAR(shownAngle(*spinner), kTurn / 4, 0.05);

    // Unchanged: nothing is restarted.
    spinner->setAnimating(true);
    EXPECT_EQ(spinner->spinnerImageView()
                  ->layer()
                  ->animationForKey(SpinnerView::kRotationAnimationKey)
                  ->hasStarted(),
              true);
    // A new duration counts from the next start.
    spinner->setDuration(1);
    spinner->setAnimating(false);
    EXPECT_FALSE(spinner->spinnerImageView()->layer()->hasAnimations());
    EXPECT_FALSE(spinner->spinnerImageView()->isHidden()) << "stays visible without hiddenWhenStopped";
    spinner->setAnimating(true);
    clock.advance(0.5);
    EXPECT_NEAR(shownAngle(*spinner), kTurn / 2, 0.05);
}

TEST_F(SpinnerViewTest, HiddenWhenStoppedHidesAsSoonAsItStops) {
    auto spinner = makeSpinner();
    spinner->setHiddenWhenStopped(true);
    EXPECT_TRUE(spinner->spinnerImageView()->isHidden());
    spinner->setAnimating(true);
    EXPECT_FALSE(spinner->spinnerImageView()->isHidden());
    spinner->setAnimating(false);
    EXPECT_TRUE(spinner->spinnerImageView()->isHidden());
}

TEST_F(SpinnerViewTest, TurnsBackToRestWhenStoppedWithAnimation) {
    auto spinner = makeSpinner();
    spinner->setHiddenWhenStopped(true);
    spinner->setAnimating(true);
    clock.advance(2.5 * 0.3);
    spinner->stopAnimationWithAnimationToStart();
    EXPECT_FALSE(spinner->animating());
    EXPECT_TRUE(spinner->isStoppingAnimation());
    EXPECT_FALSE(spinner->spinnerImageView()->isHidden()) << "visible while it turns back";
    EXPECT_GT(shownAngle(*spinner), 0.1) << "from where it was";

    // Layouts while it turns back change nothing.
    const gfx::Rect before = spinner->spinnerImageView()->frame();
    spinner->setImagePadding({4, 4, 0, 0});
    spinner->layoutIfNeeded();
    EXPECT_EQ(spinner->spinnerImageView()->frame(), before);
    EXPECT_FALSE(spinner->spinnerImageView()->isHidden());

    clock.advance(0.3); // the platform's default duration
    EXPECT_FALSE(spinner->isStoppingAnimation());
    EXPECT_FALSE(spinner->spinnerImageView()->layer()->hasAnimations());
    EXPECT_EQ(spinner->spinnerImageView()->transform(), gfx::AffineTransform());
    spinner->setNeedsLayout();
    spinner->layoutIfNeeded();
    EXPECT_EQ(spinner->spinnerImageView()->frame(), gfx::Rect(4, 4, 20, 20)) << "padding, at the view's size";
    EXPECT_TRUE(spinner->spinnerImageView()->isHidden());

    // Only a turning spinner turns back.
    spinner->stopAnimationWithAnimationToStart();
    EXPECT_FALSE(spinner->isStoppingAnimation());
}

TEST_F(SpinnerViewTest, ACallersViewKeepsTurningAfterTheBackground) {
    auto imageView = std::make_shared<ui::ImageView>(testsupport::solidImage({16, 16}, gfx::Color::black()));
    auto spinner = std::make_shared<SpinnerView>(imageView);
    EXPECT_EQ(spinner->frame(), gfx::Rect());
    EXPECT_EQ(imageView->superview(), spinner);
    window_->addSubview(spinner);
    spinner->setAnimating(true);
    spinner->layoutIfNeeded();

    // On the device the layers lose their animations in the background.
    imageView->layer()->removeAllAnimations();
    fnd::NotificationCenter::defaultCenter().post(ui::ApplicationWillEnterForegroundNotification);
    EXPECT_EQ(spinner->spinnerImageView(), imageView) << "the same view, not one made from no image";
    EXPECT_EQ(imageView->superview(), spinner);
    EXPECT_TRUE(imageView->layer()->animationForKey(SpinnerView::kRotationAnimationKey));
}

TEST_F(SpinnerViewTest, CustomProgressDrawsTheDonePartOverTheTrack) {
    auto dot = testsupport::solidImage({10, 10}, gfx::Color::black());
    const struct {
        double width, progress, expected;
    } widths[] = {
        {100, 0.5, 49},   {100, 0, 0},  {100, 0.01, 0}, // floor(0.98) is nothing done
        {100, 0.05, 10},                                // never narrower than the picture
        {100.7, 0.5, 49}, {100, 1, 98},
    };
    for (const auto& w : widths)
        EXPECT_DOUBLE_EQ(CustomProgressView::progressWidth(w.width, w.progress, dot.get()), w.expected)
            << w.width << " " << w.progress;

    auto bar = std::make_shared<CustomProgressView>(gfx::Rect(0, 0, 102, 10));
    bar->setCustomTrackImage(testsupport::solidImage({4, 10}, gfx::Color::rgb8(200, 0, 0)));
    bar->setCustomProgressImage(testsupport::solidImage({4, 10}, gfx::Color::rgb8(0, 200, 0)));
    bar->setProgress(0.5);
    window_->addSubview(bar);
    auto picture = testsupport::picture(*bar);
    const gfx::Pixel red{200, 0, 0, 255}, green{0, 200, 0, 255};
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*picture, 0.25, 5), red))
        << "the first point is track";
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*picture, 25, 5), green));
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*picture, 49.5, 5), green));
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*picture, 52, 5), red));
    bar->setProgress(0.9);
    picture = testsupport::picture(*bar);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*picture, 85, 5), green)) << "redrawn on a change";
}

} // namespace
