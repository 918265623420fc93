// The movie modal on clips made by ffmpeg: doors of the screen's picture swing open to the movie
// and shut when it ends, a landscape-only movie turns the interface once the doors are open,
// turning the device retakes the picture before the doors close, and the screen's wake holds end
// where they began. Pictures of the doors half open, the movie in the viewer with its transport in
// the toolbar and the tray pulled out, on both frames, go to viewer-samples/.

#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Viewer/QNMovieModalViewController.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "Classes/Viewer/QNPhotoModalViewController.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "Classes/Viewer/SystemTray.h"
#include "Classes/Viewer/SystemTrayControlBrightness.h"
#include "Classes/support/VaultFixture.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Screen.h"
#include "support/Finger.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class MovieModalTest : public testsupport::VaultFixture {
protected:
    MovieModalTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::ClipSpec spec;
        spec.name = "film.mp4";
        spec.width = 320;
        spec.height = 180;
        spec.seconds = 4;
        spec.fps = 10;
        clipPath = testsupport::makeClip(clips.path(), spec);
        useFrame(fnd::InterfaceIdiom::Phone);
    }
    ~MovieModalTest() override { tearDownFrame(); }

    void useFrame(fnd::InterfaceIdiom idiom) {
        tearDownFrame();
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        ui::Screen::resetForTesting();
        testsupport::resetAudio();
        DeviceIdleTimer::resetForTesting();
        FFMoviePlayerEngine::install();
        clock = std::make_unique<testsupport::ManualClock>();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        // The screen underneath: a light top half and a dark bottom half.
        root->view()->setBackgroundColor(gfx::Color(0.85, 0.88, 0.9));
        auto lower = std::make_shared<ui::View>(gfx::Rect(0, window->bounds().height() / 2, window->bounds().width(),
                                                          window->bounds().height() / 2));
        lower->setBackgroundColor(gfx::Color(0.14, 0.4, 0.36));
        lower->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
        root->view()->addSubview(lower);
    }
    void tearDownFrame() {
        QNMoviePhotoViewer::resetForTesting();
        for (auto& p : players)
            if (p) p->close();
        players.clear();
        if (clock) testsupport::settle(nullptr);
        modal.reset();
        root.reset();
        window.reset();
        av::MoviePlayerController::setEngineFactory(nullptr);
        testsupport::resetAudio();
        clock.reset();
        DeviceIdleTimer::resetForTesting();
        testsupport::resetInterface();
    }

    std::shared_ptr<HXMediaPlayerViewController> makePlayer(const std::string& title) {
        auto file = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(clipPath));
        file->setTitle(title);
        auto player = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{file}));
        players.push_back(player);
        return player;
    }
    static std::shared_ptr<FFMoviePlayer> decoder(const std::shared_ptr<HXMediaPlayerViewController>& player) {
        return testsupport::decoderOf(player);
    }
    void playInto(const std::shared_ptr<HXMediaPlayerViewController>& player, double seconds) {
        for (int k = 0; k < 300 && !decoder(player); ++k) clock->advance(0.01);
        auto movie = decoder(player);
        ASSERT_TRUE(movie);
        ASSERT_TRUE(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= seconds; }, 4));
    }
    void present(std::int32_t orientationLock = 0) {
        auto player = makePlayer("Harbour at dusk");
        player->setOrientationLock(orientationLock);
        modal = std::make_shared<QNMovieModalViewController>(player);
        root->presentViewController(modal, false);
    }
    static std::uint32_t holds() { return DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(); }
    static std::filesystem::path samples() { return testsupport::screenshotFolder("viewer-samples"); }

    std::unique_ptr<testsupport::ManualClock> clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<QNMovieModalViewController> modal;
    testsupport::TempDir clips;
    std::string clipPath;
    std::vector<std::shared_ptr<HXMediaPlayerViewController>> players;
    std::shared_ptr<Folder> folder;
};

TEST_F(MovieModalTest, TheDoorsOpenOnTheMovieAndCloseWhenTheUserStops) {
    const auto before = holds();
    present();
    EXPECT_TRUE(modal->doingTransition());
    EXPECT_FALSE(modal->shouldAutorotate()) << "no turning during the doors";
    EXPECT_EQ(modal->supportedInterfaceOrientations(), unsigned(ui::InterfaceOrientationMaskAll));
    ASSERT_TRUE(modal->windowImage());
    EXPECT_EQ(modal->windowImage()->size(), window->bounds().size);
    auto doors = modal->doorsContainer();
    ASSERT_TRUE(doors);
    ASSERT_EQ(doors->subviews().size(), 2u);
    auto left = doors->subviews()[0];
    auto right = doors->subviews()[1];
    EXPECT_EQ(left->layer()->anchorPoint(), gfx::Point(0, 0.5));
    EXPECT_EQ(right->layer()->anchorPoint(), gfx::Point(1, 0.5));
    EXPECT_DOUBLE_EQ(left->frame().x(), 0) << "the left door covers the left half";
    EXPECT_DOUBLE_EQ(right->frame().maxX(), window->bounds().width());
    // Open, each door is turned a quarter about the vertical axis through a -0.001 perspective,
    // which the turn carries into the depth of x: the door's far edge recedes.
    EXPECT_NEAR(std::abs(left->layer()->transform().m14), 0.001, 1e-12) << "perspective, once open";
    EXPECT_NEAR(std::abs(right->layer()->transform().m14), 0.001, 1e-12);
    EXPECT_TRUE(modal->systemTray()) << "a brightness tray over the movie";
    clock->advance(1.01);
    EXPECT_FALSE(modal->doingTransition());
    EXPECT_FALSE(modal->doorsContainer());
    EXPECT_TRUE(modal->shouldAutorotate());
    EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());

    auto player = modal->moviePlayer();
    playInto(player, 0.5);
    fnd::NotificationCenter::defaultCenter().post(HXMediaPlayerUserStoppedNotification, player.get());
    EXPECT_TRUE(modal->doingTransition());
    EXPECT_TRUE(modal->doorsContainer()) << "the doors close";
    clock->advance(1.01);
    EXPECT_FALSE(root->presentedViewController()) << "dismissed once the doors are shut";
    EXPECT_FALSE(modal->moviePlayer());
    modal.reset();
    testsupport::settle(nullptr);
    EXPECT_EQ(holds(), before);
    EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(MovieModalTest, ALandscapeOnlyMovieTurnsTheInterfaceOnceTheDoorsAreOpen) {
    struct Case {
        std::int32_t lock;
        ui::InterfaceOrientation after;
    } cases[] = {{3, ui::InterfaceOrientation::LandscapeLeft}, {0, ui::InterfaceOrientation::Portrait}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        useFrame(fnd::InterfaceIdiom::Phone);
        present(c.lock);
        EXPECT_EQ(ui::Application::sharedApplication().statusBarOrientation(), ui::InterfaceOrientation::Portrait);
        clock->advance(1.01);
        EXPECT_EQ(ui::Application::sharedApplication().statusBarOrientation(), c.after);
    }
}

TEST_F(MovieModalTest, TurningTheDeviceRetakesThePictureBeforeTheDoorsClose) {
    present();
    clock->advance(1.01);
    const auto first = modal->windowImage();
    ui::Device::currentDevice().perform("setOrientation:", {std::any(ui::DeviceOrientation::LandscapeLeft)});
    clock->advance(1);
    ASSERT_NE(modal->view()->bounds().width(), first->size().width) << "the interface turned";
    fnd::NotificationCenter::defaultCenter().post(HXMediaPlayerPlaylistFinishedNotification, modal->moviePlayer().get());
    ASSERT_TRUE(modal->windowImage());
    EXPECT_NE(modal->windowImage(), first);
    EXPECT_EQ(modal->windowImage()->size().width, modal->view()->bounds().width());
    clock->advance(1.01);
    EXPECT_FALSE(root->presentedViewController());
}

// The holders meet: a second screen, the movie modal, a movie in the viewer and a slide show each
// keep the screen awake by the count, and whatever order they end in, the count ends where it
// began, without taking another holder's hold.
TEST_F(MovieModalTest, ScreenAwakeHoldsEndWhereTheyBeganAcrossMoviesTheTVAndSlideShows) {
    auto& idle = DeviceIdleTimer::sharedInstance();
    idle.setIdleTimerDisabled(true); // another holder's (an import, say): no path here gives it back
    const auto before = holds();
    auto app = std::make_shared<OstrelAppDelegate>();
    auto tv = ui::Screen::connectExternalScreen({ui::ScreenMode{{1280, 720}}});
    app->screenConnectedNotification();
    ASSERT_TRUE(app->externalWindow());
    EXPECT_EQ(holds(), before + 1) << "the TV's";

    // The movie modal plays and closes its doors while the TV holds.
    present();
    clock->advance(1.01);
    playInto(modal->moviePlayer(), 0.3);
    fnd::NotificationCenter::defaultCenter().post(HXMediaPlayerUserStoppedNotification, modal->moviePlayer().get());
    clock->advance(1.01);
    ASSERT_FALSE(root->presentedViewController());
    modal.reset();
    EXPECT_EQ(holds(), before + 1);

    // A movie in the viewer holds while it plays, past the TV leaving (twice over).
    folder = Folder::folderWithPath("Film", library, cache);
    EXPECT_TRUE(Picture::fromImage(testsupport::solidImage({40, 30}, gfx::Color(0.3, 0.4, 0.5)), folder, library,
                                   cache, "still.jpg"));
    folder = Folder::folderWithPath("Film", library, cache);
    folder->loadAllSubItems();
    auto viewer = std::make_shared<QNViewerViewController>();
    viewer->setIsModalViewer(true); // full screen, where slide shows run
    viewer->setFolder(folder);
    root->addChildViewController(viewer);
    viewer->view()->setFrame(window->bounds());
    root->view()->addSubview(viewer->view());
    viewer->slideShowView()->reloadData();
    auto& coordinator = QNMoviePhotoViewer::sharedInstance();
    coordinator.setSlideShow(viewer);
    auto player = makePlayer("Harbour at dusk");
    coordinator.playUsingMediaPlayer(player);
    playInto(player, 0.3);
    EXPECT_EQ(holds(), before + 2);
    ui::Screen::disconnectScreen(tv);
    app->screenDisconnectedNotification();
    app->screenDisconnectedNotification();
    EXPECT_FALSE(app->externalWindow());
    EXPECT_EQ(holds(), before + 1) << "only the TV's went";

    // A slide show started beside the playing movie holds on its own.
    viewer->actionStartSlideshow();
    EXPECT_EQ(holds(), before + 2) << "the movie's and the slide show's";
    coordinator.stopPlaying();
    EXPECT_EQ(holds(), before + 1) << "the slide show's";
    viewer->actionStopSlideshow();
    viewer->actionStopSlideshow();
    EXPECT_EQ(holds(), before);
    coordinator.stopPlaying();
    app.reset();
    EXPECT_EQ(holds(), before);
    idle.setIdleTimerDisabled(false);
    viewer->view()->removeFromSuperview();
    viewer->removeFromParentViewController();
}

TEST_F(MovieModalTest, PicturesOfDoorsMovieInTheViewerAndTheTray) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const std::string device = idiom == fnd::InterfaceIdiom::Phone ? "iphone" : "ipad";
        SCOPED_TRACE(device);
        useFrame(idiom);
        backend::Headless headless;
        const gfx::Rect b = window->bounds();

        // The doors half open.
        present();
        clock->advance(0.5);
        EXPECT_TRUE(headless.writePNG((samples() / (device + "-movie-doors.png")).string()));
        auto shot = headless.screenshot();
        // The left door is shaded, darker than the light screen it shows.
        const auto door = testsupport::pixelAt(*shot, b.width() * 0.1, b.height() * 0.25);
        EXPECT_LT(door.r, 200);
        clock->advance(0.6);
        modal->moviePlayer()->close();
        root->dismissViewControllerAnimated(false);
        modal.reset();

        // The movie in the viewer as a folder screen opens it: the photo modal's viewer over the
        // frame, the movie on its page, its position slider in the viewer's bar.
        folder = Folder::folderWithPath("Film", library, cache);
        EXPECT_TRUE(Picture::fromImage(testsupport::solidImage({400, 300}, gfx::Color(0.3, 0.4, 0.5)), folder, library,
                                       cache, "still.jpg"));
        std::filesystem::copy_file(clipPath, std::filesystem::path(std::dynamic_pointer_cast<FileStore>(library)->fsPath()) / "Film" /
                                                 "harbour.mp4",
                                   std::filesystem::copy_options::overwrite_existing);
        folder = Folder::folderWithPath("Film", library, cache);
        folder->loadAllSubItems();
        auto base = std::make_shared<QNBaseViewController>();
        window->setRootViewController(base);
        auto viewer = std::make_shared<QNViewerViewController>();
        viewer->setIsModalViewer(true);
        viewer->setFolder(folder);
        const auto& films = *folder->subItems();
        const auto film = std::find_if(films.begin(), films.end(), [](const auto& f) { return std::dynamic_pointer_cast<Video>(f) != nullptr; });
        ASSERT_NE(film, films.end());
        viewer->setPicIndex(int(film - films.begin()));
        viewer->setWantsFullScreenLayout(true);
        auto photoModal = std::make_shared<QNPhotoModalViewController>(viewer);
        base->presentTransparentModalViewController(photoModal);
        photoModal->showFromContentViewController(nullptr, *film);
        clock->advance(1);
        // The film's page shows its preview, which the movie then covers.
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(waitForQueueIdle());
            viewer->backgroundQueue()->drain();
            fnd::RunLoop::main().runPending();
        }
        ASSERT_FALSE(viewer->slideShowView()->iTwo()->isHidden());
        auto player = makePlayer("Harbour at dusk");
        QNMoviePhotoViewer::sharedInstance().setSlideShow(viewer);
        QNMoviePhotoViewer::sharedInstance().playUsingMediaPlayer(player);
        playInto(player, 1.5);
        player->pause();
        testsupport::settle(decoder(player).get());
        player->mediaPlayerView()->interfaceView()->forceControlsVisible();
        window->layoutIfNeeded();
        clock->advance(0.5);
        EXPECT_TRUE(headless.writePNG((samples() / (device + "-movie-in-viewer.png")).string()));
        EXPECT_EQ(player->view()->window(), window);
        EXPECT_EQ(player->view()->superview(), viewer->slideShowView()->iTwo());
        EXPECT_FALSE(player->view()->isHidden());
        EXPECT_EQ(player->view()->alpha(), 1);
        auto slider = player->mediaPlayerView()->interfaceView()->sliderContainerView();
        EXPECT_EQ(slider->superview() ? slider->window() : nullptr, window) << "in the viewer's bar";

        // The photo modal's tray pulled out under the viewer, at a lowered brightness.
        auto tray = photoModal->systemTray();
        ASSERT_TRUE(tray);
        testsupport::Finger finger(window);
        finger.down({b.midX(), b.height() - 20});
        for (double d = 5; d <= 60; d += 5) finger.move({b.midX(), b.height() - 20 - d});
        finger.up();
        clock->advance(0.5);
        ASSERT_TRUE(tray->isExpanded());
        EXPECT_TRUE(headless.writePNG((samples() / (device + "-tray.png")).string()));
        ui::Screen::mainScreen()->setBrightness(0.4);
        tray->controlBrightness()->update();
        EXPECT_TRUE(headless.writePNG((samples() / (device + "-tray-dimmed.png")).string()));
        QNMoviePhotoViewer::resetForTesting();
        base->dismissTransparentModalViewController();
    }
}

} // namespace
