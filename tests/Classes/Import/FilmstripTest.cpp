// The filmstrip scrubber: cells and their times, jumping and precise dragging, slowed dragging above
// the strip, the one-second hold into fine scrubbing and back, and a strip whose length is unknown.
#include "Classes/Import/HXVideoFramePickerView.h"
#include "ImportFixture.h"
#include "support/Finger.h"

#include <thread>

namespace {

// The strip's owner as the frame picker is, minus the video: it records what the strip asks and
// reports, and answers each cell request with pictures made on a thread of its own.
struct StripOwner : HXVideoFramePickerViewDelegate {
    std::vector<std::vector<float>> requests;
    std::vector<CellHandler> handlers;
    std::vector<double> selected;
    void imagesForframePicker(HXVideoFramePickerView&, const std::vector<float>& times, CellHandler handler) override {
        requests.push_back(times);
        handlers.push_back(std::move(handler));
    }
    void framePicker(HXVideoFramePickerView&, double time) override { selected.push_back(time); }
};

class FilmstripTest : public importtest::ImportTest {
protected:
    std::shared_ptr<HXVideoFramePickerView> makeStrip(double duration, double width = 300) {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->setBackgroundColor(gfx::Color::black());
        window->makeKeyAndVisible();
        auto strip = std::make_shared<HXVideoFramePickerView>();
        strip->setFrameWidth(16);
        strip->setDelegate(owner);
        strip->setDuration(duration);
        window->addSubview(strip);
        strip->setFrame({10, 200, width, 43});
        settle(0);
        return strip;
    }
    // A point of the content view (the cells' window) in the window's space.
    gfx::Point atContent(const HXVideoFramePickerView& strip, double x, double y = 14) const {
        return strip.contentView()->convertPointToView({x, y}, window.get());
    }
    double sliderX(const HXVideoFramePickerView& strip) const {
        return strip.convertPointToView(strip.sliderView()->center(), window.get()).x;
    }

    std::shared_ptr<StripOwner> owner = std::make_shared<StripOwner>();
};

TEST_F(FilmstripTest, CellsCoverTheStripAndAskForTheirTimes) {
    auto strip = makeStrip(100);
    EXPECT_DOUBLE_EQ(strip->currentTime(), 2.0);
    ASSERT_EQ(strip->frameViews().size(), 19u); // 300 / 16 = 18.75, rounded up
    EXPECT_EQ(strip->contentView()->frame(), gfx::Rect(17, 6, 266, 28));
    ASSERT_EQ(owner->requests.size(), 1u);
    const auto& times = owner->requests[0];
    ASSERT_EQ(times.size(), 19u);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 100.0 * 16 * i / 266, 1e-3) << i;
    // Cells from x 272 on are out of sight and still get times, past the end.
    EXPECT_GT(times[17], 100.f);
    EXPECT_EQ(strip->frameViews()[17]->frame().x(), 272);
    // The initial slider stands at 2 s: 2/100 of the cells' window.
    EXPECT_NEAR(strip->sliderView()->center().x, 17 + 0.02 * 266, 1e-9);
    EXPECT_EQ(strip->timeBubble()->text(), "00:02");

    // Pictures come from another thread and land on the main thread, on the cell of their index;
    // an index beyond the cells is dropped.
    auto picture = gfxtest::storedQuadrants(8, 8);
    std::thread worker([&] {
        owner->handlers[0](3, gfx::Image::make(picture));
        owner->handlers[0](40, gfx::Image::make(picture));
    });
    worker.join();
    EXPECT_FALSE(strip->frameViews()[3]->image());
    settle(0);
    EXPECT_TRUE(strip->frameViews()[3]->image());

    // The same width does not rebuild; a new one does.
    strip->setFrame({10, 200, 300, 43});
    EXPECT_EQ(owner->requests.size(), 1u);
    strip->setFrame({10, 200, 200, 43});
    EXPECT_EQ(owner->requests.size(), 2u);
    EXPECT_EQ(strip->frameViews().size(), 13u);
}

TEST_F(FilmstripTest, TouchesJumpDragAndSlowDownAboveTheStrip) {
    auto strip = makeStrip(600);
    testsupport::Finger finger(window);
    // A touch on the strip jumps there.
    finger.down(atContent(*strip, 133));
    ASSERT_EQ(owner->selected.size(), 1u);
    EXPECT_NEAR(owner->selected[0], 300, 1e-3);
    EXPECT_EQ(strip->timeBubble()->text(), "05:00");
    // Dragged above the strip, the slider follows by the ratio of 10 points to the height.
    struct Case {
        double above, fingerX, expectedX;
    };
    for (const Case& c : {Case{20, 173, 153}, Case{40, 173, 143}}) {
        finger.move(atContent(*strip, c.fingerX, -c.above));
        EXPECT_NEAR(owner->selected.back(), 600 * c.expectedX / 266, 1e-2) << c.above;
    }
    finger.up();
    settle(0.3);
    EXPECT_DOUBLE_EQ(strip->timeBubble()->alpha(), 0);

    // Touches beside the strip's window change nothing.
    const auto reported = owner->selected.size();
    finger.tap(atContent(*strip, -3));
    finger.tap(atContent(*strip, 270));
    EXPECT_EQ(owner->selected.size(), reported);

    // 8 points left of the slider is the slider: it follows the finger without a jump; 10 points
    // left is the strip: the slider jumps.
    const double left = sliderX(*strip) - strip->sliderView()->bounds().width() / 2;
    const double before = strip->currentTime();
    finger.down({left - 8, 220});
    EXPECT_EQ(owner->selected.size(), reported);
    finger.move({left - 8 + 26.6, 220});
    EXPECT_NEAR(strip->currentTime(), before + 60, 1e-2);
    finger.up();
    const double moved = strip->currentTime();
    const double left2 = sliderX(*strip) - strip->sliderView()->bounds().width() / 2;
    finger.down({left2 - 10, 220});
    EXPECT_EQ(owner->selected.size(), reported + 2);
    EXPECT_NEAR(strip->currentTime(), moved - 600 * (10 + strip->sliderView()->bounds().width() / 2) / 266, 1e-2);
    finger.up();
}

TEST_F(FilmstripTest, AFingerHeldStillSwitchesToAFineWindowAndBack) {
    auto strip = makeStrip(600);
    const gfx::Rect original = strip->frame();
    testsupport::Finger finger(window);
    finger.down(atContent(*strip, 66.5)); // 150 s
    const double fingerX = atContent(*strip, 66.5).x;
    settle(0.6);
    finger.move(atContent(*strip, 66.5)); // a move restarts the second
    settle(0.6);
    EXPECT_FALSE(strip->zoomedScrubbing());
    settle(0.5);
    ASSERT_TRUE(strip->zoomedScrubbing());
    EXPECT_NEAR(strip->zoomedScrubbingStartTime(), 120, 1e-9);
    EXPECT_NEAR(strip->zoomedXAdjust(), 13.75, 1e-6);
    settle(0.5); // cells out, the strip widens, cells in
    EXPECT_EQ(strip->frame(), gfx::Rect(original.x() - 27, original.y(), original.width() + 55, original.height()));
    EXPECT_DOUBLE_EQ(strip->contentView()->alpha(), 1);
    ASSERT_EQ(owner->requests.size(), 2u);
    const double c = original.width() + 55 - 34;
    EXPECT_NEAR(owner->requests[1][0], 120 + 120 * (0 - 13.75) / c, 1e-3);
    EXPECT_NEAR(owner->requests[1][5], 120 + 120 * (80 - 13.75) / c, 1e-3);
    // The slider stays under the finger.
    EXPECT_NEAR(sliderX(*strip), fingerX, 1.0);
    // Within the window a move of the whole content width spans 120 s, not the duration.
    finger.move({fingerX + c / 12, 220});
    EXPECT_NEAR(owner->selected.back(), 160, 0.5);

    finger.up();
    settle(0.5);
    EXPECT_FALSE(strip->zoomedScrubbing());
    EXPECT_EQ(strip->frame(), original);
    ASSERT_GE(owner->requests.size(), 3u);
    EXPECT_NEAR(owner->requests.back()[1], 600.0 * 16 / 266, 1e-3);
    EXPECT_DOUBLE_EQ(strip->contentView()->alpha(), 1);
}

TEST_F(FilmstripTest, AnUnknownLengthKeepsTheSliderAtTheStart) {
    for (double duration : {0.0, -5.0}) {
        SCOPED_TRACE(duration);
        owner = std::make_shared<StripOwner>();
        auto strip = makeStrip(duration);
        EXPECT_EQ(strip->frameViews().size(), 19u);
        EXPECT_TRUE(owner->requests.empty());
        EXPECT_DOUBLE_EQ(strip->sliderView()->center().x, 17);
        testsupport::Finger finger(window);
        finger.down(atContent(*strip, 100));
        finger.move(atContent(*strip, 120));
        settle(1.5);
        EXPECT_FALSE(strip->zoomedScrubbing());
        finger.up();
        settle(0.5);
        EXPECT_TRUE(owner->selected.empty());
        EXPECT_TRUE(std::isfinite(strip->sliderView()->center().x));
        EXPECT_DOUBLE_EQ(strip->sliderView()->center().x, 17);
        window->setHidden(true);
    }
}

} // namespace
