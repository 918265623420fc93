// The full-screen player and the viewer with the device turned: a clip with its SubRip file,
// opened in a turned viewer, played full screen turned to the left and then, while it plays, to the
// right, and played again in the viewer. The controls lie inside the turned screen and read
// upright, the picture stands upright and fills the screen's width, and the cues read over it.
#include "journeys/Journey.h"
#include "journeys/ShownPlayer.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/UIKit/Screen.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace journeys {

JOURNEY(TurnedPlayer) {
    auto ann = account("Ann", "1234");
    ann->setVideoPlayerNotInSlideshow(true);
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    testsupport::ClipSpec spec;
    spec.name = "film.mp4";
    spec.width = 320;
    spec.height = 180;
    spec.seconds = 24;
    spec.fps = 5;
    spec.audioFirst = true;
    check(!clip(documents(), spec).empty(), "ffmpeg made the clip");
    std::ofstream(documents() + "/film.srt") << "1\r\n00:00:09,000 --> 00:00:11,000\r\nTurned to the left\r\n\r\n"
                                                "2\r\n00:00:15,000 --> 00:00:17,000\r\nTurned to the right\r\n\r\n"
                                                "3\r\n00:00:20,000 --> 00:00:23,000\r\nIn the viewer\r\n\r\n";

    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Films");
    openFolder("Films");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the clip taken in", [&] { return !std::filesystem::exists(documents() + "/film.mp4"); }, 60);
    const std::string films = library + "/Films";
    waitUntil("the clip in the vault", [&] { return !findUnder(films, "film.mp4").empty(); }, 30);
    settle(2);
    if (pad())
        tapAt({100, 900}); // outside the popover
    else
        tap("Done");
    settle(2);
    waitFor("film");
    const std::string path = findUnder(films, "film.mp4");

    // The viewer opens on a turned device.
    rotate(ui::DeviceOrientation::LandscapeLeft);
    tap("film");
    settle(2);
    waitForQuiet();
    step("viewer-left");
    checkUpright("the viewer opened turned to the left");

    tap("video-preview-overlay");
    settle(2);
    auto player = shownPlayer();
    check(player != nullptr, "the clip plays in the full-screen player");
    auto interface = player->mediaPlayerView()->interfaceView();
    std::shared_ptr<FFMoviePlayer> movie;
    waitUntil("the clip opened", [&] { return (movie = testsupport::decoderOf(player)) != nullptr; });
    auto playTo = [&](double seconds) {
        check(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= seconds; }, 30),
              "the clip reached " + std::to_string(seconds) + " s");
    };

    // ffmpeg's picture of the clip at the time played, fitted to the turned screen: upright, as
    // wide as the screen, the same colour at the points of the rows given (fractions of its height).
    auto showsFfmpegFrame = [&](double seconds, std::initializer_list<double> rows) {
        const int width = spec.width, height = spec.height;
        const auto rgb = testsupport::ffmpegFrame(path, seconds, width, height);
        if (rgb.size() != std::size_t(width * height * 3)) return false;
        auto shot = screenshot();
        const auto& bitmap = *shot->bitmap();
        const double sw = bitmap.width(), sh = bitmap.height();
        const double scale = std::min(sw / width, sh / height);
        const double x0 = (sw - width * scale) / 2, y0 = (sh - height * scale) / 2;
        int same = 0, all = 0;
        for (int i = 0; i < 5; ++i)
            for (double row : rows) {
                ++all;
                const int fx = int(width * (0.1 + 0.2 * i)), fy = int(height * row);
                const std::uint8_t* p = &rgb[std::size_t(fy * width + fx) * 3];
                const auto q = bitmap.pixel(int(x0 + fx * scale), int(y0 + fy * scale));
                if (std::abs(q.r - p[0]) + std::abs(q.g - p[1]) + std::abs(q.b - p[2]) < 90) ++same;
            }
        return same >= all - 1;
    };
    // Upright, the picture's middle row reaches both sides of the screen.
    const auto fillsTheWidth = [&] {
        auto shot = screenshot();
        const auto& bitmap = *shot->bitmap();
        const int y = bitmap.height() / 2;
        for (int x : {2, bitmap.width() / 2, bitmap.width() - 3}) {
            const auto p = bitmap.pixel(x, y);
            if (p.r + p.g + p.b <= 60) return false;
        }
        return true;
    };
    auto showControls = [&] {
        if (interface->controlsHidden()) {
            const auto b = ui::Screen::mainScreen()->bounds();
            tapAt({b.midX(), b.midY()});
        }
        waitUntil("the controls to show", [&] { return !interface->controlsHidden(); }, 1);
        waitForQuiet();
    };
    auto cueReads = [&](const std::string& cue, const std::string& where) {
        check(sees(cue), where + ": the cue \"" + cue + "\" shows");
        // The screen as drawn, in the window's space, where the cue's rectangle is. The account's
        // yellow on some of the clip's grounds is near 2.4 by luminance alone: the dark shadow under
        // the letters is what keeps them apart, so a cue drawn at all measures above 2.
        const double contrast = textContrast(screen().screenshot(), find(cue, false).screenRect());
        check(contrast > 2, where + ": the cue reads on the picture (contrast " + std::to_string(contrast) + ")");
    };

    // Full screen, turned to the left: the controls inside the turned screen, upright; then,
    // hidden, the picture upright across the screen and the cue over it.
    auto playerTurned = [&](const std::string& name, double cueAt, const std::string& cue) {
        showControls();
        step("player-controls-" + name);
        checkUpright("the player's controls turned " + name);
        for (const char* control : {"Done", "player-button-30-secs"})
            check(clearOfBars(reach(control)), std::string(control) + " clear of the status bar turned " + name);
        interface->setControlsHidden(true, false);
        playTo(cueAt);
        testsupport::playUntil(movie.get(), [] { return false; }, 0.1);
        step("player-" + name);
        const double now = movie->currentPlaybackTime();
        check(showsFfmpegFrame(now, {0.05, 0.275, 0.5, 0.725, 0.95}),
              "turned " + name + ", the picture is ffmpeg's at " + std::to_string(now) + " s, upright");
        check(fillsTheWidth(), "turned " + name + ", the picture fills the screen's width");
        cueReads(cue, "the player turned " + name);
        checkUpright("the player with its cue turned " + name);
    };
    playerTurned("left", 9.5, "Turned to the left");
    // Turned while it plays.
    rotate(ui::DeviceOrientation::LandscapeRight);
    playerTurned("right", 15.5, "Turned to the right");

    showControls();
    tap("Done");
    waitUntil("the player to close", [&] { return shownPlayer() == nullptr; }, 5);
    settle(1);
    waitForQuiet();
    step("viewer-right");
    checkUpright("the viewer turned to the right after the player");

    // In the viewer this time.
    QNSettings::sharedInstance().security()->currentAccount()->setVideoPlayerNotInSlideshow(false);
    tap("video-preview-overlay");
    waitUntil("the clip to play in the viewer, or to ask where from", [&] {
        return sees("Resume Video") || QNMoviePhotoViewer::sharedInstance().mediaPlayer() != nullptr;
    }, 5);
    if (sees("Resume Video")) tap("Resume");
    auto inViewer = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    check(inViewer != nullptr, "the clip plays in the viewer");
    waitUntil("the clip opened in the viewer", [&] { return (movie = testsupport::decoderOf(inViewer)) != nullptr; });
    playTo(std::max(20.5, movie->currentPlaybackTime() + 1.2));
    testsupport::playUntil(movie.get(), [] { return false; }, 0.1);
    waitForQuiet();
    step("viewer-playing-right");
    checkUpright("the viewer playing turned to the right");
    const double now = movie->currentPlaybackTime();
    // The viewer's bars lie over the picture's top rows (the full-screen player showed it upright).
    check(showsFfmpegFrame(now, {0.5, 0.725}),
          "in the turned viewer, the picture is ffmpeg's at " + std::to_string(now) + " s");
    check(fillsTheWidth(), "in the turned viewer, the picture fills the screen's width");
    cueReads("In the viewer", "the viewer turned to the right");
    // The panel's controls lie above the viewer's bottom bar, the volume slider too.
    const auto viewerControls = inViewer->mediaPlayerView()->interfaceView();
    check(viewerControls != nullptr, "the viewer's player has its controls");
    if (viewerControls->controlsHidden()) {
        const auto b = ui::Screen::mainScreen()->bounds();
        tapAt({b.midX(), b.midY()});
    }
    waitUntil(
        "the viewer's controls to show", [&] { return !viewerControls->controlsHidden(); }, 1);
    waitForQuiet();
    step("viewer-controls-right");
    const auto& volume = viewerControls->volumeSlider();
    const bool shown = volume && !volume->isHidden() && volume->alpha() > 0.01;
    check(shown || pad(), "the phone's viewer shows the volume slider");
    check(!shown || underFinger({volume, volume->bounds(), "the volume slider"}),
          "in the turned viewer, a finger reaches the volume slider");

    rotate(ui::DeviceOrientation::Portrait);
    waitForQuiet();
    step("viewer-portrait");
    checkUpright("the viewer turned back upright");
}

} // namespace journeys
