#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/ActivityMessageProgressBar.h"

#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/ViewController.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

namespace {

using gfx::Rect;

class ActivityMessageTest : public testsupport::InterfaceTest {
protected:
    ActivityMessageTest() {
        ActivityMessage::resetForTesting();
        window_ = makeWindow();
    }
    ~ActivityMessageTest() override { ActivityMessage::resetForTesting(); }

    static ActivityMessage& message() { return *ActivityMessage::currentMessage(); }
    bool onScreen() const { return message().superview() == window_; }

    std::shared_ptr<ui::Window> window_;
};

TEST_F(ActivityMessageTest, IsInvisibleUntilTheFirstDisplayAndTakesNoTouches) {
    EXPECT_EQ(ActivityMessage::currentMessage(), ActivityMessage::currentMessage());
    EXPECT_FALSE(message().superview());
    EXPECT_EQ(message().alpha(), 0);
    EXPECT_FALSE(message().isUserInteractionEnabled());
    EXPECT_EQ(message().layer()->cornerRadius(), 10);
}

TEST_F(ActivityMessageTest, EachDisplayShowsItsContentInItsShape) {
    struct Case {
        const char* name;
        std::function<void()> display;
        Rect frame;
        bool spinner, icon, bar;
    };
    const Case cases[] = {
        {"activity", [] { message().displayActivity("Importing"); }, Rect(96, 176, 128, 128), true, false,
         false},
        {"progress", [] { message().displayProgress(0.25, "Copying"); }, Rect(60, 203, 200, 75), false, false,
         true},
        {"completed", [] { message().displayCompleted("Done"); }, Rect(96, 176, 128, 128), false, true,
         false},
        {"info", [] { message().displayInfo("Grid", ActivityMessage::IconGrid); }, Rect(96, 176, 128, 128),
         false, true, false},
        {"info without icon", [] { message().displayInfo("Nothing", 10); }, Rect(96, 176, 128, 128), false,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        message().setCenterMessage("42");
        c.display();
        EXPECT_TRUE(onScreen());
        EXPECT_EQ(message().frame(), c.frame);
        EXPECT_FALSE(message().centerMessageLabel()) << "every display clears the centre text";
        EXPECT_EQ(bool(message().spinner()), c.spinner);
        if (c.spinner) {
            EXPECT_TRUE(message().spinner()->isAnimating());
        }
        EXPECT_EQ(bool(message().centerIconView()), c.icon);
        EXPECT_EQ(bool(message().progressView()), c.bar);
        ASSERT_TRUE(message().subMessageLabel());
        EXPECT_EQ(message().subMessageLabel()->superview().get(), &message());
    }
    message().displayInfo("Grid", ActivityMessage::IconGrid);
    EXPECT_EQ(message().centerIconView()->image(),
              ActivityMessage::imageForIconType(ActivityMessage::IconGrid));
    for (int type = 0; type < 10; ++type)
        EXPECT_TRUE(ActivityMessage::imageForIconType(type)) << type;
    EXPECT_FALSE(ActivityMessage::imageForIconType(-1));
    EXPECT_FALSE(ActivityMessage::imageForIconType(10));
}

TEST_F(ActivityMessageTest, ShowsAndHidesOnTheClock) {
    message().displayInfo("Saved", ActivityMessage::IconThumbUp, 1.5);
    EXPECT_EQ(message().alpha(), 1);
    clock.advance(0.15);
    EXPECT_NEAR(message().layer()->presentationLayer()->opacity(), 0.5, 0.35) << "fading in over 0.3 s";
    clock.advance(1.3); // 1.45 s
    EXPECT_EQ(message().alpha(), 1);
    clock.advance(0.1); // 1.55 s: the fade out has begun
    EXPECT_EQ(message().alpha(), 0);
    EXPECT_TRUE(onScreen());
    clock.advance(0.45);
    EXPECT_FALSE(onScreen()) << "removed once faded out";

    // The delays that are not above 0 mean 0.6 s; -1 hides at once and keeps what was shown.
    message().displayInfo("Key", ActivityMessage::IconKey, 0.0);
    clock.advance(0.55);
    EXPECT_EQ(message().alpha(), 1);
    clock.advance(0.1);
    EXPECT_EQ(message().alpha(), 0);
    clock.advance(1);

    message().displayInfo("Key", ActivityMessage::IconKey, 10.0);
    message().displayCompleted("Other", -1);
    EXPECT_EQ(message().alpha(), 0);
    EXPECT_EQ(message().subMessageLabel()->text(), "Key");
    EXPECT_EQ(message().centerIconView()->image(),
              ActivityMessage::imageForIconType(ActivityMessage::IconKey));
    clock.advance(0.5);
    EXPECT_FALSE(onScreen());

    message().displayCompleted("Saved", 0);
    EXPECT_EQ(message().centerIconView()->image(),
              ActivityMessage::imageForIconType(ActivityMessage::IconDone));
    clock.advance(0.55);
    EXPECT_EQ(message().alpha(), 1);
    clock.advance(0.5);
    EXPECT_FALSE(onScreen());
}

TEST_F(ActivityMessageTest, ADisplayCancelsThePendingHideAndADisplayDuringTheFadeBringsItBack) {
    message().displayInfo("First", ActivityMessage::IconDone, 1.5);
    clock.advance(1);
    message().displayActivity("Second");
    clock.advance(10);
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(message().alpha(), 1);

    message().hide();
    clock.advance(0.2);
    message().displayActivity("Third");
    clock.advance(1);
    EXPECT_TRUE(onScreen()) << "the fade's end finds the message shown again";
    EXPECT_EQ(message().alpha(), 1);
}

TEST_F(ActivityMessageTest, ProgressMovesForwardAnimatedAndHidesWhenComplete) {
    message().displayProgress(0.5, "Copying");
    auto bar = message().progressView();
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->progress(), 0.5);
    clock.advance(1);
    message().displayProgress(0.8, "Copying");
    EXPECT_TRUE(bar->fillView()->layer()->hasAnimations()) << "forward: animated";
    clock.advance(1);
    message().displayProgress(0.3, "Copying");
    EXPECT_FALSE(bar->fillView()->layer()->hasAnimations()) << "backward: set at once";
    EXPECT_EQ(message().progressView(), bar) << "the bar is kept while progress shows";

    message().displayProgress(1.0, "Copying");
    clock.advance(0.55);
    EXPECT_EQ(message().alpha(), 1);
    clock.advance(0.1);
    EXPECT_EQ(message().alpha(), 0);
    clock.advance(0.5);
    EXPECT_FALSE(onScreen());

    message().displayProgress(1.0, "Copying", false);
    clock.advance(5);
    EXPECT_TRUE(onScreen());
    message().displayActivity("Next");
    EXPECT_FALSE(message().progressView()) << "other displays take the bar away";
}

TEST_F(ActivityMessageTest, LayoutCentresTheBlockOfIconAndText) {
    message().displayCompleted("Saved");
    const Rect icon = message().centerIconView()->frame();
    const Rect text = message().subMessageLabel()->frame();
    EXPECT_EQ(icon.size, gfx::Size(64, 64));
    EXPECT_DOUBLE_EQ(icon.midX(), 64);
    EXPECT_DOUBLE_EQ(text.midX(), 64);
    EXPECT_DOUBLE_EQ(text.minY(), icon.maxY());
    EXPECT_NEAR(icon.minY(), 128 - text.maxY(), 1e-9) << "as much room above as below";
    EXPECT_LE(text.width(), 0.9 * 128);

    message().displayProgress(0.5, "Copying the files");
    const Rect label = message().subMessageLabel()->frame();
    const Rect bar = message().progressView()->frame();
    EXPECT_DOUBLE_EQ(bar.width(), 0.9 * 200);
    EXPECT_DOUBLE_EQ(bar.minY() - label.maxY(), 10);
    EXPECT_NEAR(label.minY(), 75 - bar.maxY(), 1e-9);
}

TEST_F(ActivityMessageTest, SitsHigherWhenShownWithAKeyboard) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        ui::InterfaceOrientation orientation;
        bool lifted;
    };
    const Case cases[] = {
        {fnd::InterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, true},
        {fnd::InterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, false},
        {fnd::InterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.idiom) * 10 + int(c.orientation));
        testsupport::resetInterface();
        ActivityMessage::resetForTesting();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        window_ = makeWindow();
        ui::Application::sharedApplication().setStatusBarOrientation(c.orientation);

        // Where the message shows: the middle of its frame (the transform moves it, not its centre).
        auto shownAt = [] { return gfx::Point(message().frame().midX(), message().frame().midY()); };
        message().displayActivity("Plain");
        const gfx::Point plain = shownAt();
        message().hide();
        clock.advance(1);

        ui::Keyboard::show();
        message().displayActivity("Typed");
        const gfx::Point shown = shownAt();
        // Up in the interface's orientation: the screen's -y when upright, -x turned right (the
        // interface's top then lies at the screen's left edge).
        const gfx::Point expected = !c.lifted ? plain
                                    : c.orientation == ui::InterfaceOrientation::LandscapeRight
                                        ? gfx::Point(plain.x - 90, plain.y)
                                        : gfx::Point(plain.x, plain.y - 90);
        EXPECT_NEAR(shown.x, expected.x, 1e-6);
        EXPECT_NEAR(shown.y, expected.y, 1e-6);
        ui::Keyboard::hide();
        clock.advance(1);
        message().hide();
        clock.advance(1);
    }

    // A message put up for a keyboard about to come up is placed for it at once.
    testsupport::resetInterface();
    ActivityMessage::resetForTesting();
    window_ = makeWindow();
    message().displayInfo("Type the PIN", ActivityMessage::IconKey, true);
    EXPECT_TRUE(message().shownWithKeyboard());
    EXPECT_DOUBLE_EQ(message().frame().midY(), 240 - 90);
}

TEST_F(ActivityMessageTest, TurnsWithTheStatusBar) {
    // The turn of the interface itself (ui::ViewController::rotationTransform).
    const std::pair<ui::InterfaceOrientation, double> cases[] = {
        {ui::InterfaceOrientation::Portrait, 0},
        {ui::InterfaceOrientation::PortraitUpsideDown, std::numbers::pi},
        {ui::InterfaceOrientation::LandscapeRight, -std::numbers::pi / 2},
        {ui::InterfaceOrientation::LandscapeLeft, std::numbers::pi / 2},
    };
    message().displayActivity("Turning");
    for (auto [orientation, angle] : cases) {
        ui::Application::sharedApplication().setStatusBarOrientation(orientation);
        fnd::NotificationCenter::defaultCenter().post(ui::DeviceOrientationDidChangeNotification);
        EXPECT_TRUE(message().layer()->hasAnimations()) << "turned animated";
        clock.advance(1);
        const auto t = message().transform();
        EXPECT_NEAR(std::atan2(t.b, t.a), angle, 1e-9);
        EXPECT_EQ(message().center(), gfx::Point(160, 240)) << "about the window's middle";
    }
}

TEST_F(ActivityMessageTest, AppearsAtTheInterfacesTurnWithoutSpinning) {
    // Shown sideways, first on its own and then over a message still showing (which is resized to
    // the new content): at every moment of its appearance it reads at the interface's turn.
    ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
    const double angle = -std::numbers::pi / 2;
    const std::function<void()> displays[] = {
        [] { message().displayActivity("Importing"); },
        [] { message().displayProgress(0.5, "Importing"); },
        [] { message().displayCompleted("Imported"); },
    };
    for (std::size_t i = 0; i < std::size(displays); ++i) {
        SCOPED_TRACE(i);
        displays[i]();
        for (int tick = 0; tick <= 10; ++tick) {
            const auto t = message().layer()->presentationLayer()->affineTransform();
            EXPECT_NEAR(std::atan2(t.b, t.a), angle, 1e-6) << "at " << tick * 0.05 << " s";
            clock.advance(0.05);
        }
        EXPECT_NEAR(message().center().x, 160, 0.5) << "about the window's middle";
        EXPECT_NEAR(message().center().y, 240, 0.5) << "about the window's middle";
    }
}

TEST_F(ActivityMessageTest, RenderedOverAScreen) {
    // A screen behind: a dark top half and a light lower half, so the see-through square shows on both.
    auto top = std::make_shared<ui::View>(Rect(0, 0, 320, 240));
    top->setBackgroundColor(gfx::Color::rgb8(15, 18, 21));
    window_->addSubview(top);
    auto lower = std::make_shared<ui::View>(Rect(0, 240, 320, 240));
    lower->setBackgroundColor(gfx::Color::rgb8(243, 245, 247));
    window_->addSubview(lower);

    const auto folder = [] {
        auto f = testsupport::screenshotFolder("theme-samples");
        return f;
    }();
    backend::Headless headless;

    message().displayCompleted("Saved to Family", 5);
    clock.advance(1);
    auto done = headless.screenshot();
    ASSERT_TRUE(done);
    EXPECT_TRUE(headless.writePNG((folder / "activity-message-done.png").string()));
    const Rect f = message().frame();
    // The dark plate stays dark over the light half (white text needs it); the accent disc of the
    // done icon.
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*done, f.minX() + 4, 300), {40, 45, 52, 255}, 6));
    const Rect icon = message().convertRectToView(message().centerIconView()->frame(), nullptr);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*done, icon.midX() - 18, icon.midY()),
                                     {35, 165, 140, 255}, 40))
        << "the accent";
    EXPECT_TRUE(
        testsupport::closeTo(testsupport::pixelAt(*done, f.minX() - 4, 300), {243, 245, 247, 255}, 2));

    message().displayProgress(0.6, "Copying 12 photos");
    clock.advance(1);
    auto progress = headless.screenshot();
    EXPECT_TRUE(headless.writePNG((folder / "activity-message-progress.png").string()));
    const Rect bar = message().convertRectToView(message().progressView()->frame(), nullptr);
    const gfx::Pixel doneP = testsupport::pixelAt(*progress, bar.minX() + 0.3 * bar.width(), bar.midY());
    const gfx::Pixel rest = testsupport::pixelAt(*progress, bar.minX() + 0.9 * bar.width(), bar.midY());
    EXPECT_GT(doneP.g - doneP.r, 80) << "the done part in the accent";
    EXPECT_LT(std::abs(rest.g - rest.r), 10) << "the rest a grey track";

    message().displayActivity("Importing");
    clock.advance(1);
    headless.screenshot();
    EXPECT_TRUE(headless.writePNG((folder / "activity-message-activity.png").string()));
}

} // namespace

namespace {

// A screen that turns every way.
class AnyWayUp : public ui::ViewController {
public:
    unsigned supportedInterfaceOrientations() const override { return 0x1E; }
};

} // namespace

// "Copied" over an interface turned every way, on both devices, as the person holding the device
// sees it: the same upright picture as in portrait, in the middle of the screen.
TEST_F(ActivityMessageTest, ReadsUprightOverATurnedInterface) {
    const std::pair<ui::DeviceOrientation, const char*> turns[] = {
        {ui::DeviceOrientation::Portrait, "portrait"},
        {ui::DeviceOrientation::LandscapeLeft, "landscape-right"},
        {ui::DeviceOrientation::PortraitUpsideDown, "upside-down"},
        {ui::DeviceOrientation::LandscapeRight, "landscape-left"},
    };
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        testsupport::resetInterface();
        ActivityMessage::resetForTesting();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        window_ = makeWindow();
        auto root = std::make_shared<AnyWayUp>();
        window_->setRootViewController(root);
        root->view()->setBackgroundColor(gfx::Color::rgb8(243, 245, 247));
        gfx::Image::Ptr portrait;
        for (const auto& [orientation, name] : turns) {
            SCOPED_TRACE(device + " " + name);
            ui::Device::currentDevice().setOrientation(orientation);
            ui::ViewController::attemptRotationToDeviceOrientation();
            clock.advance(1);
            message().displayCompleted("Copied", 5);
            clock.advance(1);
            backend::Headless headless;
            EXPECT_TRUE(headless.writeUprightPNG(
                (testsupport::screenshotFolder("turned-overlays") / (device + "-copied-" + name + ".png")).string()));
            auto shot = headless.uprightScreenshot();
            ASSERT_TRUE(shot);
            // The message's square, cut from the middle of the upright picture.
            const double side = message().bounds().width();
            const gfx::Size seen = shot->size();
            const Rect square(std::round(seen.width / 2 - side / 2), std::round(seen.height / 2 - side / 2), side, side);
            message().hide();
            clock.advance(1);
            if (!portrait) {
                portrait = shot;
                continue;
            }
            const double s = shot->scale();
            int differing = 0, total = 0;
            for (int y = int(square.minY() * s); y < int(square.maxY() * s); ++y)
                for (int x = int(square.minX() * s); x < int(square.maxX() * s); ++x, ++total) {
                    const auto p = shot->bitmap()->pixel(x, y);
                    const auto q = portrait->bitmap()->pixel(x - int(square.minX() * s) +
                                                                 int(std::round(portrait->size().width / 2 - side / 2) * s),
                                                             y - int(square.minY() * s) +
                                                                 int(std::round(portrait->size().height / 2 - side / 2) * s));
                    if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++differing;
                }
            EXPECT_LT(double(differing) / total, 0.01) << "the message is turned";
        }
    }
}
