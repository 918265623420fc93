#include "Classes/Viewer/ImageSlideShow.h"

#include "Platform/UIKit/Application.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::solidImage;

// The slide show's controller: every page has a picture unless told otherwise.
class RecordingController : public ImageSlideShowController {
public:
    int numberOfImages() override { return count; }
    gfx::Image::Ptr slideShowImageForIndex(int index) override {
        asked.push_back(index);
        if (late.count(index)) return nullptr;
        return solidImage({64, 48}, gfx::Color(0.1 * (index % 10), 0.5, 0.5));
    }
    void slideShowFocusedPicture(int index) override { focused.push_back(index); }
    void slideShowTouched(const ui::TouchSet&, const ui::Event*) override { ++touched; }
    void slideShowSingleTap() override { ++singleTaps; }
    void slideShowDoubleTap() override { ++doubleTaps; }
    void viewLayoutSubviews() override { ++layouts; }
    std::optional<std::string> slideShowHiResImagePathForIndex(int) override { return std::nullopt; }

    int count = 10;
    std::set<int> late;
    std::vector<int> asked;
    std::vector<int> focused;
    int touched = 0, singleTaps = 0, doubleTaps = 0, layouts = 0;
};

class FileBarRecorder : public ImageSlideShowFileBarViewDelegate {
public:
    void slideShowFileBarUpdatedPlaylistStates(ImageSlideShowFileBarView&) override { ++updates; }
    int updates = 0;
};

class ImageSlideShowTest : public testsupport::InterfaceTest {
protected:
    ImageSlideShowTest() {
        window = makeWindow();
        controller = std::make_shared<RecordingController>();
        show = ImageSlideShow::make(window->bounds());
        window->addSubview(show);
        show->setController(controller);
    }

    void load(int start) {
        show->setStartIndex(start);
        show->reloadData();
        controller->asked.clear();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RecordingController> controller;
    std::shared_ptr<ImageSlideShow> show;
};

TEST_F(ImageSlideShowTest, PagesAreTwentyPointsApartAndReloadAsksCurrentPreviousNext) {
    show->setStartIndex(3);
    show->reloadData();
    EXPECT_EQ(controller->asked, (std::vector<int>{3, 2, 4}));
    EXPECT_EQ(show->currentIndex(), 3);
    EXPECT_EQ(show->scrollView()->frame(), ui::Rect(0, 0, 340, 480));
    EXPECT_EQ(show->scrollView()->contentSize(), (ui::Size{3400, 480}));
    EXPECT_EQ(show->scrollView()->contentOffset(), (ui::Point{1020, 0}));
    EXPECT_EQ(show->currentImageView()->frame(), ui::Rect(1020, 0, 320, 480));
    EXPECT_EQ(show->iOne()->frame(), ui::Rect(680, 0, 320, 480));
    EXPECT_EQ(show->iThree()->frame(), ui::Rect(1360, 0, 320, 480));
    EXPECT_FALSE(show->iTwo()->isHidden());
}

TEST_F(ImageSlideShowTest, HalfADragAndBackAsksNothingAndCompletingItAsksOnlyTheNextPage) {
    load(3);
    testsupport::Finger finger(window);
    finger.down({300, 240});
    for (double x = 280; x >= 130; x -= 30)
        finger.move({x, 240});
    for (double x = 160; x <= 300; x += 30)
        finger.move({x, 240});
    finger.up();
    clock.advance(2);
    EXPECT_EQ(show->currentIndex(), 3);
    EXPECT_TRUE(controller->asked.empty());

    finger.down({300, 240});
    for (double x = 270; x >= 30; x -= 30)
        finger.move({x, 240});
    finger.up();
    clock.advance(2);
    EXPECT_EQ(show->currentIndex(), 4);
    EXPECT_EQ(show->scrollView()->contentOffset(), (ui::Point{1360, 0}));
    EXPECT_EQ(controller->asked, std::vector<int>{5});
    EXPECT_EQ(controller->focused.back(), 4);
}

TEST_F(ImageSlideShowTest, JumpReloadsAllThreeAndFocusIsClamped) {
    load(0);
    show->scrollToImage(7, false);
    EXPECT_EQ(show->currentIndex(), 7);
    EXPECT_EQ(controller->asked, (std::vector<int>{7, 6, 8}));

    struct Case {
        int asked, focus;
    };
    for (auto c : {Case{-5, 0}, Case{42, 9}, Case{5, 5}}) {
        show->changeFocusedImageIdx(c.asked);
        EXPECT_EQ(show->currentIndex(), c.focus) << c.asked;
    }
    // Nothing to show: focus -1, every slot empty and hidden, no picture asked.
    controller->count = 0;
    controller->asked.clear();
    show->reloadData();
    EXPECT_EQ(show->currentIndex(), -1);
    EXPECT_TRUE(controller->asked.empty());
    EXPECT_TRUE(show->iOne()->isHidden() && show->iTwo()->isHidden() && show->iThree()->isHidden());
}

TEST_F(ImageSlideShowTest, OnePageMoveHandsTheSlotsOn) {
    load(4);
    auto current = show->getCurrentImage();
    auto next = show->iThree()->image();
    show->nextImage(false);
    EXPECT_EQ(show->iOne()->image(), current);
    EXPECT_EQ(show->getCurrentImage(), next);
    EXPECT_EQ(controller->asked, std::vector<int>{6});
    controller->asked.clear();
    show->previousImage(false);
    EXPECT_EQ(controller->asked, std::vector<int>{3});
    EXPECT_EQ(show->iThree()->image(), next);
}

TEST_F(ImageSlideShowTest, LatePicturesFillTheirSlotAndSpinnersMarkEmptyPages) {
    controller->late = {5, 6};
    load(5);
    EXPECT_TRUE(show->iTwo()->isHidden());
    EXPECT_FALSE(show->waitingIndicator(1)->isHidden());
    EXPECT_FALSE(show->waitingIndicator(2)->isHidden());
    EXPECT_TRUE(show->waitingIndicator(0)->isHidden());
    EXPECT_EQ(show->waitingIndicator(1)->center(), (ui::Point{340 * 5 + 160, 240}));

    EXPECT_TRUE(show->setImage(solidImage({8, 8}, gfx::Color(1, 0, 0)), 5));
    EXPECT_FALSE(show->iTwo()->isHidden());
    EXPECT_TRUE(show->waitingIndicator(1)->isHidden());
    EXPECT_FALSE(show->waitingIndicator(2)->isHidden());
    EXPECT_FALSE(show->setImage(solidImage({8, 8}, gfx::Color(1, 0, 0)), 8));
}

TEST_F(ImageSlideShowTest, TapsReachTheControllerByTheirTiming) {
    load(2);
    testsupport::Finger finger(window);
    finger.tap({160, 240});
    clock.advance(0.24);
    EXPECT_EQ(controller->singleTaps, 0);
    clock.advance(0.02);
    EXPECT_EQ(controller->singleTaps, 1);
    EXPECT_GE(controller->touched, 1);

    // A double tap cancels the pending single tap.
    finger.tap({160, 240});
    clock.advance(0.1);
    finger.down({160, 240}, 2);
    finger.up();
    clock.advance(1);
    EXPECT_EQ(controller->singleTaps, 1);
    EXPECT_EQ(controller->doubleTaps, 1);

    // Moving 20 points, or holding 0.5 s, is no tap.
    finger.down({100, 100});
    finger.move({100, 120});
    finger.up();
    clock.advance(1);
    finger.down({100, 100});
    clock.advance(0.5);
    finger.up();
    clock.advance(1);
    EXPECT_EQ(controller->singleTaps, 1);
}

TEST_F(ImageSlideShowTest, ZoomedPageStopsPagingUntilBackAtOne) {
    load(2);
    auto page = show->currentImageView();
    page->setZoomScale(2, false);
    EXPECT_FALSE(show->scrollView()->isPagingEnabled());
    EXPECT_TRUE(show->isZooming());
    testsupport::Finger finger(window);
    finger.down({300, 240});
    for (double x = 270; x >= 30; x -= 30)
        finger.move({x, 240});
    finger.up();
    clock.advance(2);
    EXPECT_EQ(show->currentIndex(), 2);
    EXPECT_EQ(show->scrollView()->contentOffset(), (ui::Point{680, 0}));
    page->setZoomScale(1, false);
    EXPECT_TRUE(show->scrollView()->isPagingEnabled());
    EXPECT_FALSE(show->isZooming());
}

TEST_F(ImageSlideShowTest, RepeatButtonCyclesOffOneAllOff) {
    auto bar = show->fileBarView();
    auto recorder = std::make_shared<FileBarRecorder>();
    bar->setDelegate(recorder);
    struct Step {
        bool repeat, repeatOne;
        const char* selectedImage;
    };
    const Step steps[] = {{true, true, "slideshow-playlist-repeat-one"},
                          {true, false, "slideshow-playlist-repeat-on"},
                          {false, false, "slideshow-playlist-repeat"}};
    for (const auto& step : steps) {
        bar->actionRepeat();
        EXPECT_EQ(bar->repeat(), step.repeat);
        EXPECT_EQ(bar->repeatOne(), step.repeatOne);
        EXPECT_EQ(bar->repeatButton()->isSelected(), step.repeat);
        EXPECT_EQ(bar->repeatButton()->imageForState(ui::ControlStateSelected), gfx::Image::named(step.selectedImage));
    }
    bar->actionShuffle();
    EXPECT_TRUE(bar->shuffleButton()->isSelected());
    EXPECT_EQ(recorder->updates, 4);
}

TEST_F(ImageSlideShowTest, FileBarSitsBelowTheBarsAndLowerDuringACall) {
    auto& app = ui::Application::sharedApplication();
    struct Case {
        double statusHeight;
        bool hidden;
        double y;
    };
    for (auto c : {Case{20, false, 64}, Case{40, false, 84}, Case{40, true, 64}}) {
        app.setStatusBarHeight(c.statusHeight);
        app.setStatusBarHidden(c.hidden);
        show->setNeedsLayout();
        show->layoutIfNeeded();
        EXPECT_EQ(show->fileBarView()->frame(), ui::Rect(0, c.y, 320, 36)) << c.statusHeight << " " << c.hidden;
    }
    EXPECT_GE(controller->layouts, 3);
}

TEST_F(ImageSlideShowTest, ResizingKeepsTheFocusedPage) {
    load(4);
    show->setFrame(ui::Rect(0, 0, 480, 320));
    EXPECT_EQ(show->currentIndex(), 4);
    EXPECT_EQ(show->scrollView()->frame(), ui::Rect(0, 0, 500, 320));
    EXPECT_EQ(show->scrollView()->contentOffset(), (ui::Point{2000, 0}));
    EXPECT_EQ(show->currentImageView()->frame(), ui::Rect(2000, 0, 480, 320));
}

} // namespace
