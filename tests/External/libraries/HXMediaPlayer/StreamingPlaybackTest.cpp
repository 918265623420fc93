// Server videos as the player screen plays them: the streaming back end asks the fake streaming
// server for a stream (HLS it makes with ffmpeg, or the file itself), and the FFmpeg player decodes
// it over HTTP, drawn headless on the manual clock.

#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerPellomar.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Reachability.h"

#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"
#include "support/Pixels.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

class StreamingPlaybackTest : public testsupport::InterfaceTest {
protected:
    StreamingPlaybackTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetAudio();
        HXThemeBundle::resetForTesting();
        InterfaceEngine::resetForTesting();
        Settings::resetForTesting();
        // ffmpeg prepares each stream at the server, which a loaded machine may take long to do.
        HTTPRequest::setTimeoutForTesting(300);
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        FFMoviePlayerEngine::install();
        window = makeWindow();

        // Four seconds at two pictures a second, with two sound tracks.
        testsupport::ClipSpec spec;
        spec.name = "tracks.mp4";
        spec.seconds = 4;
        spec.fps = 2;
        spec.audioTracks = 2;
        std::filesystem::create_directories(media.path() / "Films");
        clipMade = !testsupport::makeClip(media.path() / "Films", spec).empty();
        fakepellomar::PellomarServer::Options options;
        options.media = media.path().string();
        options.videoSegmentLength = 1;
        server = std::make_unique<fakepellomar::PellomarServer>(options);
        interface =
            std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server->port()));
        announced = interface->announce() == ServerInterface::kAnnounceAccepted;
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    }
    ~StreamingPlaybackTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (screen) screen->close();
        screen.reset();
        testsupport::settle(nullptr);
        av::MoviePlayerController::setEngineFactory(nullptr);
        testsupport::resetAudio();
        server.reset();
        InterfaceEngine::resetForTesting();
        HTTPRequest::setTimeoutForTesting(0);
        fnd::Reachability::resetForTesting();
    }

    // The screen playing the server's item until the decoder runs. The address comes from a
    // background thread in real time; the player then moves on the manual clock.
    // A stream still being prepared tells no length: the movie is open once it knows its size.
    bool open(const std::shared_ptr<File>& file, bool whole = true) {
        auto item = HXMediaFile::mediaWithURL(fnd::URL::parse(interface->directDownloadUrl(*file)), 0, file,
                                              HXMediaSourceTypeStreaming);
        item->setTitle(std::string("Film"));
        screen = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{item}));
        screen->view()->setFrame(window->bounds());
        window->addSubview(screen->view());
        screen->play();
        // The screen's own steps want a little clock time; the player's opening gives up after 15 s
        // of it, so the clock moves at most 3 s however long the server takes in real time.
        double moved = 0;
        while (!movie()) {
            fnd::RunLoop::main().runUntil([&] { return movie() != nullptr; }, 0.05);
            if (!movie() && moved < 3) {
                clock.advance(0.01);
                moved += 0.01;
            }
        }
        // Opening reads the stream over HTTP in real time: the clock waits until the movie knows
        // its length, so playing starts from an open movie however slow the machine is.
        return testsupport::turnMainLoopUntil([&] {
            return movie() && (whole ? movie()->duration() > 0 : movie()->naturalSize().width > 0);
        });
    }
    std::shared_ptr<FFMoviePlayer> movie() const { return testsupport::decoderOf(screen); }
    bool playTo(double seconds) {
        auto m = movie();
        return m && testsupport::playUntil(m.get(), [&] { return m->currentPlaybackTime() >= seconds; }, 10);
    }
    // The second the picture on the screen comes from (-1 for black).
    int secondOnScreen() {
        testsupport::settle(movie().get());
        window->layoutIfNeeded();
        auto shot = headless.screenshot();
        auto view = screen->mediaPlayerView()->moviePlayerView();
        if (!shot || !view) return -1;
        const gfx::Rect shown = view->convertRectToView(view->bounds(), nullptr);
        const gfx::Point p{shown.midX(), shown.midY() + shown.width() * 9 / 16 / 4};
        const gfx::Pixel pixel = testsupport::pixelAt(*shot, p.x, p.y);
        if (int(pixel.r) + pixel.g + pixel.b < 60) return -1;
        return testsupport::secondShownAt(*shot->bitmap(), int(p.x * shot->scale()), int(p.y * shot->scale()), 64);
    }

    testsupport::ScopedSandbox sandbox;
    testsupport::TempDir media;
    bool clipMade = false, announced = false;
    std::unique_ptr<fakepellomar::PellomarServer> server;
    std::shared_ptr<ServerInterface> interface;
    std::shared_ptr<ui::Window> window;
    backend::Headless headless;
    std::shared_ptr<HXMediaPlayerViewController> screen;
};

TEST_F(StreamingPlaybackTest, EachSecondShowsItsColourOverHLSAndOverTheFileItself) {
    ASSERT_TRUE(clipMade);
    ASSERT_TRUE(announced);
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "the file itself" : "HLS");
        auto file = std::make_shared<File>();
        file->setAbsolutePath("/Films/tracks.mp4");
        file->setVideoSize({160, 90});
        file->setPlayWithoutConversion(direct);
        ASSERT_TRUE(open(file)) << [&] {
            std::string log = "the server saw:";
            for (const auto& request : server->requests())
                log += " " + request.method + " " + request.target;
            return log;
        }();
        EXPECT_NE(file->uniqueID(), std::nullopt);
        // The whole clip, though a stream list's segments stamp their first picture at 1.4 s.
        EXPECT_NEAR(movie()->duration(), 4.0, 0.3);
        // The last second is left out: the player ends at its last picture and shows black.
        for (int second : {0, 1, 2}) {
            ASSERT_TRUE(playTo(second + 0.25)) << second;
            EXPECT_EQ(secondOnScreen(), second);
        }
        screen->close();
        screen.reset();
        testsupport::settle(nullptr);
    }
    const auto sent = server->requests();
    int plays = 0;
    for (const auto& request : sent)
        plays += request.target.rfind("/video/play/Films/tracks.mp4?SessionID=", 0) == 0;
    EXPECT_EQ(plays, 2);
}

// A long video plays while the server is still preparing its stream: the playlist handed out grows
// as segments are made, and the player starts on its first segment, not near its last.
TEST_F(StreamingPlaybackTest, ALongVideoPlaysBeforeItsStreamIsWhole) {
    testsupport::TempDir library;
    testsupport::ClipSpec spec;
    spec.name = "long.mp4";
    spec.seconds = 600;
    spec.fps = 2;
    spec.audioTracks = 1; // the sound's queue fills: the player then waits on the clock
    std::filesystem::create_directories(library.path() / "Films");
    ASSERT_FALSE(testsupport::makeClip(library.path() / "Films", spec).empty());
    // Ten minutes the server prepares at four times the pace they play.
    fakepellomar::PellomarServer::Options options;
    options.media = library.path().string();
    options.videoSegmentLength = 1;
    options.streamPace = 4;
    server = std::make_unique<fakepellomar::PellomarServer>(options);
    interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server->port()));
    ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);

    auto file = std::make_shared<File>();
    file->setAbsolutePath("/Films/long.mp4");
    file->setVideoSize({160, 90});
    ASSERT_TRUE(open(file, false));
    // The later seconds lie past the segments the first playlist listed: the player read it again
    // as it grew.
    for (int second : {0, 1, 2, 9, 16}) {
        ASSERT_TRUE(playTo(second + 0.25)) << second;
        EXPECT_EQ(secondOnScreen(), second);
    }
    EXPECT_EQ(server->streamsPreparing(), 1) << "the stream was whole before it played";
}

// A clip stored on its side with a quarter turn to show it, on the iPad: over HLS and as the file
// itself, the player stands it upright and shows all of it, bars beside it, sized by the pictures
// it decodes. What the server told of the size (the stored one, or nonsense) changes nothing.
TEST_F(StreamingPlaybackTest, ATurnedClipShowsUprightAndWholeWhateverSizeTheServerTells) {
    ASSERT_TRUE(announced);
    testsupport::ClipSpec spec;
    spec.name = "turned.mov";
    spec.seconds = 3;
    spec.fps = 2;
    spec.rotate = 90;
    const std::string path = testsupport::makeClip(media.path() / "Films", spec);
    ASSERT_FALSE(path.empty());
    // The side ffmpeg turns the stored top (the white band) to.
    const auto upright = testsupport::ffmpegFrame(path, 0.25, 0, 0);
    ASSERT_EQ(upright.size(), 90u * 160 * 3);
    const bool bandLeft = upright[(80 * 90 + 2) * 3] > 200 && upright[(80 * 90 + 2) * 3 + 1] > 200;
    window.reset();
    testsupport::resetInterface();
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    window = makeWindow();
    backend::Headless pad; // drawing the iPad's screen
    const struct Case {
        const char* what;
        bool direct;
        fnd::Size told;
    } cases[] = {
        {"HLS, the stored size told", false, {160, 90}},
        {"the file, the stored size told", true, {160, 90}},
        {"HLS, a wide size told", false, {1600, 90}},
        {"the file, a tall size told", true, {90, 1600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = std::make_shared<File>();
        file->setAbsolutePath("/Films/turned.mov");
        file->setVideoSize(c.told);
        file->setPlayWithoutConversion(c.direct);
        ASSERT_TRUE(open(file));
        ASSERT_TRUE(playTo(0.25));
        const fnd::Size natural = movie()->naturalSize();
        EXPECT_GT(natural.height, natural.width) << "upright: taller than wide";
        testsupport::settle(movie().get());
        window->layoutIfNeeded();
        // The picture's view has the decoded picture's shape and lies whole inside the player's.
        auto player = movie()->view();
        ASSERT_TRUE(player && player->movieView());
        const gfx::Rect area = player->convertRectToView(player->bounds(), nullptr);
        const gfx::Rect shown = player->movieView()->convertRectToView(player->movieView()->bounds(), nullptr);
        EXPECT_NEAR(shown.width() / shown.height(), natural.width / natural.height, 0.02);
        EXPECT_GE(shown.minX(), area.minX() - 0.5);
        EXPECT_LE(shown.maxX(), area.maxX() + 0.5);
        EXPECT_GE(shown.minY(), area.minY() - 0.5);
        EXPECT_LE(shown.maxY(), area.maxY() + 0.5);
        EXPECT_NEAR(shown.height(), area.height(), 1) << "as tall as the player, bars beside it";
        // On the screen: the stored top (the white band) down the side ffmpeg turns it to, the
        // second's colour beside it, black bars beyond both sides.
        auto shot = pad.screenshot();
        ASSERT_TRUE(shot);
        const auto at = [&](double x, double y) { return testsupport::pixelAt(*shot, x, y); };
        const double colourX = bandLeft ? shown.maxX() - shown.width() / 4 : shown.minX() + shown.width() / 4;
        EXPECT_LT(testsupport::colourDistance(at(colourX, shown.midY()), testsupport::secondColour(0)), 40);
        const gfx::Pixel band =
            at(bandLeft ? shown.minX() + shown.width() / 16 : shown.maxX() - shown.width() / 16, shown.midY());
        EXPECT_GT(int(band.r) + band.g + band.b, 3 * 180) << "the band: nothing cut off at the side";
        for (double x : {area.minX() + 4, area.maxX() - 4}) {
            const gfx::Pixel bar = at(x, shown.midY());
            EXPECT_LT(int(bar.r) + bar.g + bar.b, 60) << "a bar at x " << x;
        }
        screen->close();
        screen.reset();
        testsupport::settle(nullptr);
    }
}

TEST_F(StreamingPlaybackTest, AStreamTheServerCannotPrepareFailsTheLoad) {
    ASSERT_TRUE(announced);
    auto file = std::make_shared<File>();
    file->setAbsolutePath("/Films/missing.mp4");
    file->setVideoSize({160, 90});
    bool failed = false;
    auto item = HXMediaFile::mediaWithURL(fnd::URL::parse(interface->directDownloadUrl(*file)), 0, file,
                                          HXMediaSourceTypeStreaming);
    auto player = std::make_shared<HXMPlayerPellomar>(item);
    struct Delegate : HXMPlayerDelegate {
        bool* failed;
        void playerFailedLoad(HXMPlayer&) override { *failed = true; }
        void playerWillLoad(HXMPlayer&) override {}
        void playerDidLoad(HXMPlayer&) override {}
        void playerDidFinish(HXMPlayer&) override {}
        void playerWillTeardown(HXMPlayer&) override {}
        void playerDidTeardown(HXMPlayer&) override {}
        void playerDidUpdatePlaybackState(HXMPlayer&) override {}
        void playerDidUpdateLoadState(HXMPlayer&) override {}
        void playerUpdatedDuration(HXMPlayer&) override {}
        void playerUpdatedCurrentPlaybackTime(HXMPlayer&) override {}
        void playerUpdatedNaturalSize(HXMPlayer&) override {}
        void playerAirplayActiveChanged(HXMPlayer&) override {}
    };
    auto delegate = std::make_shared<Delegate>();
    delegate->failed = &failed;
    player->setDelegate(delegate);
    player->prepareToPlay();
    testsupport::turnMainLoopUntil([&] { return failed; });
    EXPECT_FALSE(player->moviePlayer());
}

} // namespace
