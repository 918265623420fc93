#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerFFMpeg.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/AlertView.h"

#include "support/Finger.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/RawHTTPServer.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const char* const kNames[] = {HXMediaPlayerPlaylistItemChangedNotification, HXMediaPlayerPlayingStartedNotification,
                              HXMediaPlayerPlayStateUpdatedNotification,    HXMediaPlayerPlayingFinishedNotification,
                              HXMediaPlayerPlayingFailedNotification,       HXMediaPlayerPlaylistFinishedNotification,
                              HXMediaPlayerUserStoppedNotification,         HXMediaPlayerToggledFullscreenNotification,
                              HXMediaPlayerToggledOrientationLockNotification,
                              HXMediaPlayerAirplayActiveChangedNotification};

std::string shortName(const std::string& name) {
    std::string s = name.substr(std::string("HXMediaPlayer").size());
    return s.substr(0, s.size() - std::string("Notification").size());
}

using Request = testsupport::RawHTTPServer::Request;
using Response = testsupport::RawHTTPServer::Response;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The alerts on screen, oldest first.
std::vector<std::shared_ptr<ui::AlertView>> visibleAlerts() {
    std::vector<std::shared_ptr<ui::AlertView>> found;
    for (const auto& w : ui::Application::sharedApplication().windows())
        for (const auto& v : w->subviews())
            if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(v); alert && alert->isVisible())
                found.push_back(alert);
    return found;
}

class HXMediaPlayerViewControllerTest : public testsupport::InterfaceTest {
protected:
    HXMediaPlayerViewControllerTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetAudio();
        HXThemeBundle::resetForTesting();
        FFMoviePlayerEngine::install();
        InterfaceEngine::resetForTesting();
        testsupport::ClipSpec spec;
        spec.name = "one.mp4";
        spec.seconds = 2;
        spec.fps = 10;
        spec.audioFirst = true;
        clip = testsupport::makeClip(dir.path(), spec);
        spec.name = "two.mkv";
        second = testsupport::makeClip(dir.path(), spec);
        for (const char* name : kNames)
            fnd::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const fnd::Notification& n) {
                if (screen && n.object == screen.get()) heard.push_back(shortName(n.name));
            });
        window = makeWindow();
    }
    ~HXMediaPlayerViewControllerTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (screen) screen->close();
        screen.reset();
        testsupport::settle(nullptr);
        fnd::DispatchQueue::resetForTesting();
        InterfaceEngine::resetForTesting();
        av::MoviePlayerController::setEngineFactory(nullptr);
        testsupport::resetAudio();
    }

    static HXMediaFile::Ptr item(const std::string& path, std::int32_t type = HXMediaSourceTypeDefault,
                                 double last = 0, double duration = 0) {
        auto f = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(path), last, nullptr, type);
        f->setDuration(duration);
        return f;
    }

    void open(std::vector<HXMediaFile::Ptr> items, std::int32_t resumeMode = 0) {
        screen = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::move(items)));
        screen->setResumeMode(resumeMode);
        window->addSubview(screen->view());
    }

    // The FFmpeg movie the current back end plays, whichever back end it is.
    std::shared_ptr<FFMoviePlayer> decoder() const {
        auto p = screen ? screen->player() : nullptr;
        if (auto ff = std::dynamic_pointer_cast<HXMPlayerFFMpeg>(p)) return ff->moviePlayer();
        if (auto mp = std::dynamic_pointer_cast<HXMPlayerMPMovie>(p))
            if (mp->moviePlayer())
                if (auto engine = std::dynamic_pointer_cast<FFMoviePlayerEngine>(mp->moviePlayer()->engine()))
                    return engine->moviePlayer();
        return nullptr;
    }

    // Plays on the manual clock (from one decoder to the next as items change) until done().
    bool run(const std::function<bool()>& done, double seconds) {
        const double end = fnd::Clock::now() + seconds;
        while (fnd::Clock::now() < end) {
            // Held for the step: the item may change (and its movie go) inside it.
            const auto movie = decoder();
            if (!testsupport::playUntil(movie.get(), done, std::min(0.05, end - fnd::Clock::now()))) {
                if (done()) return true;
            } else {
                return true;
            }
            // A streaming address comes from a background thread, in real time.
            if (auto p = screen ? screen->player() : nullptr; p && p->preventTeardown())
                testsupport::turnMainLoopUntil([p] { return !p->preventTeardown(); });
        }
        return done();
    }

    int count(const std::string& name) const { return int(std::count(heard.begin(), heard.end(), name)); }
    // The notifications heard, with state updates merged into one.
    std::vector<std::string> story() const {
        std::vector<std::string> s;
        for (const auto& h : heard)
            if (s.empty() || h != s.back()) s.push_back(h);
        return s;
    }

    testsupport::TempDir dir;
    std::string clip, second;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HXMediaPlayerViewController> screen;
    std::vector<std::string> heard;
};

TEST_F(HXMediaPlayerViewControllerTest, ResumeBoundsAreStrict) {
    struct Case {
        std::int32_t mode;
        double last;
        bool asks;
        double start;
    };
    const Case cases[] = {{1, 5, false, 0},  {1, 5.5, true, -1}, {1, 95, false, 0},
                          {2, 94, false, 94}, {2, 96, false, 0},  {0, 50, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.last));
        auto before = MessageAlert::lastAlert();
        open({item(clip, HXMediaSourceTypeDefault, c.last, 100)}, c.mode);
        screen->play();
        auto alert = MessageAlert::lastAlert();
        const bool asked = alert && alert != before && alert->isVisible();
        EXPECT_EQ(asked, c.asks);
        ASSERT_TRUE(screen->player());
        if (asked) {
            EXPECT_EQ(alert->title(), "Resume Video");
            EXPECT_EQ(alert->message(), "Do you wish to resume the video from 00:05 ?");
            clock.advance(1); // the entrance takes no touches
            auto button = alert->buttonAtIndex(1); // "Resume"
            ASSERT_TRUE(button && button->window());
            testsupport::Finger(button->window()).tap(button->convertPointToView({8, 8}, button->window().get()));
            clock.advance(1);
            EXPECT_EQ(screen->player()->initialPlaybackTime(), c.last);
        } else {
            EXPECT_EQ(screen->player()->initialPlaybackTime(), c.start);
        }
        screen->close();
        screen.reset();
        testsupport::settle(nullptr);
    }
}

TEST_F(HXMediaPlayerViewControllerTest, APlaylistOfEveryBackEndTellsItsStoryInOrder) {
    // The streaming server: it prepares any file and answers an address on itself.
    const std::string bytes = contents(second);
    int port = 0;
    testsupport::RawHTTPServer server([&](const Request& r) {
        if (r.method == "POST" && r.target.rfind("/video/play/", 0) == 0)
            return Response{200, {{"Content-Type", "text/xml"}},
                            "<Pellomar><URL>http://127.0.0.1:" + std::to_string(port) +
                                "/video/stream/abc/clip.mkv</URL></Pellomar>"};
        if (r.method == "GET" && r.target == "/video/stream/abc/clip.mkv")
            return Response{200, {{"Content-Type", "video/x-matroska"}}, bytes};
        return Response{404, {}, ""};
    });
    port = server.port();
    InterfaceEngine::sharedInstance().setCurrentInterface(std::make_shared<ServerInterface>("127.0.0.1", server.port()));
    auto streamed = item(second, HXMediaSourceTypeStreaming);
    auto file = std::make_shared<File>();
    file->setAbsolutePath("/Movies/clip.mkv");
    streamed->setUserInfo(file);

    auto a = item(clip), b = item(second, HXMediaSourceTypeFFMpeg);
    open({a, b, streamed});
    screen->play();
    ASSERT_TRUE(run([&] { return count("PlaylistFinished") == 1; }, 20)) << ::testing::PrintToString(story());
    const std::vector<std::string> one = {"PlaylistItemChanged", "PlayingStarted", "PlayStateUpdated", "PlayingFinished"};
    std::vector<std::string> expected;
    for (int k = 0; k < 3; ++k) expected.insert(expected.end(), one.begin(), one.end());
    expected.push_back("PlaylistFinished");
    EXPECT_EQ(story(), expected);
    EXPECT_EQ(file->uniqueID(), "abc");
    EXPECT_EQ(screen->playlist()->currentIndex(), -1) << "repeat off ends past the last item";
    for (const auto& i : {a, b, streamed}) EXPECT_NEAR(i->duration(), 2.0, 0.15);
    EXPECT_EQ(a->lastPlaybackTime(), 0) << "reset after playing to the end";
    EXPECT_EQ(b->lastPlaybackTime(), 0);
    EXPECT_GT(streamed->lastPlaybackTime(), 1.5) << "the end of the playlist keeps the last position";

    // The user's own actions.
    heard.clear();
    screen->movieViewFullscreen();
    screen->movieViewOrientationLock();
    screen->movieViewStop();
    EXPECT_EQ(heard, (std::vector<std::string>{"ToggledFullscreen", "ToggledOrientationLock", "UserStopped"}));
    EXPECT_EQ(screen->orientationLock(), 2) << "portrait view: locked to portrait";
}

TEST_F(HXMediaPlayerViewControllerTest, RepeatOneRestartsTheItemFromTheStart) {
    auto a = item(clip);
    open({a});
    screen->playlist()->setRepeatMode(HXMediaRepeatModeOne);
    screen->play();
    ASSERT_TRUE(run([&] { return count("PlayingStarted") == 2; }, 6));
    EXPECT_EQ(count("PlayingFinished"), 1);
    EXPECT_EQ(screen->playlist()->currentIndex(), 0);
    EXPECT_EQ(screen->player()->initialPlaybackTime(), 0);
    EXPECT_EQ(a->lastPlaybackTime(), 0);
    EXPECT_EQ(count("PlaylistFinished"), 0);
}

TEST_F(HXMediaPlayerViewControllerTest, OrientationFollowsTheVideoAndAnInactivePauseIsTheUsers) {
    testsupport::ClipSpec spec;
    spec.name = "wide.mp4";
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 3;
    spec.fps = 10;
    const std::string wide = testsupport::makeClip(dir.path(), spec);
    open({item(wide)});
    screen->setOrientationLock(1);
    EXPECT_EQ(screen->supportedInterfaceOrientations(), unsigned(ui::InterfaceOrientationMaskAll));
    screen->play();
    ASSERT_TRUE(run([&] { return screen->playbackState() == HXMediaPlaybackStatePlaying; }, 3));
    EXPECT_EQ(screen->supportedInterfaceOrientations(), unsigned(ui::InterfaceOrientationMaskLandscape));
    EXPECT_GE(count("ToggledOrientationLock"), 1) << "the picture's size became known";

    auto controls = screen->mediaPlayerView()->interfaceView();
    EXPECT_TRUE(controls->playButton()->isSelected());
    ui::Application::sharedApplication().becomeActive();
    ui::Application::sharedApplication().resignActive();
    // The movie pauses by itself (as it does when the application goes to the background).
    decoder()->pause();
    EXPECT_TRUE(screen->player()->isUserPaused());
    EXPECT_FALSE(controls->playButton()->isSelected()) << "the paused look when the user comes back";
}

TEST_F(HXMediaPlayerViewControllerTest, OneTickTimerWhateverThePausesAndNoneAfterTeardown) {
    open({item(clip)});
    screen->play();
    ASSERT_TRUE(run([&] { return screen->playbackState() == HXMediaPlaybackStatePlaying; }, 3));
    auto backEnd = std::dynamic_pointer_cast<HXMPlayerMPMovie>(screen->player());
    ASSERT_TRUE(backEnd);
    const std::size_t timers = fnd::RunLoop::main().scheduledCount();
    for (int k = 0; k < 4; ++k) {
        screen->pause();
        screen->play();
        testsupport::settle(decoder().get());
    }
    EXPECT_TRUE(backEnd->currentPlaybackTimer());
    EXPECT_EQ(fnd::RunLoop::main().scheduledCount(), timers);
    std::weak_ptr<HXMPlayer> weak = backEnd;
    backEnd.reset();
    screen->close();
    testsupport::settle(nullptr);
    EXPECT_TRUE(weak.expired()) << "nothing keeps a torn-down back end";
    EXPECT_EQ(count("PlayingFinished"), 1) << "closed while playing";
}

TEST_F(HXMediaPlayerViewControllerTest, ALateStreamingAddressIsRetriedOnTheFirstTry) {
    testsupport::Gate answer;
    std::atomic<int> asked{0};
    testsupport::RawHTTPServer server([&](const Request&) {
        ++asked;
        answer.wait();
        return Response{200, {}, "<Pellomar><URL>http://127.0.0.1:1/none.mp4</URL></Pellomar>"};
    });
    InterfaceEngine::sharedInstance().setCurrentInterface(std::make_shared<ServerInterface>("127.0.0.1", server.port()));
    auto streamed = item(second, HXMediaSourceTypeStreaming);
    auto file = std::make_shared<File>();
    file->setAbsolutePath("/Movies/late.mkv");
    streamed->setUserInfo(file);
    open({streamed, item(clip)});
    screen->play();
    auto first = screen->player();
    ASSERT_TRUE(first);
    testsupport::turnMainLoopUntil([&] { return asked == 1; });
    screen->next();
    clock.advance(0.25 + 0.1 * 5);
    EXPECT_EQ(screen->player(), first) << "held while the address request runs";
    EXPECT_TRUE(screen->waitingForPlayerTeardown());
    const int changes = count("PlaylistItemChanged");
    answer.open();
    testsupport::turnMainLoopUntil([&] { return !first->preventTeardown(); });
    EXPECT_FALSE(std::dynamic_pointer_cast<HXMPlayerMPMovie>(first)->moviePlayer()) << "no player for a late answer";
    clock.advance(0.1);
    EXPECT_NE(screen->player(), first);
    EXPECT_FALSE(screen->waitingForPlayerTeardown());
    EXPECT_EQ(count("PlaylistItemChanged"), changes + 1) << "each try posts it again";
    EXPECT_EQ(count("PlayingFailed"), 0);
}

TEST_F(HXMediaPlayerViewControllerTest, BadInputShowsPlaybackFailedAndStaysOnTheItem) {
    testsupport::RawHTTPServer server(
        [](const Request&) { return Response{200, {}, "<Pellomar><Error>busy</Error></Pellomar>"}; });
    InterfaceEngine::sharedInstance().setCurrentInterface(std::make_shared<ServerInterface>("127.0.0.1", server.port()));
    auto noURL = item(clip, HXMediaSourceTypeStreaming);
    noURL->setUserInfo(std::make_shared<File>());
    const std::string truncated = testsupport::truncatedCopy(clip, 0.3, "cut.mp4", "mdat");
    const std::string sound = testsupport::makeAudioOnlyClip(dir.path());
    auto refused = HXMediaFile::mediaWithURL(
        fnd::URL::parse("http://127.0.0.1:" + std::to_string(testsupport::HTTPTestServer::unusedPort()) + "/x.mp4"));
    struct Case {
        const char* what;
        HXMediaFile::Ptr file;
    };
    const Case cases[] = {{"truncated", item(truncated)},
                          {"no video", item(sound)},
                          {"refused address", refused},
                          {"server without URL", noURL},
                          {"no file", item(clip + ".missing", HXMediaSourceTypeFFMpeg)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        auto before = visibleAlerts().size();
        open({c.file, item(clip)});
        screen->play();
        ASSERT_TRUE(run([&] { return count("PlayingFailed") == 1; }, 10)) << ::testing::PrintToString(story());
        auto alerts = visibleAlerts();
        ASSERT_GT(alerts.size(), before);
        EXPECT_EQ(alerts.back()->title(), "Playback Failed");
        EXPECT_EQ(alerts.back()->message(), "Movie could not be played");
        clock.advance(1);
        auto ok = alerts.back()->buttonAtIndex(0);
        testsupport::Finger(ok->window()).tap(ok->convertPointToView({8, 8}, ok->window().get()));
        clock.advance(1);
        EXPECT_FALSE(screen->player());
        EXPECT_EQ(screen->playlist()->currentIndex(), 0) << "stays on the item";
        screen->close();
        screen.reset();
        testsupport::settle(nullptr);
    }
}

} // namespace

namespace {

TEST_F(HXMediaPlayerViewControllerTest, ALongPressScansThreeTimesAsFastBothWays) {
    testsupport::ClipSpec spec;
    spec.name = "long.mp4";
    spec.seconds = 12;
    spec.fps = 4;
    const std::string longer = testsupport::makeClip(dir.path(), spec);
    open({item(longer)});
    screen->play();
    ASSERT_TRUE(run([&] { return screen->player() && screen->player()->currentPlaybackTime() >= 1; }, 3));
    std::vector<std::int32_t> states;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, HXMediaPlayerPlayStateUpdatedNotification, screen.get(),
        [&](const fnd::Notification&) { states.push_back(screen->playbackState()); });
    screen->movieViewFastForward(true);
    EXPECT_EQ(screen->playbackState(), HXMediaPlaybackStateSeekingForward);
    const double from = screen->player()->currentPlaybackTime();
    ASSERT_TRUE(run([&] { return screen->player()->currentPlaybackTime() >= from + 4.5; }, 2));
    const double reached = screen->player()->currentPlaybackTime();
    screen->movieViewFastForward(false);
    EXPECT_EQ(screen->playbackState(), HXMediaPlaybackStatePlaying);
    // The decoder may not have shown the scan's last picture yet: the rewind starts from where the
    // scan ended all the same, not from the decoder's older position.
    screen->movieViewRewind(true);
    EXPECT_EQ(screen->playbackState(), HXMediaPlaybackStateSeekingBackward);
    const double back = screen->player()->currentPlaybackTime();
    EXPECT_NEAR(back, reached, av::MoviePlayerController::kSeekSettledWithin);
    ASSERT_TRUE(run([&] { return screen->player()->currentPlaybackTime() <= back - 2.5; }, 1.5))
        << back << " -> " << screen->player()->currentPlaybackTime() << " state " << screen->playbackState();
    screen->movieViewRewind(false);
    EXPECT_NE(std::find(states.begin(), states.end(), HXMediaPlaybackStateSeekingForward), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), HXMediaPlaybackStateSeekingBackward), states.end());
    EXPECT_EQ(count("PlayingFinished"), 0);
}

} // namespace

namespace {

TEST_F(HXMediaPlayerViewControllerTest, AStalledAddressFailsInTimeAndAStopDoesNotWaitForIt) {
    testsupport::Gate release;
    std::atomic<int> connections{0};
    testsupport::RawHTTPServer silent([&](const Request&) {
        ++connections;
        release.wait(); // accepts and says nothing
        return Response{500, {}, ""};
    });
    const std::string address = "http://127.0.0.1:" + std::to_string(silent.port()) + "/movie.mp4";
    auto stalled = HXMediaFile::mediaWithURL(fnd::URL::parse(address));
    open({stalled, item(clip)});
    screen->play();
    testsupport::turnMainLoopUntil([&] { return connections == 1; });
    clock.advance(FFMoviePlayer::kOpenTimeout + 1);
    testsupport::turnMainLoopUntil([&] { return count("PlayingFailed") == 1; });
    EXPECT_FALSE(screen->player());
    EXPECT_EQ(screen->playlist()->currentIndex(), 0);
    for (auto& alert : visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    release.open();

    // Stopped while the address is silent: the screen goes at once.
    testsupport::Gate again;
    testsupport::RawHTTPServer silentToo([&](const Request&) {
        again.wait();
        return Response{500, {}, ""};
    });
    screen->close();
    heard.clear();
    open({HXMediaFile::mediaWithURL(fnd::URL::parse("http://127.0.0.1:" + std::to_string(silentToo.port()) + "/m.mp4"))});
    screen->play();
    fnd::RunLoop::main().runUntil([] { return false; }, 0.2);
    const auto start = std::chrono::steady_clock::now();
    screen->close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    again.open();
}

} // namespace
