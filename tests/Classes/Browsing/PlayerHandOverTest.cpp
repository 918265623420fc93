// Handing a screen's videos to the player: the playlist, the back end of each item, the account's
// player settings in and out, and the position and watched state kept when playback stops, on
// clips made with ffmpeg in a real account's library.

#include "BrowsingFixture.h"

#include "Classes/Browsing/MediaPlayerLaunch.h"
#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "Classes/Viewer/QNMovieModalViewController.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "Classes/Viewer/QNPhotoModalViewController.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"

#include "Classes/support/AccountsFixture.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"

using namespace browsingtest;

namespace {

struct PlayerHandOverAccounts : testsupport::AccountsFixture {
    void TestBody() override {}
    using AccountsFixture::addAccount;
    using AccountsFixture::restart;
    using AccountsFixture::security;
    using AccountsFixture::settings;
};

class PlayerHandOverTest : public BrowsingTest {
protected:
    PlayerHandOverTest() {
        account = PlayerHandOverAccounts::addAccount("Films");
        PlayerHandOverAccounts::security().setCurrentAccount(account);
        library = account->fileSystem()->libraryFileStore();
        cache = account->fileSystem()->cacheFileStore();
    }
    ~PlayerHandOverTest() override {
        QNMoviePhotoViewer::resetForTesting();
        // The screens' cells asked for the videos' previews: those are made before the clips go.
        for (const auto& queue : {MediaFile::mediaQueue(), MediaThumbnailFeeder::diskImageLoadQueue()}) {
            auto drained = std::make_shared<std::atomic<bool>>(false);
            if (queue) queue->async([drained] { *drained = true; });
            testsupport::turnMainLoopUntil([&] { return !queue || drained->load(); });
        }
        PlayerHandOverAccounts::security().setCurrentAccount(nullptr);
    }

    // A clip of `seconds` made by ffmpeg in the library, as a vault video.
    std::shared_ptr<Video> clip(const std::string& name, int seconds = 2) {
        testsupport::ClipSpec spec;
        spec.name = name;
        spec.seconds = seconds;
        spec.width = 32;
        spec.height = 32;
        EXPECT_FALSE(testsupport::makeClip(std::dynamic_pointer_cast<FileStore>(library)->fsPath(), spec).empty()) << name;
        return std::make_shared<Video>(name, library, cache);
    }
    std::shared_ptr<Picture> photo(const std::string& name) {
        EXPECT_TRUE(library->storeFile(name, fnd::Data{1, 2, 3}));
        return std::make_shared<Picture>(name, library, cache);
    }
    std::shared_ptr<ScriptedScreen> screenWith(MediaViewController::FileList list) {
        auto screen = makeScreen(false);
        screen->queueResult(std::move(list));
        screen->reloadData();
        screen->listing().setSortMode(99); // keep the order given
        return screen;
    }
    // What a player reports when the user stops it at `position` of an item `duration` long.
    void stopAt(MediaViewController& screen, const std::shared_ptr<File>& file, double position, double duration) {
        auto player = HXMediaPlayerViewController::create(MediaPlayerLaunch::playlist(file, screen.listing().files()));
        player->setUserInfo(screen.sharedSelf<MediaViewController>());
        auto entry = player->playlist()->currentItem();
        ASSERT_TRUE(entry);
        entry->setLastPlaybackTime(position);
        entry->setDuration(duration);
        fnd::NotificationCenter::defaultCenter().post(HXMediaPlayerUserStoppedNotification, player.get());
        player->close();
    }

    PlayerHandOverAccounts accounts;
    std::shared_ptr<QNAccount> account;
    std::shared_ptr<FileStoreProtocol> library, cache;
};

TEST_F(PlayerHandOverTest, ThePlaylistHoldsTheScreensVideosFromTheTappedOne) {
    auto p1 = photo("a.jpg"), p2 = photo("c.jpg");
    auto v1 = clip("b.mov"), v2 = clip("d.MKV");
    auto screen = screenWith({p1, v1, p2, v2});
    auto list = MediaPlayerLaunch::playlist(v2, screen->listing().files());
    ASSERT_EQ(list->items().size(), 2u);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->currentItem()->userInfo(), v2);
    // The back end follows the lower-cased extension.
    EXPECT_EQ(list->items()[0]->sourceType(), HXMediaSourceTypePlatform) << ".mov";
    EXPECT_EQ(list->items()[1]->sourceType(), HXMediaSourceTypeFFMpeg) << ".MKV";
    EXPECT_EQ(list->items()[1]->url(), fnd::URL::fileURLWithPath(*v2->fullVideoFileName()));
    EXPECT_EQ(list->items()[0]->title(), "b");

    account->setPlaySingleVideo(true);
    list = MediaPlayerLaunch::playlist(v1, screen->listing().files());
    ASSERT_EQ(list->items().size(), 1u);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->currentItem()->userInfo(), v1);

    // A streaming item plays through the server; a folder among them is skipped.
    account->setPlaySingleVideo(false);
    auto remote = item("show.mp4");
    remote->setAbsolutePath("/Shows/show.mp4");
    auto other = screenWith({item("Shows", true), remote});
    list = MediaPlayerLaunch::playlist(remote, other->listing().files());
    ASSERT_EQ(list->items().size(), 1u);
    EXPECT_EQ(list->currentItem()->sourceType(), HXMediaSourceTypeStreaming);
}

TEST_F(PlayerHandOverTest, StoppingMarksTheVideoAndItSurvivesARestart) {
    auto film = clip("film.mp4", 100);
    testsupport::turnMainLoopUntil([&] { return film->duration() > 99; }); // its length probed
    auto screen = screenWith({film});
    struct Case {
        double position;
        int watched;
    };
    // 96 s of 100 is watched; 30 s started; 4 s leaves it; a watched video replayed stays watched.
    for (const auto& c : {Case{4, 0}, Case{30, 1}, Case{96, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.position);
        stopAt(*screen, film, c.position, 100);
        EXPECT_EQ(film->watched(), c.watched);
        EXPECT_EQ(film->lastPosition(), c.position);
    }
    // Read back from the item's metadata list, as after a relaunch.
    auto again = std::make_shared<Video>("film.mp4", library, cache);
    again->loadMetaData();
    EXPECT_EQ(again->watched(), 2);
    EXPECT_EQ(again->lastPosition(), 2);

    // A length nobody knows yet is no reason to call a video watched.
    auto show = item("show.mp4");
    show->setAbsolutePath("/Shows/show.mp4");
    auto streaming = screenWith({show});
    stopAt(*streaming, show, 30, 0);
    EXPECT_EQ(show->watched(), 1);
    stopAt(*streaming, show, 50, 60);
    EXPECT_EQ(show->duration(), 60) << "the player's length fills an unknown one";
    EXPECT_EQ(show->watched(), 1);

    // Another screen's player is not this screen's business.
    auto stranger = screenWith({film});
    auto player = HXMediaPlayerViewController::create(MediaPlayerLaunch::playlist(film, stranger->listing().files()));
    player->setUserInfo(screen);
    player->playlist()->currentItem()->setLastPlaybackTime(99);
    fnd::NotificationCenter::defaultCenter().post(HXMediaPlayerUserStoppedNotification, player.get());
    EXPECT_EQ(film->lastPosition(), 99) << "the owner took it";
    player->close();
}

TEST_F(PlayerHandOverTest, PlayerSettingsGoInAndComeBack) {
    auto film = clip("film.mp4");
    auto screen = screenWith({film});
    struct Case {
        int resume, mode;
    };
    for (const auto& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        SCOPED_TRACE(c.resume);
        account->setResume(c.resume);
        account->setVideoShuffle(true);
        account->setVideoRepeatMode(2);
        auto player = HXMediaPlayerViewController::create(MediaPlayerLaunch::playlist(film, screen->listing().files()));
        MediaPlayerLaunch::loadPlayerState(*player);
        EXPECT_EQ(player->resumeMode(), c.mode);
        EXPECT_EQ(player->playlist()->shuffleMode(), HXMediaShuffleModeOn);
        EXPECT_EQ(player->playlist()->repeatMode(), 2);
        account->setResume(7);
        player->playlist()->setShuffleMode(HXMediaShuffleModeOff);
        player->setOrientationLock(1);
        MediaPlayerLaunch::savePlayerState(*player);
        EXPECT_EQ(account->resume(), c.resume);
        EXPECT_FALSE(account->videoShuffle());
        EXPECT_EQ(account->videoOrientationLock(), 1);
        player->close();
    }
}

TEST_F(PlayerHandOverTest, APhotoOpensInTheViewerOnceAndAnItemNotHereExplainsWhy) {
    auto window = makeWindow();
    auto base = std::make_shared<QNBaseViewController>();
    window->setRootViewController(base);
    auto a = photo("a.jpg"), b = photo("b.jpg");
    auto screen = screenWith({a, b});
    base->addViewController(screen);
    screen->handOver().showViewer(b);
    auto modal = std::dynamic_pointer_cast<QNPhotoModalViewController>(screen->handOver().photoModal());
    ASSERT_TRUE(modal);
    EXPECT_EQ(base->transparentModalViewController(), modal);
    EXPECT_EQ(modal->slideShowViewController()->currentFile(), b);
    // The screen's hand-over part answers the viewer, held with the screen's own ownership.
    const auto owner = modal->slideShowViewController()->qnViewerDelegate();
    EXPECT_EQ(owner.get(), static_cast<QNViewerViewControllerDelegate*>(&screen->handOver()));
    EXPECT_FALSE(owner.owner_before(screen) || screen.owner_before(owner));
    screen->handOver().showViewer(a); // one viewer at a time
    EXPECT_EQ(screen->handOver().photoModal(), modal);
    clock.advance(1);
    pump();
    EXPECT_EQ(modal->slideShowViewController()->currentIndex(), 1) << "the viewer appeared and loaded its pages";
    modal->hide();
    clock.advance(1);
    pump();
    EXPECT_FALSE(screen->handOver().photoModal()) << "forgotten when it closed";
    EXPECT_FALSE(base->transparentModalViewController());

    // An item of the streaming server that is not on the device cannot open; a vault item still
    // on its way says so.
    auto remote = std::make_shared<Picture>("c.jpg", library, cache);
    remote->setSyncStatus(MediaFile::SyncStatusNotUploaded);
    screen->showViewer(remote, {remote}, nullptr);
    EXPECT_FALSE(screen->handOver().photoModal());
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), fnd::localized("FileNotFullyUploadedMessage"));
    alert->dismissWithClickedButtonIndex(0, false);
    pump();
}

// A screen that notes what its viewer's trash hands back to it.
class TrashNotingScreen : public ScriptedScreen {
public:
    MediaViewController::FileList trashed;
    void viewerDidDeleteFile(const std::shared_ptr<File>& file) override { trashed.push_back(file); }
};

// The viewer pages through the screen's items without its folders: the page it opens on is the
// tapped item's among those, whatever the screen lists before it, and its trash hands back the
// item it shows.
TEST_F(PlayerHandOverTest, TheViewerOpensOnTheTappedItemAndItsTrashTakesThatOne) {
    struct Case {
        const char* layout; // F a folder, p a picture, L a video link, in the screen's order
        int tapped;         // its position in the screen's list
    };
    const Case cases[] = {
        {"FFppp", 2}, {"FFppp", 3}, {"FFppp", 4}, // folders first: the first, a middle and the last item
        {"pFpFp", 2}, {"pFpFp", 4}, {"pFpFp", 0}, // folders between the items
        {"FLpFp", 1}, {"FLpFp", 4},               // a link among them, and the item after it
        {"ppp", 1},                               // no folder at all
    };
    auto window = makeWindow();
    auto links = Folder::folderWithPath("Links", library, cache);
    for (const auto& c : cases) {
        const std::string layout = c.layout;
        SCOPED_TRACE(layout + " tapping " + std::to_string(c.tapped));
        MediaViewController::FileList list;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            const auto name = layout + "-" + std::to_string(i);
            if (layout[i] == 'F')
                list.push_back(Folder::folderWithPath(name, library, cache));
            else if (layout[i] == 'L')
                list.push_back(VideoURL::create("https://example.invalid/" + name + ".mp4", name, links, library, cache));
            else
                list.push_back(photo(name + ".jpg"));
            ASSERT_TRUE(list.back());
        }
        auto base = std::make_shared<QNBaseViewController>();
        window->setRootViewController(base);
        auto screen = std::make_shared<TrashNotingScreen>();
        screen->background = false;
        screen->loadState().setRequiresConnection(false);
        screen->view()->setFrame({0, 0, 320, 480});
        screen->queueResult(list);
        screen->reloadData();
        screen->listing().setSortMode(99); // keep the order given
        base->addViewController(screen);

        const auto tapped = list[std::size_t(c.tapped)];
        screen->handOver().showViewer(tapped);
        auto modal = std::dynamic_pointer_cast<QNPhotoModalViewController>(screen->handOver().photoModal());
        ASSERT_TRUE(modal);
        auto viewer = modal->slideShowViewController();
        // Names, for a failure that reads well; the items themselves decide.
        auto name = [](const std::shared_ptr<File>& file) { return file ? file->filename().value_or("?") : "none"; };
        EXPECT_EQ(name(viewer->currentFile()), name(tapped)) << "opening";
        clock.advance(1);
        pump();
        EXPECT_EQ(viewer->currentFile(), tapped) << "once its pages loaded: " << name(viewer->currentFile());
        viewer->actionDelete();
        ASSERT_EQ(screen->trashed.size(), 1u);
        EXPECT_EQ(screen->trashed.front(), tapped) << "the trash takes " << name(screen->trashed.front());
        modal->hide();
        clock.advance(1);
        pump();
        EXPECT_FALSE(screen->handOver().photoModal());
    }
}

// The application delegate with a frame root of the test's.
struct FramedApp : OstrelAppDelegate {
    using OstrelAppDelegate::setRootViewController;
};

TEST_F(PlayerHandOverTest, WithoutAPhotoModalTheMovieModalStillShows) {
    auto window = makeWindow();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    auto app = std::make_shared<FramedApp>();
    app->setRootViewController(root);
    ui::Application::sharedApplication().setDelegate(app);
    auto film = clip("film.mp4");
    auto screen = screenWith({film});
    account->setVideoPlayerNotInSlideshow(true);
    screen->handOver().playVideo(film);
    auto shown = std::dynamic_pointer_cast<QNMovieModalViewController>(root->presentedViewController());
    ASSERT_TRUE(shown) << "presented through the application delegate";
    EXPECT_EQ(shown->moviePlayer()->playlist()->currentItem()->userInfo(), film);
    shown->moviePlayer()->stop();
    shown->moviePlayer()->close();
    clock.advance(1);
    pump();
    ui::Application::sharedApplication().setDelegate(std::weak_ptr<ui::ApplicationDelegate>());
}

} // namespace
