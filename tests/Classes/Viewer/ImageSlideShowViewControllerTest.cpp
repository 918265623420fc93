#include "Classes/Viewer/ImageSlideShowViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Viewer/ImageTransitionBurnsView.h"
#include "Classes/Viewer/ImageTransitionFadeView.h"
#include "External/libraries/UIKit/UI Categories/UIApplication+ScreenMirroring.h"
#include "Platform/UIKit/Screen.h"
#include "support/Finger.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include "Classes/support/VaultFixture.h"

#include <gtest/gtest.h>

namespace {

// Five photos large enough to be shown from previews, each its own colour, in a folder of the vault, shown by a slide-show controller.
class ImageSlideShowViewControllerTest : public testsupport::VaultFixture {
protected:
    static constexpr int kCount = 5;

    ImageSlideShowViewControllerTest() {
        testsupport::resetInterface();
        folder = Folder::folderWithPath("Album", library, cache);
        for (int i = 0; i < kCount; ++i) {
            auto image = testsupport::solidImage({1600, 1200}, colour(i));
            EXPECT_TRUE(Picture::fromImage(image, folder, library, cache, "p" + std::to_string(i) + ".jpg"));
        }
        folder = Folder::folderWithPath("Album", library, cache);
        folder->loadAllSubItems();
        for (const auto& item : *folder->pictures())
            std::dynamic_pointer_cast<Picture>(item)->imagePath();
        EXPECT_TRUE(waitForQueueIdle());
        clock = std::make_unique<testsupport::ManualClock>();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        center().addObserver(this, ImageSlideShowSlideshowStatusUpdated, nullptr,
                             [this](const fnd::Notification& n) {
                                 ++statusUpdates;
                                 // What the automatic lock reads of the show.
                                 auto* state = static_cast<const AutoLockManager::SlideShowState*>(n.object);
                                 reportedRunning.push_back(state->slideShowRunning());
                             });
    }
    ~ImageSlideShowViewControllerTest() override {
        center().removeObserver(this);
        controller.reset();
        window.reset();
        ScreenMirroring::resetForTesting();
        clock.reset();
        testsupport::resetInterface();
    }

    static fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }
    static gfx::Color colour(int i) { return gfx::Color(0.2 * i, 1 - 0.2 * i, 0.5); }

    void show(int start, ImageSlideShowViewController::Options options) {
        controller = std::make_shared<ImageSlideShowViewController>();
        controller->setFolder(folder);
        controller->setPicIndex(start);
        controller->setOptions(options);
        window->setRootViewController(controller);
        ASSERT_EQ(controller->numberOfImages(), kCount);
    }

    // The item whose slide is on screen, from the transition's picture.
    int itemOnSlide() const {
        auto t = controller->lastTransition();
        if (!t || !t->toImage()) return -1;
        auto p = testsupport::pixelAt(*t->toImage(), 32, 24);
        return int(std::lround(p.r / 51.0));
    }

    std::unique_ptr<testsupport::ManualClock> clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Folder> folder;
    std::shared_ptr<ImageSlideShowViewController> controller;
    int statusUpdates = 0;
    std::vector<bool> reportedRunning;
};

TEST_F(ImageSlideShowViewControllerTest, FromItemTwoSlidesThreeAndFourThenStopsOnFour) {
    show(2, {false, 0, 7, false});
    controller->actionStartSlideshow();
    EXPECT_TRUE(controller->slideShowRunning());
    EXPECT_EQ(statusUpdates, 1);
    clock->advance(0.1);
    EXPECT_EQ(itemOnSlide(), 3);
    clock->advance(1);
    EXPECT_EQ(controller->title(), "4 of 5") << "titled once the dissolve is over";
    clock->advance(6);
    EXPECT_EQ(itemOnSlide(), 4);
    EXPECT_EQ(controller->slideShowView()->currentIndex(), 2) << "the view stays while slides play";
    clock->advance(7);
    EXPECT_FALSE(controller->slideShowRunning());
    EXPECT_EQ(statusUpdates, 2);
    EXPECT_FALSE(controller->lastTransition());
    EXPECT_EQ(controller->slideShowView()->currentIndex(), 4);
    // The page takes the last slide's picture instead of loading it again.
    ASSERT_TRUE(controller->slideShowView()->getCurrentImage());
    EXPECT_NEAR(testsupport::pixelAt(*controller->slideShowView()->getCurrentImage(), 32, 24).r, 204, 4);
    clock->advance(30);
    EXPECT_EQ(statusUpdates, 2);
    EXPECT_EQ(reportedRunning, (std::vector<bool>{true, false}));
}

TEST_F(ImageSlideShowViewControllerTest, RepeatWrapsAroundAndShuffleDrawsEachPassAfresh) {
    show(2, {false, 0, 7, true});
    controller->actionStartSlideshow();
    clock->advance(0.1);
    std::vector<int> seen{itemOnSlide()};
    for (int i = 0; i < 5; ++i) {
        clock->advance(7);
        seen.push_back(itemOnSlide());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 0, 1, 2, 3}));
    EXPECT_TRUE(controller->slideShowRunning());
    controller->actionStopSlideshow();

    ::srandom(7);
    show(0, {true, 0, 7, true});
    controller->actionStartSlideshow();
    clock->advance(0.1);
    std::vector<std::vector<int>> passes;
    std::vector<int> pass;
    for (int i = 0; i < 3 * kCount; ++i) {
        if (controller->slideShowIndex() == 0 && !pass.empty()) {
            passes.push_back(pass);
            pass.clear();
        }
        pass.push_back(itemOnSlide());
        clock->advance(7);
    }
    ASSERT_GE(passes.size(), 2u);
    for (std::size_t i = 1; i < passes.size(); ++i) {
        auto sorted = passes[i];
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << "every item once per pass";
    }
    EXPECT_NE(passes[1], passes[2]) << "the order is drawn again at the wrap";
}

TEST_F(ImageSlideShowViewControllerTest, StartedOnTheLastItemShowsTheFirstAfterATenthOfASecond) {
    show(4, {false, 0, 7, false});
    controller->actionStartSlideshow();
    clock->advance(0.09);
    EXPECT_FALSE(controller->lastTransition());
    clock->advance(0.02);
    EXPECT_EQ(itemOnSlide(), 0);
}

TEST_F(ImageSlideShowViewControllerTest, RandomTypeDrawsEveryTransitionAndUnknownTypesDissolve) {
    ::srandom(3);
    show(0, {false, 6, 7, true});
    controller->actionStartSlideshow();
    clock->advance(0.1);
    std::set<std::string> kinds;
    for (int i = 0; i < 40; ++i) {
        kinds.insert(std::string(controller->lastTransition()->className()));
        clock->advance(7);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"ImageTransitionBurnsView", "ImageTransitionCurlView",
                                            "ImageTransitionFadeView", "ImageTransitionSlideView",
                                            "ImageTransitionSpinView"}));
    controller->actionStopSlideshow();

    show(0, {false, 9, 7, false});
    controller->actionStartSlideshow();
    clock->advance(0.1);
    EXPECT_EQ(controller->lastTransition()->className(), "ImageTransitionFadeView");
}

TEST_F(ImageSlideShowViewControllerTest, SlidesLastTheDurationAndTwiceWithTheFirstHeldBack) {
    show(0, {false, 0, 7, true});
    controller->actionStartSlideshow();
    clock->advance(0.1);
    auto first = controller->lastTransition();
    clock->advance(6.8);
    EXPECT_EQ(controller->lastTransition(), first);
    clock->advance(0.2);
    EXPECT_NE(controller->lastTransition(), first);
    controller->actionStopSlideshow();

    show(0, {false, 0, 7, true});
    controller->setStartSlideShow(true);
    controller->actionStartSlideshow();
    clock->advance(0.1);
    auto held = std::dynamic_pointer_cast<ImageTransitionFadeView>(controller->lastTransition());
    ASSERT_TRUE(held);
    EXPECT_DOUBLE_EQ(held->delay(), 7);
    EXPECT_FALSE(controller->startSlideShow());
    clock->advance(6.8);
    EXPECT_DOUBLE_EQ(held->fromImageView()->layer()->presentationLayer()->opacity(), 1.0) << "waits 7 s";
    EXPECT_TRUE(controller->isTransitioning());
    clock->advance(1.2);
    EXPECT_FALSE(controller->isTransitioning());
    clock->advance(5.8);
    EXPECT_EQ(controller->lastTransition(), held) << "the timer runs every 14 s";
    clock->advance(0.2);
    EXPECT_NE(controller->lastTransition(), held);
}

TEST_F(ImageSlideShowViewControllerTest, ATouchStopsTheShowOnTheSlideThatWasShowing) {
    show(1, {false, 0, 7, false});
    controller->actionStartSlideshow();
    clock->advance(7.1);
    ASSERT_EQ(itemOnSlide(), 3);
    testsupport::Finger finger(window);
    finger.tap({160, 240});
    EXPECT_FALSE(controller->slideShowRunning());
    EXPECT_EQ(controller->slideShowView()->currentIndex(), 3);
    EXPECT_EQ(statusUpdates, 2);
    // A stop with no show running does nothing.
    controller->actionStopSlideshow();
    EXPECT_EQ(statusUpdates, 2);
}

TEST_F(ImageSlideShowViewControllerTest, AStopBeforeTheFirstSlideLeavesTheViewWhereItWas) {
    show(1, {false, 0, 7, false});
    controller->actionStartSlideshow();
    controller->actionStopSlideshow();
    clock->advance(1);
    EXPECT_FALSE(controller->lastTransition());
    EXPECT_EQ(controller->slideShowView()->currentIndex(), 1);
}

TEST_F(ImageSlideShowViewControllerTest, OnASecondScreenTheDeviceFollowsEachSlide) {
    auto tv = ui::Screen::connectExternalScreen({ui::ScreenMode{{1280, 720}}});
    ScreenMirroring::setupMirroringForScreen(tv);
    show(0, {false, 1, 7, false});
    controller->actionStartSlideshow();
    auto monitor = controller->externalSlideShow();
    ASSERT_TRUE(monitor);
    EXPECT_EQ(ScreenMirroring::viewOnMonitor(), monitor);
    clock->advance(0.1);
    EXPECT_EQ(controller->lastTransition()->superview(), monitor);
    EXPECT_EQ(controller->slideShowView()->currentIndex(), 1);
    clock->advance(7);
    EXPECT_EQ(controller->slideShowView()->currentIndex(), 2);
    EXPECT_EQ(controller->lastTransition()->superview(), monitor);
}

TEST_F(ImageSlideShowViewControllerTest, LatePicturesOfTheDefaultSourceReachTheView) {
    show(1, {});
    auto view = controller->slideShowView();
    testsupport::turnMainLoopUntil(
        [&] { return view->getCurrentImage() && view->iOne()->image() && view->iThree()->image(); });
    EXPECT_NEAR(testsupport::pixelAt(*view->getCurrentImage(), 32, 24).r, 51, 4);
    for (const auto& loader : controller->asyncImages())
        EXPECT_FALSE(loader->image()) << "handed over, not kept";
    EXPECT_EQ(controller->title(), "2 of 5");
    EXPECT_EQ(view->fileBarView()->headerLabel()->text(), "p1");
    EXPECT_EQ(controller->slideShowHiResImagePathForIndex(1), libraryPath("Album/p1.jpg"));
    EXPECT_FALSE(controller->slideShowHiResImagePathForIndex(5));
    EXPECT_FALSE(controller->slideShowTVImageForIndex(-1));
}

} // namespace
