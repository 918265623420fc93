// The player screen drawn headless on both device frames, and its second screen.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Media/AudioSession.h"

#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>

namespace {

std::filesystem::path samples() {
    auto f = testsupport::screenshotFolder("theme-samples");
    return f;
}

class HXMediaPlayerScreenTest : public testsupport::InterfaceTest {
protected:
    HXMediaPlayerScreenTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::resetAudio();
        HXThemeBundle::resetForTesting();
        FFMoviePlayerEngine::install();
        testsupport::ClipSpec spec;
        spec.name = "wide.mp4";
        spec.width = 640;
        spec.height = 360;
        spec.seconds = 4;
        spec.fps = 10;
        clip = testsupport::makeClip(dir.path(), spec);
    }
    ~HXMediaPlayerScreenTest() override {
        if (screen) screen->close();
        screen.reset();
        testsupport::settle(nullptr);
        av::MoviePlayerController::setEngineFactory(nullptr);
        testsupport::resetAudio();
    }

    std::shared_ptr<FFMoviePlayer> decoder() const {
        auto mp = std::dynamic_pointer_cast<HXMPlayerMPMovie>(screen ? screen->player() : nullptr);
        if (!mp || !mp->moviePlayer()) return nullptr;
        auto engine = std::dynamic_pointer_cast<FFMoviePlayerEngine>(mp->moviePlayer()->engine());
        return engine ? engine->moviePlayer() : nullptr;
    }

    // The screen on a window, playing until `seconds` into the clip, controls shown.
    void playInto(const std::shared_ptr<ui::View>& host, double seconds) {
        auto file = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(clip));
        file->setTitle(std::string("Harbour at dusk"));
        screen = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{file}));
        screen->view()->setFrame(host->bounds());
        host->addSubview(screen->view());
        screen->play();
        for (int k = 0; k < 200 && !decoder(); ++k) clock.advance(0.01);
        auto movie = decoder();
        ASSERT_TRUE(movie);
        ASSERT_TRUE(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= seconds; }, 4));
        screen->pause();
        testsupport::settle(movie.get());
        screen->mediaPlayerView()->interfaceView()->forceControlsVisible();
        screen->mediaPlayerView()->layoutIfNeeded();
        clock.advance(0.5);
    }

    testsupport::TempDir dir;
    std::string clip;
    std::shared_ptr<HXMediaPlayerViewController> screen;
};

TEST_F(HXMediaPlayerScreenTest, ControlsBufferingPopoverAndTheTVOnBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const std::string device = idiom == fnd::InterfaceIdiom::Phone ? "iphone" : "ipad";
        SCOPED_TRACE(device);
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
        auto window = makeWindow();
        const gfx::Rect screenBounds = window->bounds();
        backend::Headless headless;

        // Portrait.
        playInto(window, 1.5);
        auto controls = screen->mediaPlayerView()->interfaceView();
        auto shot = headless.screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(headless.writePNG((samples() / ("player-" + device + "-portrait.png")).string()));
        const gfx::Rect bar = controls->transportBackground()->convertRectToView(
            controls->transportBackground()->bounds(), nullptr);
        // The plate is dark and see-through over the picture; the play button's glyph is light.
        const gfx::Pixel plate = testsupport::pixelAt(*shot, bar.minX() + 8, bar.midY());
        EXPECT_LT(int(plate.r) + plate.g + plate.b, 3 * 110);
        EXPECT_EQ(controls->headerLabel()->text(), "Harbour at dusk");

        // Buffering: the spinner in the corner.
        screen->setIsBuffering(true);
        clock.advance(0.2);
        EXPECT_TRUE(headless.writePNG((samples() / ("player-" + device + "-buffering.png")).string()));
        EXPECT_FALSE(controls->bufferView()->isHidden());
        screen->setIsBuffering(false);

        // The time-jump popover (the phone's mask has the button).
        if (idiom == fnd::InterfaceIdiom::Phone) {
            controls->actionTimeJump();
            clock.advance(1);
            ASSERT_TRUE(controls->activeTimeSkipPopover());
            EXPECT_EQ(controls->activeTimeSkipPopover()->popoverContentSize(), (gfx::Size{276, 43}));
            EXPECT_TRUE(headless.writePNG((samples() / "player-iphone-time-jump.png").string()));
            controls->setControlsHidden(true, false);
            clock.advance(1);
            controls->forceControlsVisible();
        }

        // The TV: the movie moves to the second screen, the device says so.
        auto tv = ui::Screen::connectExternalScreen({ui::ScreenMode{{1280, 720}}});
        clock.advance(0.5);
        auto playerView = screen->mediaPlayerView();
        ASSERT_TRUE(playerView->externalScreenWindow());
        ASSERT_TRUE(playerView->externalPlayingMessageView());
        EXPECT_EQ(playerView->moviePlayerView()->window(), playerView->externalScreenWindow());
        EXPECT_EQ(playerView->externalPlayingMessageView()->titleLabel()->text(), "TV Connected");
        EXPECT_TRUE(headless.writePNG((samples() / ("player-" + device + "-tv-message.png")).string()));
        backend::Headless outside(tv);
        EXPECT_TRUE(outside.writePNG((samples() / ("player-" + device + "-tv-screen.png")).string()));
        ui::Screen::disconnectScreen(tv);
        clock.advance(0.5);
        EXPECT_FALSE(playerView->externalScreenWindow());
        EXPECT_FALSE(playerView->externalPlayingMessageView());
        EXPECT_EQ(playerView->moviePlayerView()->superview(), playerView);

        screen->close();
        screen.reset();
        testsupport::settle(nullptr);

        // Landscape: the screen's view turned a quarter within the window.
        auto turned = std::make_shared<ui::View>(gfx::Rect{{0, 0}, {screenBounds.size.height, screenBounds.size.width}});
        turned->setCenter({screenBounds.size.width / 2, screenBounds.size.height / 2});
        turned->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
        window->addSubview(turned);
        ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
        playInto(turned, 2.5);
        EXPECT_TRUE(headless.writePNG((samples() / ("player-" + device + "-landscape.png")).string()));
        screen->close();
        screen.reset();
        testsupport::settle(nullptr);
    }
}

TEST_F(HXMediaPlayerScreenTest, ASecondScreenBeforePlaybackAndAWindowAlreadyThere) {
    auto window = makeWindow();
    auto tv = ui::Screen::connectExternalScreen({ui::ScreenMode{{1280, 720}}});
    auto existing = std::make_shared<ui::Window>(tv->bounds());
    existing->setScreen(tv);
    auto file = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(clip));
    screen = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{file}));
    window->addSubview(screen->view());
    auto playerView = screen->mediaPlayerView();
    EXPECT_EQ(playerView->externalScreenWindow(), existing) << "the application's window there is reused";
    EXPECT_TRUE(playerView->externalPlayingMessageView());
    screen->play();
    for (int k = 0; k < 200 && !playerView->moviePlayerView(); ++k) clock.advance(0.01);
    ASSERT_TRUE(playerView->moviePlayerView());
    EXPECT_EQ(playerView->moviePlayerView()->superview(), existing) << "straight to the second screen";
    EXPECT_EQ(playerView->moviePlayerView()->frame(), tv->bounds());
    // Leaving its superview gives the screen up.
    screen->view()->removeFromSuperview();
    EXPECT_FALSE(playerView->externalScreenWindow());
}

} // namespace
