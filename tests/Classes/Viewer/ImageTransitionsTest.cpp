#include "Classes/Viewer/ImageTransitionBurnsView.h"
#include "Classes/Viewer/ImageTransitionCurlView.h"
#include "Classes/Viewer/ImageTransitionFadeView.h"
#include "Classes/Viewer/ImageTransitionSlideView.h"
#include "Classes/Viewer/ImageTransitionSpinView.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::solidImage;

class FinishRecorder : public ImageTransitionViewDelegate {
public:
    void transitionFinished() override { ++finished; }
    int finished = 0;
};

class ImageTransitionsTest : public testsupport::InterfaceTest {
protected:
    ImageTransitionsTest() {
        window = makeWindow();
        host = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
        window->addSubview(host);
        recorder = std::make_shared<FinishRecorder>();
    }

    template <class T> std::shared_ptr<T> make() {
        auto t = std::make_shared<T>(host->bounds());
        t->setDelegate(recorder);
        t->setFromImage(solidImage({32, 48}, gfx::Color(1, 0, 0)));
        t->setToImage(solidImage({32, 48}, gfx::Color(0, 0, 1)));
        host->addSubview(t);
        return t;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<FinishRecorder> recorder;
};

TEST_F(ImageTransitionsTest, PanLastsTheSlidePlusOneAndAtLeastSix) {
    for (auto [duration, length] : {std::pair{3, 6.0}, {10, 11.0}, {5, 6.0}}) {
        auto pan = make<ImageTransitionBurnsView>();
        pan->setDuration(duration);
        pan->setDelay(5);
        ::srandom(1);
        pan->startTransition();
        EXPECT_DOUBLE_EQ(pan->panLength(), length) << duration;
        auto moving = pan->moveView()->layer();
        auto start = moving->presentationLayer()->affineTransform();
        clock.advance(0.5);
        EXPECT_NE(moving->presentationLayer()->affineTransform(), start) << "the pan ignores the delay";
        clock.advance(length - 0.6);
        EXPECT_NE(moving->presentationLayer()->affineTransform(), moving->affineTransform());
        clock.advance(0.2);
        EXPECT_EQ(moving->presentationLayer()->affineTransform(), moving->affineTransform());
        EXPECT_EQ(recorder->finished, 0) << "a pan never finishes by itself";
        pan->endTransition();
        EXPECT_EQ(pan->superview(), host);
        clock.advance(0.6);
        EXPECT_FALSE(pan->superview());
    }
}

TEST_F(ImageTransitionsTest, WipeLaidOutAgainKeepsItsFinalFrames) {
    for (int mode : {0, 1}) {
        auto wipe = make<ImageTransitionSlideView>();
        wipe->setSlideMode(mode);
        wipe->startTransition();
        EXPECT_TRUE(wipe->isTransitioning());
        clock.advance(1.1);
        EXPECT_FALSE(wipe->isTransitioning());
        wipe->setFrame(ui::Rect(0, 0, 320, 480));
        wipe->setNeedsLayout();
        wipe->layoutIfNeeded();
        EXPECT_EQ(wipe->toImageView()->frame(), ui::Rect(0, 0, 320, 480));
        EXPECT_EQ(wipe->fromImageView()->frame(), mode == 0 ? ui::Rect(-330, 0, 320, 480) : ui::Rect(0, 490, 320, 480));
        wipe->removeFromSuperview();
    }
    EXPECT_EQ(recorder->finished, 2);
}

TEST_F(ImageTransitionsTest, DelayHoldsEveryTransitionButThePan) {
    struct Case {
        std::shared_ptr<ImageTransitionView> view;
        double length;
    };
    std::vector<Case> cases = {{make<ImageTransitionFadeView>(), 1.0},
                               {make<ImageTransitionSlideView>(), 1.0},
                               {make<ImageTransitionSpinView>(), 1.0},
                               {make<ImageTransitionCurlView>(), 1.5}};
    for (auto& c : cases) {
        recorder->finished = 0;
        c.view->setDelay(5);
        c.view->startTransition();
        clock.advance(5 + c.length - 0.05);
        EXPECT_EQ(recorder->finished, 0) << c.view->className();
        clock.advance(0.1);
        EXPECT_EQ(recorder->finished, 1) << c.view->className();
        c.view->endTransition();
        EXPECT_FALSE(c.view->superview());
    }
}

TEST_F(ImageTransitionsTest, EachTransitionEndsOnTheArrivingPicture) {
    std::vector<std::shared_ptr<ImageTransitionView>> views = {
        make<ImageTransitionFadeView>(), make<ImageTransitionSlideView>(), make<ImageTransitionSpinView>(),
        make<ImageTransitionCurlView>()};
    for (auto& view : views) {
        for (auto& other : views)
            other->setHidden(other != view);
        view->startTransition();
        clock.advance(2);
        auto shot = testsupport::picture(*host);
        EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*shot, 160, 240), gfx::Pixel{0, 0, 255, 255}))
            << view->className();
    }
}

} // namespace

namespace {

TEST_F(ImageTransitionsTest, CurlLiftsTheOldPageFromTheBottomCornerWithAPaleBack) {
    auto curl = make<ImageTransitionCurlView>();
    curl->startTransition();
    clock.advance(ImageTransitionCurlView::kCurlDuration / 2);
    auto shot = testsupport::picture(*host);
    auto at = [&](double x, double y) { return testsupport::pixelAt(*shot, x, y); };
    // The far corner still lies flat; the lifting corner has uncovered the new picture.
    EXPECT_TRUE(testsupport::closeTo(at(10, 10), gfx::Pixel{255, 0, 0, 255})) << int(at(10, 10).b);
    EXPECT_TRUE(testsupport::closeTo(at(310, 470), gfx::Pixel{0, 0, 255, 255}, 30)) << int(at(310, 470).r);
    // Over the flat page lies the page's back: paper, neither picture.
    gfx::Pixel back = at(219, 145);
    EXPECT_GT(back.g, 90);
    EXPECT_GT(back.b, 90);
    EXPECT_GT(back.r, back.b);
    // The fold's shadow darkens the uncovered picture just behind the crease.
    EXPECT_LT(at(244, 226).b, at(305, 432).b);
    clock.advance(ImageTransitionCurlView::kCurlDuration);
    EXPECT_TRUE(testsupport::closeTo(testsupport::pixelAt(*testsupport::picture(*host), 10, 10), gfx::Pixel{0, 0, 255, 255}));
}

} // namespace
