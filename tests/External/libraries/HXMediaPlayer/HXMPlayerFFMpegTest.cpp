#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerFFMpeg.h"

#include "External/libraries/UIKit/UI Categories/UIApplication+ScreenMirroring.h"
#include "Platform/UIKit/Screen.h"

#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class Screen : public HXMPlayerDelegate {
public:
    std::vector<std::string> calls;
    void playerWillLoad(HXMPlayer&) override { calls.push_back("willLoad"); }
    void playerDidLoad(HXMPlayer&) override { calls.push_back("didLoad"); }
    void playerFailedLoad(HXMPlayer&) override { calls.push_back("failedLoad"); }
    void playerDidFinish(HXMPlayer&) override { calls.push_back("didFinish"); }
    void playerWillTeardown(HXMPlayer&) override { calls.push_back("willTeardown"); }
    void playerDidTeardown(HXMPlayer&) override { calls.push_back("didTeardown"); }
    void playerDidUpdatePlaybackState(HXMPlayer& p) override {
        calls.push_back("state " + std::to_string(p.playbackState()));
    }
    void playerDidUpdateLoadState(HXMPlayer& p) override { calls.push_back("load " + std::to_string(p.loadState())); }
    void playerUpdatedDuration(HXMPlayer&) override { calls.push_back("duration"); }
    void playerUpdatedCurrentPlaybackTime(HXMPlayer&) override { calls.push_back("time"); }
    void playerUpdatedNaturalSize(HXMPlayer&) override { calls.push_back("size"); }
    void playerAirplayActiveChanged(HXMPlayer&) override { calls.push_back("airplay"); }
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

class HXMPlayerFFMpegTest : public testsupport::InterfaceTest {
protected:
    HXMPlayerFFMpegTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetAudio();
        ScreenMirroring::resetForTesting();
        testsupport::ClipSpec spec;
        spec.name = "movie.mp4";
        spec.seconds = 3;
        spec.fps = 10;
        spec.audioFirst = true;
        path = testsupport::makeClip(dir.path(), spec);
    }
    ~HXMPlayerFFMpegTest() override {
        for (auto& p : players)
            p->teardown();
        testsupport::settle(nullptr);
        testsupport::resetAudio();
        ScreenMirroring::resetForTesting();
    }
    std::shared_ptr<HXMPlayerFFMpeg> make(const std::shared_ptr<Screen>& screen) {
        auto p = HXMPlayerFFMpeg::create(
            HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(path), 0, nullptr, HXMediaSourceTypeFFMpeg));
        p->setDelegate(screen);
        players.push_back(p);
        return p;
    }
    const FFMoviePlayer* movie(const std::shared_ptr<HXMPlayerFFMpeg>& p) { return p->moviePlayer().get(); }

    testsupport::TempDir dir;
    std::string path;
    std::vector<std::shared_ptr<HXMPlayerFFMpeg>> players;
};

} // namespace

TEST_F(HXMPlayerFFMpegTest, LoadsPlaysAndReportsTheMovie) {
    auto screen = std::make_shared<Screen>();
    auto p = make(screen);
    EXPECT_FALSE(p->view());
    EXPECT_EQ(p->naturalSize(), (fnd::Size{}));
    p->setInitialPlaybackTime(1.0);
    p->prepareToPlay();
    ASSERT_TRUE(p->moviePlayer());
    EXPECT_EQ(p->moviePlayer()->quality(), 1) << "32-bit pictures";
    EXPECT_EQ(p->moviePlayer()->initialPlaybackTime(), 1.0f);
    EXPECT_EQ(p->view(), p->moviePlayer()->view());
    ASSERT_TRUE(testsupport::playUntil(movie(p), [&] { return !p->isLoading(); }, 2));
    EXPECT_EQ(screen->calls.front(), "willLoad");
    EXPECT_EQ(screen->count("didLoad"), 1);
    p->play();
    EXPECT_FALSE(p->isUserPaused());
    ASSERT_TRUE(testsupport::playUntil(movie(p), [&] { return screen->count("didFinish") == 1; }, 5));
    EXPECT_GE(p->lastPlaybackTime(), 1.0) << "started at the initial time";
    EXPECT_GE(screen->count("time"), 1);
    EXPECT_GE(screen->count("duration"), 2);
    EXPECT_GE(screen->count("size"), 1);
    EXPECT_NEAR(p->duration(), 3.0, 0.15);
    EXPECT_EQ(screen->calls.back(), "didFinish");
    EXPECT_EQ(p->finishReason(), HXMediaFinishReasonPlaybackEnded);
    EXPECT_EQ(p->playbackState(), HXMediaPlaybackStateStopped);

    p->teardown();
    EXPECT_FALSE(p->moviePlayer());
    EXPECT_EQ(screen->calls.back(), "didTeardown");
}

TEST_F(HXMPlayerFFMpegTest, AStopByTheUserStaysOneAndOtherPlayersReportsAreIgnored) {
    auto screen = std::make_shared<Screen>(), otherScreen = std::make_shared<Screen>();
    auto p = make(screen), other = make(otherScreen);
    // The other movie plays a little and is stopped by its user (both would share the one output).
    other->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(movie(other), [&] { return other->playbackState() == 1; }, 3));
    other->stop();
    testsupport::settle(nullptr);
    p->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(movie(p), [&] { return p->moviePlayer()->currentPlaybackTime() > 0.5; }, 3));
    EXPECT_EQ(otherScreen->count("didFinish"), 1);
    EXPECT_EQ(screen->count("didFinish"), 0) << "another player's finish is not ours";
    EXPECT_EQ(other->finishReason(), HXMediaFinishReasonUserExited);

    p->pause();
    EXPECT_TRUE(p->isUserPaused());
    p->stop();
    testsupport::settle(movie(p));
    EXPECT_FALSE(p->isUserPaused());
    EXPECT_EQ(p->finishReason(), HXMediaFinishReasonUserExited) << "the movie's reason 0 does not replace it";
    EXPECT_EQ(screen->calls.back(), "didFinish");
}

TEST_F(HXMPlayerFFMpegTest, FailuresAndTeardownReports) {
    auto screen = std::make_shared<Screen>();
    auto noAddress = HXMPlayerFFMpeg::create(HXMediaFile::mediaWithURL(std::nullopt));
    noAddress->setDelegate(screen);
    noAddress->prepareToPlay();
    EXPECT_EQ(screen->calls.back(), "failedLoad");
    EXPECT_FALSE(noAddress->moviePlayer());

    screen->calls.clear();
    auto broken = HXMPlayerFFMpeg::create(HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(path + ".none")));
    broken->setDelegate(screen);
    players.push_back(broken);
    broken->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(broken->moviePlayer().get(),
                                       [&] { return screen->count("failedLoad") == 1; }, 2));
    EXPECT_EQ(broken->finishReason(), HXMediaFinishReasonPlaybackError);

    // After teardown began, the movie player's reports are dropped.
    auto p = make(screen);
    p->prepareToPlay();
    ASSERT_TRUE(testsupport::playUntil(movie(p), [&] { return !p->isLoading(); }, 2));
    screen->calls.clear();
    p->teardown();
    testsupport::settle(nullptr);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"willTeardown", "didTeardown"}));
}

TEST_F(HXMPlayerFFMpegTest, AirplayIsActiveWhileTheScreenIsMirrored) {
    auto p = make(std::make_shared<Screen>());
    EXPECT_FALSE(p->isAirplayActive());
    auto tv = ui::Screen::connectExternalScreen({ui::ScreenMode{{1280, 720}}});
    ScreenMirroring::setupScreenMirroringWithFramesPerSecond(0);
    ASSERT_TRUE(ScreenMirroring::isScreenMirroringActive());
    EXPECT_TRUE(p->isAirplayActive());
    ScreenMirroring::disableScreenMirroring();
    EXPECT_FALSE(p->isAirplayActive());
}
