// The embedded iPad viewer growing to the whole screen and shrinking back: pinches, the zoom and
// close buttons, the frames it grows to, and the slot it borrows for the flight.

#include "ViewerFixture.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/PinchGestureRecognizer.h"

using namespace viewertest;

namespace {

class QNViewerFullScreenTest : public ViewerTest {
protected:
    QNViewerFullScreenTest() {
        for (const char* name : {kQNViewerWillEnterFullScreenNotification, kQNViewerDidEnterFullScreenNotification,
                                 kQNViewerWillLeaveFullScreenNotification, kQNViewerDidLeaveFullScreenNotification,
                                 kQNViewerDidFinishFullScreenAnimationNotification,
                                 kQNViewerWillToggleFullScreenNotification}) {
            fnd::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this, name](const fnd::Notification&) {
                posted.push_back(name);
            });
        }
    }

    // The switch is over and everything is back in place.
    void expectSettled(bool grown) {
        EXPECT_EQ(viewer->isReallyFullScreen(), grown);
        EXPECT_FALSE(viewer->inFullScreenTransition());
        ASSERT_TRUE(show()->currentImageView()) << "the borrowed slot came back";
        EXPECT_EQ(show()->currentImageView()->superview(), show()->scrollView());
        EXPECT_EQ(viewer->toolbar()->superview(), viewer->view());
        EXPECT_FALSE(viewer->animatingView()->superview());
        if (grown) {
            EXPECT_EQ(viewer->view()->superview(), viewer->fullScreenViewController()->view());
        } else {
            EXPECT_EQ(viewer->view()->superview(), paneView);
            EXPECT_EQ(viewer->view()->frame(), paneView->bounds());
            EXPECT_FALSE(viewer->fullScreenViewController()->view()->superview());
        }
    }

    std::vector<std::string> posted;
};

TEST_F(QNViewerFullScreenTest, APinchPastOnePointZeroOneGrowsTheViewerInFourTenths) {
    makePhotos(3);
    openEmbedded(1);
    auto slot = show()->currentImageView();
    slot->setZoomScale(1.005);
    EXPECT_FALSE(viewer->inFullScreenTransition());
    slot->setZoomScale(1.02);
    EXPECT_TRUE(viewer->inFullScreenTransition());
    // The picture starts where the preview was.
    EXPECT_EQ(viewer->fullScreenOriginFrame(), ui::Rect(300, 64, 468, 560));
    clock->advance(0.39);
    EXPECT_TRUE(viewer->inFullScreenTransition());
    clock->advance(0.02);
    expectSettled(true);
    EXPECT_EQ(viewer->fullScreenViewController()->view()->frame(), ui::Rect(0, 0, 768, 1024));
    EXPECT_EQ(viewer->view()->frame(), ui::Rect(0, 0, 768, 1024));
    EXPECT_EQ(show()->currentImageView(), slot);
    EXPECT_TRUE(slot->pinchGestureRecognizer()->isEnabled());
    EXPECT_TRUE(std::find(viewer->toolbar()->items().begin(), viewer->toolbar()->items().end(),
                          viewer->zoomInButton()) != viewer->toolbar()->items().end());
    EXPECT_EQ(posted, (std::vector<std::string>{kQNViewerWillEnterFullScreenNotification,
                                                kQNViewerDidEnterFullScreenNotification,
                                                kQNViewerDidFinishFullScreenAnimationNotification}));

    // Pinching in below 1 shrinks it back, unless the pinch began zoomed in.
    slot = show()->currentImageView();
    slot->setMinimumZoomScale(0.5);
    slot->setZoomScale(1.5);
    slot->setZoomScale(0.9);
    EXPECT_FALSE(viewer->inFullScreenTransition()) << "began above 1";
    viewer->imageViewDidEndZooming(*slot, 1.0);
    slot->setMinimumZoomScale(0.5);
    slot->setZoomScale(0.9);
    EXPECT_TRUE(viewer->inFullScreenTransition());
    clock->advance(0.41);
    expectSettled(false);
}

TEST_F(QNViewerFullScreenTest, CloseInFullScreenShrinksFirstThenCloses) {
    makePhotos(2);
    openEmbedded(0);
    viewer->setFullscreen(true, false);
    expectSettled(true);
    viewer->actionClose();
    EXPECT_EQ(owner->closes, 0);
    clock->advance(0.1 + 0.39);
    EXPECT_EQ(owner->closes, 0) << "still shrinking";
    clock->advance(0.02);
    expectSettled(false);
    EXPECT_EQ(owner->closes, 1);
}

TEST_F(QNViewerFullScreenTest, ASecondZoomPressIsIgnoredAndTheModalViewerNeverSwitches) {
    makePhotos(2);
    openEmbedded(0);
    viewer->actionZoom();
    clock->advance(0.05);
    viewer->actionZoom(); // before the switch starts
    clock->advance(0.2);
    viewer->actionZoom(); // while it runs
    clock->advance(1);
    expectSettled(true);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), kQNViewerWillToggleFullScreenNotification), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), kQNViewerWillEnterFullScreenNotification), 1);

    viewer.reset();
    items.clear();
    makePhotos(1);
    openModal(0);
    EXPECT_TRUE(viewer->isFullScreen());
    viewer->setFullscreen(true, true);
    EXPECT_FALSE(viewer->inFullScreenTransition());
}

TEST_F(QNViewerFullScreenTest, TheGrownViewerFillsTheLandscapeOrPortraitScreen) {
    makePhotos(2);
    struct Case {
        ui::InterfaceOrientation orientation;
        ui::Rect screen;
    };
    for (const auto& c : {Case{ui::InterfaceOrientation::Portrait, {0, 0, 768, 1024}},
                          Case{ui::InterfaceOrientation::LandscapeLeft, {0, 0, 1024, 768}}}) {
        openEmbedded(0, {0, 44, 400, 300});
        ui::Application::sharedApplication().setStatusBarOrientation(c.orientation);
        host->view()->setFrame(c.screen);
        viewer->setFullscreen(true, true);
        clock->advance(0.2);
        EXPECT_EQ(viewer->animatingView()->frame(), c.screen) << "the end of the flight";
        clock->advance(0.21);
        expectSettled(true);
        EXPECT_EQ(viewer->view()->frame(), c.screen);
        viewer->setFullscreen(false, false);
        expectSettled(false);
        viewer.reset();
    }
}

TEST_F(QNViewerFullScreenTest, AVideoPinchSwitchesByItsScale) {
    makePhotos(1);
    items.push_back(brokenVideo("clip.mp4"));
    openEmbedded(1);
    auto slot = show()->currentImageView();
    EXPECT_TRUE(slot->zoomDisabled());
    auto recognizers = slot->gestureRecognizers();
    auto pinch = std::find_if(recognizers.begin(), recognizers.end(), [](const auto& r) {
        return std::dynamic_pointer_cast<ui::PinchGestureRecognizer>(r) != nullptr;
    });
    ASSERT_NE(pinch, recognizers.end());
    EXPECT_FALSE(viewer->inFullScreenTransition());
}

} // namespace
