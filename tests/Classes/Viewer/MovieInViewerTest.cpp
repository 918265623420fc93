// A movie played inside the viewer on clips made by ffmpeg: it takes the middle page and the
// viewer's toolbar, keeps the screen awake only while it plays (however often the player reports
// it), stops when the viewer pages, gives the page back when it ends, makes way for a second
// movie, guards its transport bar against paging, and a clip that cannot play leaves the viewer
// where it was.

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/Touch.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"
#include "Classes/support/VaultFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

class MovieInViewerTest : public testsupport::VaultFixture {
protected:
    MovieInViewerTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetInterface();
        testsupport::resetAudio();
        DeviceIdleTimer::resetForTesting();
        FFMoviePlayerEngine::install();
        folder = Folder::folderWithPath("Album", library, cache);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(Picture::fromImage(testsupport::solidImage({400, 300}, gfx::Color(0.2, 0.3 * i, 0.5)), folder,
                                           library, cache, "p" + std::to_string(i) + ".jpg"));
        folder = Folder::folderWithPath("Album", library, cache);
        folder->loadAllSubItems();
        EXPECT_TRUE(waitForQueueIdle());
        clock = std::make_unique<testsupport::ManualClock>();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        viewer = std::make_shared<QNViewerViewController>();
        viewer->setFolder(folder);
        viewer->setIsModalViewer(false);
        window->setRootViewController(viewer);
        viewer->slideShowView()->reloadData();
        toolbar = std::make_shared<ui::Toolbar>(gfx::Rect(0, 0, window->bounds().width(), 44));
        viewer->setToolbar(toolbar);
        viewer->view()->addSubview(toolbar);
        testsupport::ClipSpec spec;
        spec.name = "film.mp4";
        spec.seconds = 4;
        spec.fps = 10;
        clipPath = testsupport::makeClip(clips.path(), spec);
        coordinator().setSlideShow(viewer);
    }
    ~MovieInViewerTest() override {
        QNMoviePhotoViewer::resetForTesting();
        for (auto& p : players)
            if (p) p->close();
        players.clear();
        testsupport::settle(nullptr);
        viewer.reset();
        window.reset();
        av::MoviePlayerController::setEngineFactory(nullptr);
        testsupport::resetAudio();
        clock.reset();
        DeviceIdleTimer::resetForTesting();
        testsupport::resetInterface();
    }

    static QNMoviePhotoViewer& coordinator() { return QNMoviePhotoViewer::sharedInstance(); }
    static std::uint32_t holds() { return DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(); }

    std::shared_ptr<HXMediaPlayerViewController> makePlayer(const std::string& path, const std::string& title) {
        auto file = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(path));
        file->setTitle(title);
        auto player = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{file}));
        players.push_back(player);
        return player;
    }
    static std::shared_ptr<FFMoviePlayer> decoder(const std::shared_ptr<HXMediaPlayerViewController>& player) {
        return testsupport::decoderOf(player);
    }
    // Plays until the player says it plays.
    void untilPlaying(const std::shared_ptr<HXMediaPlayerViewController>& player) {
        for (int k = 0; k < 300 && !decoder(player); ++k) clock->advance(0.01);
        auto movie = decoder(player);
        ASSERT_TRUE(movie);
        ASSERT_TRUE(testsupport::playUntil(
            movie.get(), [&] { return player->playbackState() == HXMediaPlaybackStatePlaying; }, 3));
    }

    std::unique_ptr<testsupport::ManualClock> clock;
    std::shared_ptr<Folder> folder;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QNViewerViewController> viewer;
    std::shared_ptr<ui::Toolbar> toolbar;
    testsupport::TempDir clips;
    std::string clipPath;
    std::vector<std::shared_ptr<HXMediaPlayerViewController>> players;
};

TEST_F(MovieInViewerTest, TheMovieTakesTheMiddlePageAndTheToolbarAndHoldsTheScreenOnlyWhilePlaying) {
    const auto before = holds();
    auto player = makePlayer(clipPath, "Harbour at dusk");
    coordinator().playUsingMediaPlayer(player);
    auto page = viewer->slideShowView()->iTwo();
    ASSERT_TRUE(page);
    EXPECT_EQ(player->view()->superview(), page) << "in place of the photo";
    EXPECT_EQ(player->view()->frame(), page->bounds());
    ASSERT_EQ(viewer->additionalToolbarItemsCenter().size(), 1u);
    auto interface = player->mediaPlayerView()->interfaceView();
    EXPECT_EQ(viewer->additionalToolbarItemsCenter().front()->customView(), interface->sliderContainerView());
    EXPECT_EQ(interface->transportButtonMask(), 47);
    EXPECT_TRUE(viewer->disableHideControlsOnSlide());
    EXPECT_TRUE(coordinator().panGestureRecognizer()) << "the transport guard";

    untilPlaying(player);
    EXPECT_EQ(holds(), before + 1);
    // The player repeats its report: still one hold.
    fnd::NotificationCenter::defaultCenter().post(HXMediaPlayerPlayStateUpdatedNotification, player.get());
    EXPECT_EQ(holds(), before + 1);
    EXPECT_EQ(viewer->slideShowView()->fileBarView()->headerLabel()->text(), "Harbour at dusk");

    // A pause lets the device sleep; playing again keeps it awake.
    player->pause();
    testsupport::settle(decoder(player).get());
    EXPECT_EQ(holds(), before);
    player->play();
    untilPlaying(player);
    EXPECT_EQ(holds(), before + 1);

    // Paging stops the movie, takes it off the page and gives the hold back.
    fnd::NotificationCenter::defaultCenter().post(ImageSlideShowChangedIndexNotification, viewer.get());
    EXPECT_FALSE(coordinator().mediaPlayer());
    EXPECT_FALSE(player->view()->superview());
    EXPECT_EQ(holds(), before);
    EXPECT_TRUE(viewer->additionalToolbarItemsCenter().empty());
    EXPECT_FALSE(viewer->disableHideControlsOnSlide());
    EXPECT_FALSE(coordinator().panGestureRecognizer());
    // Stopping again gives nothing back that it does not hold.
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true); // another holder
    coordinator().stopPlaying();
    EXPECT_EQ(holds(), before + 1);
    DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
}

// Played to its end, the movie gives the page back: its picture shows again, the toolbar and the
// screen's sleep are the viewer's, and a new play starts afresh. A finished player left on the
// page answered none of its controls nor the way back.
TEST_F(MovieInViewerTest, AMoviePlayedToItsEndGivesThePageBack) {
    const auto before = holds();
    auto player = makePlayer(clipPath, "Harbour at dusk");
    coordinator().playUsingMediaPlayer(player);
    untilPlaying(player);
    ASSERT_TRUE(testsupport::playUntil(
        decoder(player).get(), [&] { return !coordinator().mediaPlayer(); }, 10))
        << "the player left the viewer at the end";
    EXPECT_FALSE(player->view()->superview());
    EXPECT_EQ(holds(), before);
    EXPECT_TRUE(viewer->additionalToolbarItemsCenter().empty());
    EXPECT_FALSE(viewer->disableHideControlsOnSlide());
    EXPECT_FALSE(coordinator().panGestureRecognizer());
    // The bar names the page's own item again, not the last one the list played.
    const auto pageItem = (*folder->pictures())[std::size_t(viewer->currentIndex())];
    EXPECT_EQ(viewer->slideShowView()->fileBarView()->headerLabel()->text(),
              pageItem->displayName().value_or(""));

    auto again = makePlayer(clipPath, "Harbour at dusk");
    coordinator().playUsingMediaPlayer(again);
    untilPlaying(again);
    EXPECT_EQ(again->view()->superview(), viewer->slideShowView()->iTwo());
}

TEST_F(MovieInViewerTest, ASecondMovieStopsTheFirstAndPlays) {
    const auto before = holds();
    auto first = makePlayer(clipPath, "One");
    coordinator().playUsingMediaPlayer(first);
    untilPlaying(first);
    auto second = makePlayer(clipPath, "Two");
    coordinator().playUsingMediaPlayer(second);
    EXPECT_EQ(coordinator().mediaPlayer(), second);
    EXPECT_FALSE(first->view()->superview());
    EXPECT_EQ(second->view()->superview(), viewer->slideShowView()->iTwo());
    untilPlaying(second);
    EXPECT_EQ(holds(), before + 1) << "one hold for the one movie playing";
    coordinator().stopPlaying();
    EXPECT_EQ(holds(), before);
}

TEST_F(MovieInViewerTest, TheTransportBarIsGuardedOnlyWhileTheControlsShowAndHiddenControlsStopPaging) {
    auto player = makePlayer(clipPath, "Guarded");
    coordinator().playUsingMediaPlayer(player);
    auto interface = player->mediaPlayerView()->interfaceView();
    interface->setControlsHidden(false, false);
    window->layoutIfNeeded();
    auto guard = coordinator().panGestureRecognizer();
    ASSERT_TRUE(guard);
    auto bar = interface->transportBackground();
    const gfx::Rect onBar = bar->convertRectToView(bar->bounds(), nullptr);
    auto touchAt = [&](gfx::Point p) {
        auto touch = std::make_shared<ui::Touch>();
        touch->setWindow(window);
        touch->moveTo(p);
        return touch;
    };
    EXPECT_TRUE(coordinator().gestureRecognizerShouldReceiveTouch(*guard, *touchAt({onBar.midX(), onBar.midY()})));
    EXPECT_FALSE(coordinator().gestureRecognizerShouldReceiveTouch(*guard, *touchAt({onBar.midX(), onBar.minY() - 60})))
        << "a drag elsewhere pages";
    auto scroll = viewer->slideShowView()->scrollView();
    interface->setControlsHidden(true, false);
    EXPECT_FALSE(coordinator().gestureRecognizerShouldReceiveTouch(*guard, *touchAt({onBar.midX(), onBar.midY()})));
    EXPECT_FALSE(scroll->isScrollEnabled()) << "no paging at all while the controls are hidden";
    interface->setControlsHidden(false, false);
    EXPECT_TRUE(scroll->isScrollEnabled());
    EXPECT_TRUE(viewer->slideShowWindowed());
}

TEST_F(MovieInViewerTest, AClipThatCannotPlayFailsAndTheViewerStays) {
    const auto before = holds();
    const std::string broken = clips.file("broken.mp4");
    std::ofstream(broken) << "not a movie at all";
    int failed = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, HXMediaPlayerPlayingFailedNotification, nullptr,
                                                        [&](const fnd::Notification&) { ++failed; });
    auto player = makePlayer(broken, "Broken");
    coordinator().playUsingMediaPlayer(player);
    // The player finds out on its own threads: time moves on until it has said so.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!failed && std::chrono::steady_clock::now() < limit) {
        clock->advance(0.01);
        testsupport::settle(nullptr);
        std::this_thread::yield();
    }
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(failed, 1) << "the player says Playback Failed";
    EXPECT_EQ(viewer->view()->window(), window) << "the viewer stays";
    EXPECT_EQ(holds(), before);
    coordinator().stopPlaying();
    EXPECT_EQ(holds(), before);
}

TEST_F(MovieInViewerTest, AVaultVideoShowsItsMovingPictureOnThePageOnScreen) {
    // The video as the vault holds it, between the two photos, and the viewer on its page.
    auto video = Video::importFile(clipPath, false, folder, library, cache, std::string("film.mp4"));
    ASSERT_TRUE(video);
    EXPECT_TRUE(waitForQueueIdle());
    folder->loadAllSubItems();
    viewer->setFolder(folder);
    const auto items = folder->subItems();
    ASSERT_TRUE(items);
    const auto at = std::find_if(items->begin(), items->end(),
                                 [&](const auto& item) { return item && item->name() == video->name(); });
    ASSERT_NE(at, items->end());
    viewer->slideShowView()->reloadData();
    viewer->slideShowView()->scrollToImage(int(at - items->begin()), false);
    window->layoutIfNeeded();
    clock->advance(1);

    auto player = makePlayer(clipPath, "film.mp4");
    coordinator().playUsingMediaPlayer(player);
    untilPlaying(player);
    auto movie = decoder(player);
    backend::Headless headless;
    auto page = viewer->slideShowView()->iTwo();
    ASSERT_TRUE(page);
    // Where the page shows in the window: the lower part of the picture carries the second's colour.
    auto secondOnScreen = [&](double at) {
        EXPECT_TRUE(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= at; }, 3));
        player->pause();
        testsupport::settle(movie.get());
        window->layoutIfNeeded();
        auto shot = headless.screenshot();
        const gfx::Rect shown = page->convertRectToView(page->bounds(), nullptr);
        const gfx::Point p{shown.midX(), shown.midY() + shown.width() * 9 / 16 / 4};
        const gfx::Pixel pixel = testsupport::pixelAt(*shot, p.x, p.y);
        EXPECT_GT(int(pixel.r) + pixel.g + pixel.b, 60) << "not black at " << at;
        player->play();
        return testsupport::secondShownAt(*shot->bitmap(), int(p.x * shot->scale()), int(p.y * shot->scale()), 4);
    };
    const int first = secondOnScreen(1.0);
    const int second = secondOnScreen(2.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2) << "the picture moves";
}

} // namespace
