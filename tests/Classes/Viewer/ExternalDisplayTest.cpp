// The second screen: the widest mode wins (the first of equal widths), the no-content page shows
// the icon and the name, and the photo page follows the viewer's notifications: only the fetch
// asked for last is shown, a picture that does not load leaves the no-content page, and nothing
// happens with a single screen.

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "Classes/Viewer/TVNoContentView.h"
#include "Classes/Viewer/TVPictureView.h"
#include "Classes/Viewer/TVRootViewController.h"
#include "Classes/Viewer/TVWindow.h"
#include "Classes/support/VaultFixture.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/Screen.h"
#include "support/MainLoopWaits.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(TVWindowTest, TheWidestModeWinsAndTheFirstOfEqualWidths) {
    testsupport::resetInterface();
    struct Case {
        std::vector<ui::ScreenMode> modes;
        gfx::Size chosen;
    } cases[] = {
        {{{{1280, 720}}, {{1920, 1080}}}, {1920, 1080}},
        {{{{1920, 1080}}, {{1920, 1200}}}, {1920, 1080}},
        {{{{1920, 1200}}, {{1280, 720}}, {{1920, 1080}}}, {1920, 1200}},
        {{{{640, 480}}}, {640, 480}},
    };
    for (const auto& c : cases) {
        auto screen = ui::Screen::connectExternalScreen(c.modes);
        TVWindow::applyResolution();
        EXPECT_EQ(screen->currentMode().size, c.chosen);
        ui::Screen::disconnectScreen(screen);
    }
    testsupport::resetInterface();
}

class ExternalDisplayTest : public testsupport::VaultFixture {
protected:
    ExternalDisplayTest() {
        testsupport::resetInterface();
        folder = Folder::folderWithPath("Album", library, cache);
        EXPECT_TRUE(Picture::fromImage(testsupport::solidImage({3000, 2000}, gfx::Color(0.9, 0.2, 0.1)), folder, library,
                                       cache, "big.jpg"));
        EXPECT_TRUE(Picture::fromImage(testsupport::solidImage({60, 40}, gfx::Color(0.1, 0.3, 0.9)), folder, library,
                                       cache, "small.jpg"));
        folder = Folder::folderWithPath("Album", library, cache);
        folder->loadAllSubItems();
        EXPECT_TRUE(waitForQueueIdle());
        clock = std::make_unique<testsupport::ManualClock>();
    }
    ~ExternalDisplayTest() override {
        root.reset();
        tvWindow.reset();
        viewers.clear();
        clock.reset();
        testsupport::resetInterface();
    }

    void connect() {
        auto screen = ui::Screen::connectExternalScreen({{{1280, 720}}});
        tvWindow = std::make_shared<TVWindow>(screen->bounds());
        tvWindow->setScreen(screen);
        tvWindow->setHidden(false);
        root = std::make_shared<TVRootViewController>();
        root->view()->setFrame(screen->bounds());
        tvWindow->addSubview(root->view());
        root->show();
    }
    // A viewer over the folder, showing item `index`.
    std::shared_ptr<QNViewerViewController> viewerAt(int index) {
        auto viewer = std::make_shared<QNViewerViewController>();
        viewer->setFolder(folder);
        viewer->view()->setFrame(ui::Screen::mainScreen()->bounds());
        viewer->slideShowView()->setStartIndex(index);
        viewer->slideShowView()->reloadData();
        viewers.push_back(viewer);
        return viewer;
    }
    bool pictureInFront() const {
        auto subviews = root->view()->subviews();
        return !subviews.empty() && subviews.back() == root->pictureView();
    }
    void waitForFetches() {
        testsupport::turnMainLoopUntil([&] { return root->pictureView()->fetchesInFlight() == 0; });
    }

    std::unique_ptr<testsupport::ManualClock> clock;
    std::shared_ptr<Folder> folder;
    std::shared_ptr<TVWindow> tvWindow;
    std::shared_ptr<TVRootViewController> root;
    std::vector<std::shared_ptr<QNViewerViewController>> viewers;
};

TEST_F(ExternalDisplayTest, TheNoContentPageCoversThePhotoPageUntilAPictureShows) {
    connect();
    ASSERT_TRUE(root->defaultView() && root->pictureView());
    EXPECT_FALSE(pictureInFront());
    auto none = root->defaultView();
    none->layoutIfNeeded();
    auto icon = none->warningIcon();
    ASSERT_TRUE(icon->image()) << "the application's icon";
    EXPECT_EQ(icon->image()->size().width, 72) << "the widest of the icon files";
    EXPECT_EQ(none->noContentLabel()->text(), "Tamblor");
    EXPECT_EQ(none->noContentLabel()->frame().x(), icon->frame().x() + 72 + 20);
    EXPECT_EQ(icon->frame().y(), std::round(720 * 0.25));
    EXPECT_GT(none->descriptionLabel()->frame().y(), icon->frame().maxY());

    auto viewer = viewerAt(1);
    fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, viewer.get());
    waitForFetches();
    EXPECT_TRUE(pictureInFront());
    ASSERT_TRUE(root->pictureView()->imageView()->image());
    EXPECT_EQ(root->pictureView()->imageView()->image()->size().width, 60);

    fnd::NotificationCenter::defaultCenter().post(kViewerCloserNotification);
    EXPECT_FALSE(pictureInFront());
}

TEST_F(ExternalDisplayTest, OnlyTheLatestPictureShowsHoweverTheFetchesFinish) {
    connect();
    for (int round = 0; round < 3; ++round) {
        // The large picture takes longer to fetch than the small one asked for after it.
        fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, viewerAt(0).get());
        fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, viewerAt(1).get());
        waitForFetches();
        ASSERT_TRUE(root->pictureView()->imageView()->image());
        EXPECT_EQ(root->pictureView()->imageView()->image()->size().width, 60) << round;
    }
    // A fetch still under way when the viewer closes does not bring the page back.
    fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, viewerAt(0).get());
    fnd::NotificationCenter::defaultCenter().post(kViewerCloserNotification);
    waitForFetches();
    EXPECT_FALSE(pictureInFront());
}

TEST_F(ExternalDisplayTest, ACorruptPictureLeavesTheNoContentPageAndOneScreenDoesNothing) {
    auto viewer = viewerAt(0);
    connect();
    // Both files of the first item are damaged on disk.
    auto item = std::dynamic_pointer_cast<Picture>((*folder->pictures())[0]);
    ASSERT_TRUE(item);
    for (const auto& path : {item->absolutePath()}) std::ofstream(path, std::ios::trunc) << "garbage";
    fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, viewer.get());
    waitForFetches();
    EXPECT_FALSE(pictureInFront());

    ui::Screen::disconnectScreen(ui::Screen::screens().back());
    fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, viewerAt(1).get());
    EXPECT_EQ(root->pictureView()->fetchesInFlight(), 0) << "no second screen, no fetch";
    EXPECT_FALSE(pictureInFront());
}

TEST_F(ExternalDisplayTest, PagesOnTheTV) {
    connect();
    backend::Headless headless(ui::Screen::screens().back());
    const auto folderPath = testsupport::screenshotFolder("viewer-samples");
    ASSERT_TRUE(headless.writePNG((folderPath / "tv-no-content.png").string()));
    auto shot = headless.screenshot();
    ASSERT_TRUE(shot);
    // White name on black.
    auto name = root->defaultView()->noContentLabel()->frame();
    int white = testsupport::countPixels(*shot, name, [](gfx::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    EXPECT_GT(white, 50);
    fnd::NotificationCenter::defaultCenter().post(kPictureDisplayedNotification, viewerAt(0).get());
    waitForFetches();
    ASSERT_TRUE(headless.writePNG((folderPath / "tv-picture.png").string()));
    shot = headless.screenshot();
    auto mid = testsupport::pixelAt(*shot, 640, 360);
    EXPECT_GT(mid.r, 180);
    EXPECT_LT(mid.b, 80);
}

} // namespace
