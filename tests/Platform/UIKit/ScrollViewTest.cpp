#include "Platform/UIKit/ScrollView.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/PanGestureRecognizer.h"
#include "Platform/Foundation/RunLoop.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ui;

namespace {

using ScrollStrings = std::vector<std::string>;

// Notes what the scroll view tells it; "did scroll" once for a run of them.
class ScrollRecorder : public ScrollViewDelegate {
public:
    ScrollStrings calls;
    View::Ptr zoomView;
    std::optional<Point> rewriteTarget;
    Point lastVelocity;
    std::vector<double> scales;

    void scrollViewDidScroll(ScrollView&) override { note("did scroll"); }
    void scrollViewWillBeginDragging(ScrollView& s) override {
        note("will begin dragging");
        EXPECT_TRUE(s.isDragging());
    }
    void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& target) override {
        note("will end dragging");
        lastVelocity = velocity;
        if (rewriteTarget) target = *rewriteTarget;
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        note(decelerate ? "did end dragging, decelerate" : "did end dragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView& s) override {
        note("will begin decelerating");
        EXPECT_TRUE(s.isDecelerating());
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        note("did end decelerating");
        EXPECT_FALSE(s.isDecelerating());
    }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("did end scrolling animation"); }
    View::Ptr viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ScrollView& s) override {
        note("did zoom");
        scales.push_back(s.zoomScale());
    }
    void scrollViewDidEndZooming(ScrollView&, const View::Ptr& view, double scale) override {
        note("did end zooming");
        EXPECT_EQ(view, zoomView);
        scales.push_back(scale);
    }

private:
    void note(const std::string& s) {
        if (s == "did scroll" && !calls.empty() && calls.back() == s) return;
        calls.push_back(s);
    }
};

class ScrollViewTest : public testsupport::InterfaceTest {
protected:
    ScrollViewTest() {
        window = makeWindow();
        scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();
    backend::Headless headless;
};

bool near(Point a, Point b, double eps = 1e-6) {
    return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps;
}

} // namespace

TEST_F(ScrollViewTest, DragScrollsThenDeceleratesWithTheDelegateInOrder) {
    // 200 points up in 0.2 s: the content follows the finger, then carries on at 1000 points per
    // second and comes to rest about half a second of travel further.
    headless.touchesDown({{160, 400}});
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    for (int i = 1; i <= 10; ++i) {
        clock.advance(0.02);
        headless.touchesMove({{160, 400 - 20.0 * i}});
    }
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 200);
    headless.touchesUp();
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_NEAR(recorder->lastVelocity.y, 1.0, 1e-9) << "points per millisecond";
    clock.advance(5);
    EXPECT_FALSE(scroll->isDecelerating());
    double travel = -1 / (1000 * std::log(ScrollViewDecelerationRateNormal));
    EXPECT_NEAR(scroll->contentOffset().y, 200 + 1000 * travel, 1e-6);
    EXPECT_EQ(recorder->calls, (ScrollStrings{"will begin dragging", "did scroll", "will end dragging",
                                        "did end dragging, decelerate", "will begin decelerating",
                                        "did scroll", "did end decelerating"}));

    // Held still before lifting: no deceleration. A finger on decelerating content stops it.
    recorder->calls.clear();
    headless.drag({160, 400}, {160, 300}, 5, 0.1);
    clock.advance(0.5);
    headless.touchesDown({{160, 300}});
    clock.advance(0.3);
    headless.touchesUp();
    EXPECT_FALSE(scroll->isDecelerating());
    double stopped = scroll->contentOffset().y;
    clock.advance(2);
    EXPECT_EQ(scroll->contentOffset().y, stopped);
}

TEST_F(ScrollViewTest, EdgesBounceBackOrHold) {
    for (bool bounces : {true, false}) {
        SCOPED_TRACE(bounces ? "bounces" : "holds");
        scroll->setBounces(bounces);
        scroll->setContentOffset({0, 0});
        recorder->calls.clear();
        headless.touchesDown({{160, 100}});
        headless.touchesMove({{160, 200}});
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, bounces ? -50 : 0) << "pulled 100 past the top";
        clock.advance(0.5);
        headless.touchesUp();
        clock.advance(2);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
        if (bounces)
            EXPECT_EQ(recorder->calls.back(), "did end decelerating");
        else
            EXPECT_EQ(recorder->calls.back(), "did end dragging");
    }

    // The inset widens the range: the content rests 60 below the top and 40 past the end.
    scroll->setContentInset({60, 0, 40, 0});
    EXPECT_TRUE(near(scroll->minimumContentOffset(), {0, -60}));
    EXPECT_TRUE(near(scroll->maximumContentOffset(), {0, 2000 + 40 - 480}));
}

TEST_F(ScrollViewTest, PagingSettlesOnWholePages) {
    scroll->setContentSize({320 * 3, 480});
    scroll->setPagingEnabled(true);
    struct Case {
        const char* name;
        double from, by, duration, rest;
        double page;
    };
    std::vector<Case> cases = {
        {"slow, less than half", 0, -100, 0.5, 0.3, 0},
        {"slow, more than half", 0, -200, 0.5, 0.3, 1},
        {"flick", 0, -60, 0.05, 0, 1},
        {"flick back", 320, 60, 0.05, 0, 0},
        {"flick past the last page", 640, -60, 0.05, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset({c.from, 0});
        recorder->calls.clear();
        headless.touchesDown({{200, 200}});
        for (int i = 1; i <= 5; ++i) {
            clock.advance(c.duration / 5);
            headless.touchesMove({{200 + c.by * i / 5, 200}});
        }
        clock.advance(c.rest);
        headless.touchesUp();
        clock.advance(2);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, c.page * 320);
        EXPECT_EQ(recorder->calls.back(), "did end decelerating");
    }

    // The delegate may move the target.
    scroll->setContentOffset({0, 0});
    recorder->rewriteTarget = Point{640, 0};
    headless.drag({200, 200}, {150, 200}, 5, 0.5);
    clock.advance(2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 640);
}

TEST_F(ScrollViewTest, DirectionalLockAndDragsAcrossTheOnlyDirection) {
    scroll->setContentSize({1000, 2000});
    scroll->setDirectionalLockEnabled(true);
    headless.drag({200, 300}, {150, 290}, 10, 0.5);
    clock.advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0) << "locked to the horizontal";
    EXPECT_GT(scroll->contentOffset().x, 40);

    // Content that only scrolls vertically lets a sideways drag go.
    scroll->setContentSize({320, 2000});
    scroll->setContentOffset({0, 0});
    recorder->calls.clear();
    headless.drag({200, 300}, {100, 300}, 10, 0.5);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(scroll->panGestureRecognizer()->state(), GestureRecognizer::State::Possible);

    scroll->setScrollEnabled(false);
    headless.drag({200, 300}, {200, 100}, 10, 0.5);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ScrollViewTest, AnimatedOffsetsAndVisibleRectangles) {
    scroll->setContentOffset({0, 500}, true);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    clock.advance(0.15);
    double halfway = scroll->contentOffset().y;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 500);
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 500);
    EXPECT_EQ(recorder->calls, (ScrollStrings{"did scroll", "did end scrolling animation"}));

    struct Case {
        Rect rect;
        double offset;
    };
    for (auto c : {Case{{0, 600, 10, 10}, 500}, Case{{0, 1000, 10, 100}, 620}, Case{{0, 100, 10, 10}, 100},
                   Case{{0, 1900, 10, 500}, 1520}}) {
        scroll->scrollRectToVisible(c.rect, false);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.offset) << c.rect.y();
    }
}

TEST_F(ScrollViewTest, PinchZoomsAboutTheFingersAndBouncesBackToTheLimits) {
    auto picture = std::make_shared<View>(Rect(0, 0, 320, 480));
    scroll->addSubview(picture);
    scroll->setContentSize({320, 480});
    recorder->zoomView = picture;
    scroll->setMaximumZoomScale(3);

    // Twice as large about the middle of the view: that point stays under the fingers.
    headless.pinch({160, 240}, 100, 200, 10, 0.2);
    EXPECT_FALSE(scroll->isZooming());
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_TRUE(near(scroll->contentOffset(), {160, 240}));
    EXPECT_EQ(scroll->contentSize(), (Size{640, 960}));
    EXPECT_EQ(picture->frame(), Rect(0, 0, 640, 960));
    EXPECT_EQ(recorder->calls.back(), "did end zooming");
    EXPECT_EQ(recorder->scales.back(), 2);

    // Past the maximum, the zoom springs back once the fingers lift.
    recorder->calls.clear();
    headless.pinch({160, 240}, 100, 300, 10, 0.2);
    EXPECT_GT(scroll->zoomScale(), 3);
    EXPECT_TRUE(scroll->isZoomBouncing());
    clock.advance(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
    EXPECT_FALSE(scroll->isZoomBouncing());
    EXPECT_EQ(recorder->calls.back(), "did end zooming");
    EXPECT_EQ(recorder->scales.back(), 3);
    EXPECT_TRUE(near(scroll->contentOffset(), {160 * 3 - 160, 240 * 3 - 240}));

    // Without a view for zooming, a pinch does nothing.
    recorder->zoomView = nullptr;
    recorder->calls.clear();
    headless.pinch({160, 240}, 200, 100, 10, 0.2);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ScrollViewTest, ZoomScaleAndZoomToRect) {
    auto picture = std::make_shared<View>(Rect(0, 0, 320, 480));
    scroll->addSubview(picture);
    recorder->zoomView = picture;
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(4);

    scroll->setZoomScale(10);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4) << "clamped";
    scroll->setZoomScale(1);

    // A 80 × 120 rectangle fills the 320 × 480 view at scale 4.
    recorder->calls.clear();
    scroll->zoomToRect(Rect(100, 200, 80, 120), true);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
    EXPECT_TRUE(near(scroll->contentOffset(), {400, 800}));
    EXPECT_EQ(recorder->calls.back(), "did end zooming");
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "did end zooming"), 1);
}

TEST_F(ScrollViewTest, MainLoopTimersKeepFiringWhileAFingerDragsTheContent) {
    // A screen's repeating check (every 0.25 s) must run during a drag and the deceleration that
    // follows it, not only once the content is at rest.
    std::vector<std::pair<bool, bool>> fired; // (dragging, decelerating) at each firing
    auto timer = fnd::Timer::scheduled(0.25, true, [&](fnd::Timer&) {
        fired.emplace_back(scroll->isDragging(), scroll->isDecelerating());
    });
    headless.touchesDown({{160, 400}});
    for (int i = 1; i <= 50; ++i) { // one second of dragging, 6 points every 20 ms
        clock.advance(0.02);
        headless.touchesMove({{160, 400 - 6.0 * i}});
    }
    const auto duringDrag = std::count(fired.begin(), fired.end(), std::pair{true, false});
    EXPECT_EQ(duringDrag, 4) << "every 0.25 s of the one-second drag";
    EXPECT_TRUE(scroll->isDragging());
    headless.touchesUp();
    ASSERT_TRUE(scroll->isDecelerating());
    clock.advance(0.5);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), std::pair{false, true}), 2);
    timer->invalidate();
}
