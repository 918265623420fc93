#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/ProgressView.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/Slider.h"
#include "Platform/UIKit/Switch.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class Counter : public fnd::Object {
public:
    int changes = 0;
    void changed() { ++changes; }
};

using SimpleControlsTest = testsupport::InterfaceTest;

} // namespace

TEST_F(SimpleControlsTest, SwitchFlipsOnATapAndTellsOnlyThen) {
    auto window = makeWindow();
    auto s = std::make_shared<Switch>(Rect(10, 10, 500, 500));
    EXPECT_EQ(s->frame().size, Switch::kSize);
    window->addSubview(s);
    auto counter = std::make_shared<Counter>();
    s->addTarget(counter, "changed", &Counter::changed, ControlEventValueChanged);
    s->setOn(true);
    EXPECT_EQ(counter->changes, 0) << "a program's change sends nothing";
    testsupport::Finger(window).tap({20, 20});
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(counter->changes, 1);
    clock.advance(1);
    s->layoutIfNeeded();
    EXPECT_EQ(s->knob()->frame().x(), 0) << "the knob at the off end";
    s->setOn(true, true);
    clock.advance(1);
    EXPECT_EQ(s->knob()->frame().maxX(), Switch::kSize.width);
    EXPECT_EQ(Application::sharedApplication().ignoringInteractionEventsCount(), 0);
}

TEST_F(SimpleControlsTest, SliderFollowsTheThumbAndTellsAsAsked) {
    auto window = makeWindow();
    auto slider = std::make_shared<Slider>(Rect(0, 100, 223, 23));
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    EXPECT_EQ(slider->value(), 10) << "clamped into the range";
    window->addSubview(slider);
    auto counter = std::make_shared<Counter>();
    slider->addTarget(counter, "changed", &Counter::changed, ControlEventValueChanged);
    slider->layoutIfNeeded();
    Rect thumb = slider->thumbView()->frame();
    EXPECT_EQ(thumb, Rect(0, 0, 23, 23));

    testsupport::Finger finger(window);
    finger.down({thumb.midX(), 100 + thumb.midY()});
    finger.move({thumb.midX() + 100, 111});
    EXPECT_DOUBLE_EQ(slider->value(), 15) << "half of the thumb's travel of 200";
    EXPECT_EQ(counter->changes, 1);
    finger.move({1000, 111});
    EXPECT_EQ(slider->value(), 20);
    finger.up();
    EXPECT_EQ(counter->changes, 2);

    slider->setContinuous(false);
    slider->layoutIfNeeded();
    thumb = slider->thumbView()->frame();
    finger.down({thumb.midX(), 111});
    finger.move({thumb.midX() - 50, 111});
    finger.move({thumb.midX() - 100, 111});
    EXPECT_EQ(counter->changes, 2);
    finger.up();
    EXPECT_EQ(counter->changes, 3) << "once, on lifting";
    EXPECT_DOUBLE_EQ(slider->value(), 15);

    // Only the thumb takes a drag: a touch on the track far from it moves nothing.
    finger.down({220, 111});
    finger.move({200, 111});
    finger.up();
    EXPECT_DOUBLE_EQ(slider->value(), 15);

    // Track and thumb images per state.
    auto thumbImage = testsupport::solidImage({30, 30}, gfx::Color(1, 0, 0));
    auto pressed = testsupport::solidImage({30, 30}, gfx::Color(0, 1, 0));
    slider->setThumbImage(thumbImage, ControlStateNormal);
    slider->setThumbImage(pressed, ControlStateHighlighted);
    EXPECT_EQ(slider->currentThumbImage(), thumbImage);
    slider->setHighlighted(true);
    EXPECT_EQ(slider->currentThumbImage(), pressed);
    EXPECT_EQ(slider->thumbImageForState(ControlStateDisabled), thumbImage);
}

TEST_F(SimpleControlsTest, SegmentedControlSelectsOnTouchDown) {
    auto window = makeWindow();
    auto seg = std::make_shared<SegmentedControl>(std::vector<SegmentedControl::Item>{"One", "Two", "Three"});
    seg->setFrame(Rect(0, 0, 300, 44));
    window->addSubview(seg);
    auto counter = std::make_shared<Counter>();
    seg->addTarget(counter, "changed", &Counter::changed, ControlEventValueChanged);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControlNoSegment);
    EXPECT_EQ(seg->segmentRects()[1], Rect(100, 0, 100, 44));

    testsupport::Finger finger(window);
    finger.down({150, 20});
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    EXPECT_EQ(counter->changes, 1);
    finger.up();
    finger.tap({150, 20});
    EXPECT_EQ(counter->changes, 1) << "the selected segment again changes nothing";

    seg->setSelectedSegmentIndex(2);
    EXPECT_EQ(counter->changes, 1) << "a program's choice sends nothing";
    seg->setEnabled(false, 0);
    finger.tap({10, 20});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2) << "a disabled segment cannot be chosen";

    seg->setWidth(40, 0);
    EXPECT_EQ(seg->segmentRects()[1], Rect(40, 0, 130, 44));
    seg->insertSegmentWithTitle("Zero", 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 3) << "the selection moves with its segment";
    seg->removeSegmentAtIndex(3);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControlNoSegment);

    seg->setMomentary(true);
    finger.down({299, 20});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    finger.up();
    EXPECT_EQ(counter->changes, 2);

    seg->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    seg->sizeToFit();
    EXPECT_EQ(seg->frame().height(), 30);
}

TEST_F(SimpleControlsTest, ActivityIndicatorHidesWhenStoppedAndSpinsOnTheClock) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->frame().size, (Size{37, 37}));
    EXPECT_TRUE(spinner->isHidden()) << "stopped and hiding";
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    clock.advance(ActivityIndicatorView::kTurnDuration / 4);
    auto shown = spinner->layer()->presentationLayer();
    EXPECT_NEAR(shown->affineTransform().b, 1, 1e-6) << "a quarter turn";
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    spinner->setCenter({100, 100});
    spinner->setActivityIndicatorViewStyle(ActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(spinner->frame(), Rect(90, 90, 20, 20));
}

TEST_F(SimpleControlsTest, ProgressViewFillsItsShareAndAnimatesThere) {
    auto progress = std::make_shared<ProgressView>(ProgressViewStyle::Bar);
    progress->setFrame(Rect(0, 0, 200, 11));
    progress->setProgress(1.5);
    EXPECT_EQ(progress->progress(), 1);
    progress->setProgress(0.25);
    progress->layoutIfNeeded();
    EXPECT_EQ(progress->fillView()->frame().width(), 50);
    progress->setTrackTintColor(gfx::Color(0, 0, 1));
    progress->setProgressTintColor(gfx::Color(1, 0, 0));
    auto shot = testsupport::picture(*progress);
    EXPECT_EQ(testsupport::pixelAt(*shot, 25, 5), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(testsupport::pixelAt(*shot, 150, 5), (gfx::Pixel{0, 0, 255, 255}));

    progress->setProgress(0.75, true);
    clock.advance(ProgressView::kAnimationDuration / 2);
    double shownWidth = progress->fillView()->layer()->presentationLayer()->bounds().width();
    EXPECT_GT(shownWidth, 50);
    EXPECT_LT(shownWidth, 150);
    clock.advance(ProgressView::kAnimationDuration);
    EXPECT_EQ(progress->fillView()->layer()->presentationLayer()->bounds().width(), 150);
}
