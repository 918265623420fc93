// The thumbnail zoom: which way it flies, where it starts in a turned interface, what flies back,
// and that it lets go of everything once hidden.
#include "Classes/Browsing/ThumbnailModalTransitionViewController.h"
#include "support/UIKitFixture.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/ImageView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// A screen that opens out of a thumbnail: its target is a picture in its middle.
class ZoomTarget : public ui::ViewController, public ThumbnailModalTransitionViewControllerTarget {
public:
    ui::View::Ptr picture;
    int asked = 0, shown = 0;
    void loadView() override {
        ui::ViewController::loadView();
        picture = std::make_shared<ui::View>(gfx::Rect{60, 140, 200, 120});
        picture->setBackgroundColor(gfx::Color::rgb(0, 0, 1));
        view()->addSubview(picture);
    }
    ui::View::Ptr targetViewForThumbnailModalTransitionViewController(ThumbnailModalTransitionViewController&) override {
        ++asked;
        return picture;
    }
    void thumbnailModalTransitionViewControllerDidShow(ThumbnailModalTransitionViewController&) override { ++shown; }
};

class ThumbnailTransitionTest : public testsupport::InterfaceTest {
protected:
    ThumbnailTransitionTest() {
        window = makeWindow();
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        thumbnail = std::make_shared<ui::View>(gfx::Rect{40, 80, 100, 60});
        thumbnail->setBackgroundColor(gfx::Color::rgb(1, 0, 0));
        root->view()->addSubview(thumbnail);
        target = std::make_shared<ZoomTarget>();
        step(0);
    }
    ~ThumbnailTransitionTest() override {
        root->dismissViewControllerAnimated(false);
        window->setHidden(true);
    }
    void step(double seconds) {
        fnd::RunLoop::main().runPending();
        clock.advance(seconds);
        fnd::RunLoop::main().runPending();
    }
    gfx::Rect pictureInWindow() const {
        return target->picture->superview()->convertRectToView(target->picture->frame(), window.get());
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    ui::View::Ptr thumbnail;
    std::shared_ptr<ZoomTarget> target;
};

TEST_F(ThumbnailTransitionTest, EveryStyleButOneFliesStraightIn) {
    struct Case {
        std::int32_t style;
        bool central;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{-1, false}, Case{1, true}}) {
        SCOPED_TRACE(c.style);
        target = std::make_shared<ZoomTarget>();
        const auto windowsBefore = ui::Application::sharedApplication().windows().size();
        auto transition = std::make_shared<ThumbnailModalTransitionViewController>(target, thumbnail);
        transition->setAnimationStyle(c.style);
        EXPECT_EQ(transition->thumbnailView()->frame(), root->view()->convertRectToView(thumbnail->frame(), window.get()));
        transition->showAnimated(true);
        const auto& flying = transition->thumbnailView();
        {
            auto windows = ui::Application::sharedApplication().windows();
            ASSERT_EQ(windows.size(), windowsBefore + 1);
            EXPECT_EQ(windows.back(), transition->transitionWindow());
        }
        EXPECT_EQ(transition->transitionWindow()->windowLevel(), ui::WindowLevelStatusBar);
        EXPECT_EQ(flying->superview(), transition->transitionWindow());
        EXPECT_EQ(bool(root->presentedViewController()), !c.central);
        std::weak_ptr<ThumbnailModalTransitionViewController> weak = transition;
        transition.reset(); // it keeps itself while it runs
        step(0.45);
        ASSERT_FALSE(weak.expired());
        if (c.central) {
            EXPECT_EQ(flying->center(), gfx::Point(160, 240)); // the window's centre first
            step(0.1);
            EXPECT_TRUE(root->presentedViewController());
            step(0.35); // the presentation ends
            step(0.55); // then the zoom into place
        }
        EXPECT_EQ(target->shown, 1);
        EXPECT_EQ(flying->frame(), pictureInWindow());
        EXPECT_DOUBLE_EQ(flying->alpha(), 0);
        EXPECT_TRUE(weak.lock()->transitionWindow()->isHidden());
        EXPECT_DOUBLE_EQ(target->picture->alpha(), 1);

        bool completed = false;
        weak.lock()->hideAnimated(true, [&] { completed = true; });
        step(0.5);
        EXPECT_TRUE(completed);
        EXPECT_TRUE(weak.expired());
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_EQ(ui::Application::sharedApplication().windows().size(), windowsBefore);
    }
}

TEST_F(ThumbnailTransitionTest, ATurnedInterfaceTurnsTheFlyingPicture) {
    struct Case {
        ui::InterfaceOrientation orientation;
        double angle;
        bool swapped;
    };
    const double pi = std::numbers::pi;
    // A thumbnail in a plain view over the whole window: its frame is the window's.
    auto plain = std::make_shared<ui::View>(window->bounds());
    window->addSubview(plain);
    thumbnail->removeFromSuperview();
    plain->addSubview(thumbnail);
    for (const Case c : {Case{ui::InterfaceOrientation::LandscapeLeft, -pi / 2, true},
                         Case{ui::InterfaceOrientation::LandscapeRight, pi / 2, true},
                         Case{ui::InterfaceOrientation::PortraitUpsideDown, pi, false},
                         Case{ui::InterfaceOrientation::Portrait, 0, false}}) {
        ui::Application::sharedApplication().setStatusBarOrientation(c.orientation);
        auto transition = std::make_shared<ThumbnailModalTransitionViewController>(target, thumbnail);
        transition->setAnimationStyle(0);
        transition->showAnimated(true);
        const auto& flying = transition->thumbnailView();
        // It starts turned, covering the thumbnail (m = (60 − 100) / 2 = −20 for a 100 × 60 one).
        const auto expected = gfx::AffineTransform::makeRotation(c.angle);
        EXPECT_NEAR(flying->transform().a, expected.a, 1e-9);
        EXPECT_NEAR(flying->transform().b, expected.b, 1e-9);
        const gfx::Rect start = transition->originalFrame();
        EXPECT_NEAR(start.x(), 40, 1e-6);
        EXPECT_NEAR(start.y(), 80, 1e-6);
        EXPECT_NEAR(start.width(), 100, 1e-6);
        EXPECT_NEAR(start.height(), 60, 1e-6);
        step(0.5);
        transition->hideAnimated(true, {});
        step(0.5);
        // Back where it started, still turned: a 60-wide, 100-high picture centred on the thumbnail.
        EXPECT_NEAR(flying->bounds().width(), c.swapped ? 60 : 100, 1e-6);
        EXPECT_NEAR(flying->bounds().height(), c.swapped ? 100 : 60, 1e-6);
        EXPECT_NEAR(flying->center().x, 90, 1e-6);
        EXPECT_NEAR(flying->center().y, 110, 1e-6);
        EXPECT_NEAR(flying->frame().width(), 100, 1e-6);
        target = std::make_shared<ZoomTarget>();
    }
}

TEST_F(ThumbnailTransitionTest, WhatFliesBackIsTheTargetAsItIsNow) {
    auto transition = std::make_shared<ThumbnailModalTransitionViewController>(target, thumbnail);
    transition->setAnimationStyle(0);
    // The folder screen hides the thumbnail while the screen is up.
    thumbnail->setAlpha(0);
    transition->showAnimated(true);
    step(0.5);
    target->picture->setBackgroundColor(gfx::Color::rgb(0, 1, 0));
    thumbnail->setAlpha(1);
    int completions = 0;
    double thumbnailAlphaAtCompletion = -1;
    transition->hideAnimated(true, [&] {
        ++completions;
        thumbnailAlphaAtCompletion = thumbnail->alpha();
    });
    transition->hideAnimated(true, [&] { ++completions; }); // a second hide is refused
    const auto& flying = transition->thumbnailView();
    EXPECT_DOUBLE_EQ(thumbnail->alpha(), 0);
    EXPECT_FALSE(transition->transitionWindow()->isHidden());
    EXPECT_DOUBLE_EQ(flying->alpha(), 1);
    const auto picture = flying->image();
    ASSERT_TRUE(picture);
    const auto bitmap = picture->bitmap();
    ASSERT_TRUE(bitmap);
    const auto pixel = bitmap->pixel(bitmap->width() / 2, bitmap->height() / 2);
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.r, 0);
    step(0.4);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(thumbnailAlphaAtCompletion, 1);
    EXPECT_EQ(flying->superview(), nullptr);
    EXPECT_FALSE(transition->transitionWindow());
}

} // namespace
