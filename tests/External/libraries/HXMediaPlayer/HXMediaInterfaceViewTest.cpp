#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"

#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/Screen.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class Owner : public HXMediaInterfaceViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<double> positions;
    std::int32_t repeat = 0;
    bool shuffle = false;
    void movieViewPlay() override { calls.push_back("play"); }
    void movieViewBack() override { calls.push_back("back"); }
    void movieViewForward() override { calls.push_back("forward"); }
    void movieViewAspect() override { calls.push_back("aspect"); }
    void movieViewStop() override { calls.push_back("stop"); }
    void movieViewChangedPosition(double s) override { positions.push_back(s); }
    std::int32_t movieViewRepeatMode() override { return repeat; }
    void movieViewSetRepeatMode(std::int32_t m) override { repeat = m; }
    bool movieViewShuffle() override { return shuffle; }
    void movieViewSetShuffleOn(bool on) override { shuffle = on; }
    int count(const std::string& c) const { return int(std::count(calls.begin(), calls.end(), c)); }
};

class HXMediaInterfaceViewTest : public testsupport::InterfaceTest {
protected:
    HXMediaInterfaceViewTest() { HXThemeBundle::resetForTesting(); }
    ~HXMediaInterfaceViewTest() override { av::AudioSession::resetForTesting(); }

    std::shared_ptr<HXMediaInterfaceView> show(gfx::Rect frame, std::int32_t mask = -1) {
        window = makeWindow();
        auto v = HXMediaInterfaceView::create(frame);
        if (mask >= 0) v->setTransportButtonMask(mask);
        v->setDelegate(owner);
        window->addSubview(v);
        v->layoutIfNeeded();
        return v;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(HXMediaInterfaceViewTest, TheMaskChoosesTheTransportButtons) {
    struct Case {
        std::int32_t mask;
        std::vector<std::string> entries; // "-" is a placeholder
    };
    auto v = HXMediaInterfaceView::create({{0, 0}, {320, 480}});
    auto name = [&](const ui::View::Ptr& e) -> std::string {
        if (e == v->timeJumpButton()) return "jump";
        if (e == v->back30SecButton()) return "back30";
        if (e == v->prevButton()) return "prev";
        if (e == v->playButton()) return "play";
        if (e == v->nextButton()) return "next";
        if (e == v->fullscreenButton()) return "full";
        if (e == v->orientationLockButton()) return "lock";
        return "-";
    };
    const Case cases[] = {
        {0, {"-", "-"}},
        {1 | 64, {"jump", "-"}},
        {64, {"back30", "-"}},
        {47, {"jump", "prev", "play", "next", "lock"}},
        {31, {"jump", "prev", "play", "next", "full"}},
        {16 | 32 | 4, {"-", "play", "full"}},
    };
    window = makeWindow();
    for (const auto& c : cases) {
        v->setTransportButtonMask(c.mask);
        window->addSubview(v); // the buttons are built as the view enters a superview
        std::vector<std::string> got;
        for (const auto& e : v->buttons()) got.push_back(name(e));
        EXPECT_EQ(got, c.entries) << c.mask;
        for (const auto& e : v->buttons()) EXPECT_EQ(e->superview(), v->transportBackground());
        v->removeFromSuperview();
    }
    // The default mask follows the device: the phone locks orientation, the tablet goes full screen.
    EXPECT_EQ(HXMediaInterfaceView::create({})->transportButtonMask(), 47);
    auto config = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad);
    fnd::Device::configure(config);
    EXPECT_EQ(HXMediaInterfaceView::create({})->transportButtonMask(), 31);
}

TEST_F(HXMediaInterfaceViewTest, LayoutOnBothFramesAndOrientations) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        gfx::Size size;
        int landscapeOffset;
        double transportTop; // -1: 0.1 of the height below
        double transportWidth;
    };
    const double U = 60; // the transport picture's height
    const Case cases[] = {
        {fnd::InterfaceIdiom::Phone, {320, 480}, 7, 480 - U - 3, 313},
        {fnd::InterfaceIdiom::Phone, {480, 320}, 7, 320 - U - 10 + 7, 313},
        {fnd::InterfaceIdiom::Pad, {768, 1004}, 0, -1, 313},
        {fnd::InterfaceIdiom::Pad, {1024, 748}, 0, -1, 313},
    };
    for (const auto& c : cases) {
        auto config = fnd::DeviceConfiguration::forIdiom(c.idiom);
        fnd::Device::configure(config);
        ui::Screen::resetForTesting();
        auto v = show({{0, 0}, c.size});
        v->setTransportYOffsetLandscape(c.landscapeOffset);
        v->setNeedsLayout();
        v->layoutIfNeeded();
        SCOPED_TRACE(std::to_string(int(c.size.width)) + "x" + std::to_string(int(c.size.height)));
        ASSERT_EQ(v->buttons().size(), 5u);
        const gfx::Rect t = v->transportBackground()->frame();
        // Integral frames are rounded outward: the 313 × U bar at a half point takes 314 × U.
        const double x = (c.size.width - c.transportWidth) / 2;
        const double y = c.transportTop >= 0 ? c.transportTop : c.size.height - U - 0.1 * c.size.height;
        EXPECT_EQ(t.origin.x, std::floor(x));
        EXPECT_EQ(t.maxX(), std::ceil(x + c.transportWidth));
        EXPECT_EQ(t.origin.y, std::floor(y));
        EXPECT_EQ(t.maxY(), std::ceil(y + U));
        for (std::size_t k = 0; k < v->buttons().size(); ++k)
            EXPECT_EQ(v->buttons()[k]->frame().origin.x, 20 + 57.0 * double(k)) << k;
        // The header strip sits below the top bar; the repeat and shuffle buttons at its ends.
        const gfx::Rect strip = v->labelBackground()->frame();
        EXPECT_EQ(strip.origin.y, v->topBar()->frame().maxY());
        EXPECT_EQ(v->repeatButton()->frame().origin.x, 10);
        EXPECT_EQ(v->shuffleButton()->frame().maxX(), c.size.width - 10);
        // The time labels flank the slider on its line (system 6.1: no lift).
        const gfx::Rect s = v->positionSlider()->frame();
        EXPECT_EQ(s.origin.y, 15);
        EXPECT_EQ(v->timeLabel()->frame().maxX(), s.origin.x);
        EXPECT_EQ(v->durationLabel()->frame().origin.x, s.maxX());
        EXPECT_EQ(v->timeLabel()->frame().origin.y, 15);
        // The spinner in the bottom right corner.
        const gfx::Rect spin = v->bufferView()->frame();
        EXPECT_NEAR(spin.maxX(), c.size.width - 14, 0.01);
        EXPECT_NEAR(spin.maxY(), c.size.height - 20, 0.01);
        v->removeFromSuperview();
    }
}

TEST_F(HXMediaInterfaceViewTest, SliderPositionFullScreenAndHiddenBars) {
    auto v = show({{0, 0}, {320, 480}});
    v->setPositionSliderYPosition(4);
    v->setNeedsLayout();
    v->layoutIfNeeded();
    EXPECT_EQ(v->positionSlider()->frame().origin.y, 4);
    EXPECT_EQ(v->timeLabel()->frame().origin.y, 4);
    // Full screen without the top bar: the strip starts right under the status bar.
    v->setIsFullScreen(true);
    v->showNavigationBar(false, false);
    v->layoutIfNeeded();
    EXPECT_EQ(v->labelBackground()->frame().origin.y, 20);
    // A frame with no height leaves the slider where it was; a value that is no number too.
    const gfx::Rect before = v->positionSlider()->frame();
    v->positionSlider()->setFrame({{1, 1}, {100, 0}});
    EXPECT_EQ(v->positionSlider()->frame(), before);
    v->positionSlider()->setValue(0.25);
    v->positionSlider()->setValue(std::nan(""));
    EXPECT_EQ(v->positionSlider()->value(), 0.25);
}

TEST_F(HXMediaInterfaceViewTest, TimeJumpsAndTheRemainingTime) {
    auto v = show({{0, 0}, {320, 480}});
    v->setDuration(100);
    v->setCurrentTime(90);
    EXPECT_DOUBLE_EQ(v->positionSlider()->value(), 0.9);
    v->actionForward30Sec();
    v->actionBack1Min();
    v->actionBack30Sec();
    v->setCurrentTime(10);
    v->actionBack30Sec();
    EXPECT_EQ(owner->positions, (std::vector<double>{100, 30, 60, 0}));

    v->setDuration(65.2f);
    v->setCurrentTime(10.7);
    EXPECT_EQ(v->timeLabel()->text(), "00:10");
    EXPECT_EQ(v->durationLabel()->text(), "00:55");
    // Past the end shows the end.
    v->setCurrentTime(80);
    EXPECT_EQ(v->timeLabel()->text(), "01:05");
    EXPECT_EQ(v->durationLabel()->text(), "00:00");
}

TEST_F(HXMediaInterfaceViewTest, ControlsHideFiveSecondsAfterTheLastTouch) {
    auto v = show({{0, 0}, {320, 480}});
    int willHide = 0, willShow = 0;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, HXMediaPlayerInterfaceViewWillHideControls, v.get(),
                       [&](const fnd::Notification&) { ++willHide; });
    center.addObserver(this, HXMediaPlayerInterfaceViewWillShowControls, v.get(),
                       [&](const fnd::Notification&) { ++willShow; });
    v->setControlsHidden(false, false); // already shown: only the timer
    EXPECT_EQ(willShow, 0);
    clock.advance(4.9);
    EXPECT_FALSE(v->controlsHidden());
    // A touch on a control restarts the five seconds.
    testsupport::Finger finger(window);
    const gfx::Point play = v->playButton()->convertPointToView({20, 20}, nullptr);
    finger.down(play);
    finger.up();
    EXPECT_EQ(owner->count("play"), 1);
    clock.advance(4.9);
    EXPECT_FALSE(v->controlsHidden());
    clock.advance(0.2);
    EXPECT_TRUE(v->controlsHidden());
    EXPECT_EQ(willHide, 1);
    EXPECT_DOUBLE_EQ(v->controlsView()->alpha(), 0);
    center.removeObserver(this);
}

TEST_F(HXMediaInterfaceViewTest, TapsToggleDoubleTapsSwitchTheAspectOnce) {
    auto v = show({{0, 0}, {320, 480}});
    auto aspect = HXMediaAlternatingControl::withItems({std::string("Fit"), std::string("Fill")});
    v->setAspectButton(aspect);
    testsupport::Finger finger(window);
    // A tap on the transport bar while the controls show keeps them.
    const gfx::Point bar = v->transportBackground()->convertPointToView({3, 30}, nullptr);
    finger.down(bar);
    finger.up();
    clock.advance(0.5);
    EXPECT_FALSE(v->controlsHidden());
    // A tap on the picture hides them after 0.2 s.
    finger.down({160, 240});
    finger.up();
    clock.advance(0.3);
    EXPECT_TRUE(v->controlsHidden());
    // A double tap: no toggle, one aspect switch.
    finger.down({160, 240}, 1);
    finger.up();
    clock.advance(0.05);
    finger.down({160, 240}, 2);
    finger.up();
    clock.advance(0.5);
    EXPECT_TRUE(v->controlsHidden());
    EXPECT_EQ(owner->count("aspect"), 1);
    EXPECT_EQ(aspect->selectedIndex(), 1);
}

TEST_F(HXMediaInterfaceViewTest, RepeatShuffleAndRemoteCommands) {
    auto v = show({{0, 0}, {320, 480}});
    for (int expected : {1, 2, 0}) {
        v->actionRepeat();
        EXPECT_EQ(owner->repeat, expected);
        EXPECT_EQ(v->repeatButton()->isSelected(), expected != 0);
    }
    v->actionShuffle();
    EXPECT_TRUE(owner->shuffle);
    EXPECT_TRUE(v->shuffleButton()->isSelected());

    v->enablePositionSlider();
    EXPECT_TRUE(v->isFirstResponder());
    EXPECT_TRUE(ui::Application::sharedApplication().isReceivingRemoteControlEvents());
    for (int subtype : {103, 104, 105, 101}) {
        ui::Event e(ui::Event::Type::RemoteControl, subtype, 0);
        ui::Application::sharedApplication().sendEvent(e);
    }
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"play", "forward", "back"}));
    v->disablePositionSlider();
    EXPECT_FALSE(ui::Application::sharedApplication().isReceivingRemoteControlEvents());
}

TEST_F(HXMediaInterfaceViewTest, Widgets) {
    // The alternating control: each press steps on and says so once.
    auto control = HXMediaAlternatingControl::withItems({std::string("Fit"), std::string("Fill")});
    window = makeWindow();
    window->addSubview(control);
    int changes = 0;
    control->addTarget(fnd::TargetAction(control, "changed",
                                         std::function<void(HXMediaAlternatingControl&, fnd::Object*)>(
                                             [&](HXMediaAlternatingControl&, fnd::Object*) { ++changes; })),
                       ui::ControlEventValueChanged);
    control->controlPressed();
    EXPECT_EQ(control->selectedIndex(), 1);
    control->controlPressed();
    EXPECT_EQ(control->selectedIndex(), 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(control->titleLabel()->text(), "Fit");

    // The spinner: starting twice adds one rotation.
    HXMediaBufferView spinner;
    EXPECT_TRUE(spinner.isHidden());
    spinner.setAnimating(true);
    spinner.setAnimating(true);
    EXPECT_EQ(spinner.layer()->animationKeys().size(), 1u);
    EXPECT_FALSE(spinner.isHidden());
    spinner.setAnimating(false);
    EXPECT_TRUE(spinner.layer()->animationKeys().empty());
    EXPECT_TRUE(spinner.isHidden());

    // The volume slider shows only while the session reports a route.
    auto& session = av::AudioSession::sharedInstance();
    session.initialize(fnd::RunLoop::main(), nullptr);
    auto volume = std::make_shared<HXMediaVolumeSlider>(gfx::Rect{{0, 0}, {200, 23}});
    session.simulateRouteChange("");
    clock.advance(0.01);
    EXPECT_TRUE(volume->isHidden());
    session.simulateRouteChange("Speaker");
    clock.advance(0.01);
    EXPECT_FALSE(volume->isHidden());

    // The container lets touches through where it has nothing.
    auto container = std::make_shared<ControlsContainerView>(gfx::Rect{{0, 0}, {100, 100}});
    auto child = std::make_shared<ui::View>(gfx::Rect{{10, 10}, {20, 20}});
    container->addSubview(child);
    EXPECT_EQ(container->hitTest({15, 15}, nullptr), child);
    EXPECT_EQ(container->hitTest({60, 60}, nullptr), nullptr);
}

} // namespace
