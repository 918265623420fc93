// The player screen as a user meets it, on clips made by ffmpeg and drawn headless: the picture
// moves, the controls hide on their timer and come back on a tap, the slider and the 30 s jump land
// where they say, and the end shows the clip's own length.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "Platform/Backend/Headless.h"

#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class PlayerPlaybackTest : public testsupport::InterfaceTest {
protected:
    PlayerPlaybackTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetAudio();
        HXThemeBundle::resetForTesting();
        FFMoviePlayerEngine::install();
        window = makeWindow();
    }
    ~PlayerPlaybackTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (screen) screen->close();
        screen.reset();
        testsupport::settle(nullptr);
        av::MoviePlayerController::setEngineFactory(nullptr);
        testsupport::resetAudio();
    }

    std::string makeClip(const std::string& name, int seconds, int fps) {
        testsupport::ClipSpec spec;
        spec.name = name;
        spec.seconds = seconds;
        spec.fps = fps;
        return testsupport::makeClip(dir.path(), spec);
    }

    // The screen on the window, playing `path` until the decoder runs.
    void open(const std::string& path) {
        auto file = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(path));
        file->setTitle(std::string("Clip"));
        screen = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{file}));
        screen->view()->setFrame(window->bounds());
        window->addSubview(screen->view());
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, HXMediaPlayerPlaylistFinishedNotification, screen.get(),
            [this](const fnd::Notification&) { finished = true; });
        screen->play();
        for (int k = 0; k < 300 && !movie(); ++k) clock.advance(0.01);
        ASSERT_TRUE(movie());
    }
    std::shared_ptr<FFMoviePlayer> movie() const { return testsupport::decoderOf(screen); }
    std::shared_ptr<HXMediaInterfaceView> controls() const { return screen->mediaPlayerView()->interfaceView(); }
    bool playTo(double seconds, double within = 5) {
        auto m = movie();
        return m && testsupport::playUntil(m.get(), [&] { return m->currentPlaybackTime() >= seconds; }, within);
    }
    // The picture as the screen shows it: the second its lower part comes from (-1 for black).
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

    testsupport::TempDir dir;
    std::shared_ptr<ui::Window> window;
    backend::Headless headless;
    std::shared_ptr<HXMediaPlayerViewController> screen;
    bool finished = false;
};

TEST_F(PlayerPlaybackTest, ThePictureMovesAndTheEndShowsTheClipsOwnLength) {
    const std::string path = makeClip("fifteen.mp4", 15, 2);
    ASSERT_FALSE(path.empty());
    open(path);
    ASSERT_TRUE(playTo(1.0));
    const int one = secondOnScreen();
    ASSERT_TRUE(playTo(2.0));
    const int two = secondOnScreen();
    EXPECT_EQ(one, 1);
    EXPECT_EQ(two, 2) << "two pictures a second apart differ";

    ASSERT_TRUE(testsupport::playUntil(movie().get(), [&] { return finished; }, 16));
    EXPECT_EQ(controls()->timeLabel()->text(), "00:15");
    EXPECT_EQ(controls()->durationLabel()->text(), "00:00");
    EXPECT_FLOAT_EQ(controls()->positionSlider()->value(), 1.0f);
}

TEST_F(PlayerPlaybackTest, TheControlsHideAfterFiveSecondsAndATapBringsThemBack) {
    const std::string path = makeClip("controls.mp4", 12, 2);
    ASSERT_FALSE(path.empty());
    open(path);
    ASSERT_TRUE(playTo(0.5));
    controls()->setControlsHidden(false, false);
    ASSERT_FALSE(controls()->controlsHidden());
    ASSERT_TRUE(playTo(movie()->currentPlaybackTime() + 4.5));
    EXPECT_FALSE(controls()->controlsHidden()) << "still shown before 5 s";
    ASSERT_TRUE(playTo(movie()->currentPlaybackTime() + 1.0));
    EXPECT_TRUE(controls()->controlsHidden()) << "hidden after 5 s";

    const gfx::Rect b = window->bounds();
    headless.tap({b.midX(), b.midY()});
    clock.advance(1.0);
    EXPECT_FALSE(controls()->controlsHidden()) << "a tap shows them again";
}

TEST_F(PlayerPlaybackTest, TheSliderAndTheJumpsLandWhereTheySay) {
    const std::string path = makeClip("long.mp4", 45, 2);
    ASSERT_FALSE(path.empty());
    const auto duration = testsupport::probeDuration(path);
    ASSERT_TRUE(duration);
    open(path);
    ASSERT_TRUE(playTo(3.0));
    auto v = controls();
    ASSERT_NEAR(v->duration(), *duration, 0.1);
    auto m = movie();
    auto near = [&](double target) {
        return testsupport::playUntil(
            m.get(), [&] { return std::abs(m->currentPlaybackTime() - target) < 1.0; }, 2);
    };

    // The 30 s jumps, forwards and back.
    const double from = m->currentPlaybackTime();
    v->actionForward30Sec();
    ASSERT_TRUE(near(from + 30.5)) << "the 30 s jump moves the movie: " << m->currentPlaybackTime();
    EXPECT_EQ(secondOnScreen(), int(m->currentPlaybackTime()));
    const double later = m->currentPlaybackTime();
    v->actionBack30Sec();
    ASSERT_TRUE(near(later - 29.5)) << m->currentPlaybackTime();

    // The slider dragged to the middle shows the picture ffmpeg shows there.
    v->positionSliderStarted();
    v->positionSlider()->setValue(0.5);
    v->positionChangedValue();
    v->positionSliderEnded();
    ASSERT_TRUE(near(*duration / 2 + 0.5)) << m->currentPlaybackTime();
    screen->pause();
    testsupport::settle(m.get());
    auto pixels = m->movieView()->shownPicture();
    ASSERT_TRUE(pixels);
    const auto reference =
        testsupport::ffmpegFrame(path, m->currentPlaybackTime(), pixels->width(), pixels->height());
    EXPECT_LT(testsupport::meanDifference(*pixels, reference), 12);
    EXPECT_EQ(secondOnScreen(), int(m->currentPlaybackTime()));
}

} // namespace
