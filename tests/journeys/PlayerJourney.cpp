// The full-screen player: three clips taken in through the file-sharing import (one with a SubRip
// file of the same name, one stored sideways) and played from the viewer with the account's
// "not in the slide show" choice. The picture moves and shows the cue at its time (an italic cue
// without its tags, above the controls while they show); the controls
// hide 5 s after a tap; the 30 s jump and the slider land where ffmpeg says the clip is; Done and
// the next open resume there; the next button walks the playlist, the turned clip upright, and the
// player closes after the last.
#include "journeys/Journey.h"
#include "journeys/ShownPlayer.h"

#include "Classes/Model/QNAccount.h"
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaSlider.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UIKit/Screen.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace journeys {

namespace {

// "mm:ss" as seconds.
int secondsOf(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return -1;
    return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
}

} // namespace

JOURNEY(Player) {
    auto ann = account("Ann", "1234");
    ann->setVideoPlayerNotInSlideshow(true);
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    // The long clip has sound, so its pictures follow the sound's clock.
    testsupport::ClipSpec longSpec;
    longSpec.name = "a-long.mp4";
    longSpec.width = 320;
    longSpec.height = 180;
    longSpec.seconds = 60;
    longSpec.fps = 5;
    longSpec.audioFirst = true;
    check(!clip(documents(), longSpec).empty(), "ffmpeg made the long clip");
    // The second cue is in italics, as subtitles mark a voice off screen.
    std::ofstream(documents() + "/a-long.srt") << "1\r\n00:00:09,000 --> 00:00:11,000\r\nHello from the vault\r\n\r\n"
                                                  "2\r\n00:00:11,200 --> 00:00:19,000\r\n<i>Whispered in the dark</i>\r\n\r\n";
    testsupport::ClipSpec turnedSpec = longSpec;
    turnedSpec.name = "b-turned.mp4";
    turnedSpec.seconds = 4;
    turnedSpec.audioFirst = false;
    turnedSpec.rotate = 90;
    check(!clip(documents(), turnedSpec).empty(), "ffmpeg made the turned clip");
    testsupport::ClipSpec shortSpec = turnedSpec;
    shortSpec.name = "c-short.mp4";
    shortSpec.seconds = 3;
    shortSpec.rotate = 0;
    check(!clip(documents(), shortSpec).empty(), "ffmpeg made the short clip");

    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Films");
    openFolder("Films");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the clips taken in", [&] { return !std::filesystem::exists(documents() + "/c-short.mp4") && !std::filesystem::exists(documents() + "/a-long.mp4"); }, 60);
    const std::string films = library + "/Films";
    waitUntil("the clips in the vault", [&] { return !findUnder(films, "c-short.mp4").empty(); }, 30);
    settle(2);
    if (pad())
        tapAt({100, 900}); // outside the popover
    else
        tap("Done");
    settle(2); // the open folder lists what came in
    waitFor("a-long");
    const std::string longPath = findUnder(films, "a-long.mp4");
    const std::string turnedPath = findUnder(films, "b-turned.mp4");
    check(!findUnder(films, "a-long.srt").empty(), "the SubRip file came in with its clip");
    tap("a-long");
    settle(2);
    tap("video-preview-overlay");
    settle(2);
    auto player = shownPlayer();
    check(player != nullptr, "the clip plays in the full-screen player");
    auto interface = player->mediaPlayerView()->interfaceView();
    auto movie = testsupport::decoderOf(player);
    waitUntil("the clip opened", [&] { return (movie = testsupport::decoderOf(player)) != nullptr; });

    const auto bounds = ui::Screen::mainScreen()->bounds();
    auto playTo = [&](double seconds) {
        check(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= seconds; }, 60),
              "the clip reached " + std::to_string(seconds) + " s");
    };
    // The picture on screen is ffmpeg's picture of that clip at that time, fitted to the screen:
    // at 25 points spread over it, the same colour (the white band where ffmpeg has it).
    auto showsFfmpegFrame = [&](const std::string& path, double seconds, int width, int height) {
        const auto rgb = testsupport::ffmpegFrame(path, seconds, width, height);
        if (rgb.size() != std::size_t(width * height * 3)) return false;
        auto shot = screenshot();
        const auto& bitmap = *shot->bitmap();
        const double sw = bitmap.width(), sh = bitmap.height();
        const double scale = std::min(sw / width, sh / height);
        const double x0 = (sw - width * scale) / 2, y0 = (sh - height * scale) / 2;
        int same = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const int fx = int(width * (0.1 + 0.2 * i)), fy = int(height * (0.05 + 0.225 * j));
                const std::uint8_t* p = &rgb[std::size_t(fy * width + fx) * 3];
                const auto q = bitmap.pixel(int(x0 + fx * scale), int(y0 + fy * scale));
                if (std::abs(q.r - p[0]) + std::abs(q.g - p[1]) + std::abs(q.b - p[2]) < 90) ++same;
            }
        return same >= 23;
    };
    auto shownSecond = [&] {
        auto shot = screenshot();
        return testsupport::secondShownAt(*shot->bitmap(), shot->bitmap()->width() / 2,
                                          shot->bitmap()->height() / 2 + 10, longSpec.seconds);
    };

    // The picture moves: a second apart it shows each second's colour, that of the time played.
    auto showsNow = [&](const std::string& name) {
        const int now = int(movie->currentPlaybackTime());
        const int shown = shownSecond();
        if (shown != now) step(name);
        check(shown == now, "the full-screen picture shows second " + std::to_string(now) + ", not " + std::to_string(shown));
    };
    const double opened = std::ceil(movie->currentPlaybackTime());
    check(opened < 8, "the clip opened before its cue, at " + std::to_string(opened) + " s");
    playTo(opened + 0.3);
    showsNow("playing");
    step("playing");
    playTo(opened + 1.3);
    showsNow("playing-later");

    // The SubRip file's cue shows from 9 s to 11 s, over the picture, and then goes.
    playTo(8.5);
    check(!sees("Hello from the vault"), "no cue before its time");
    playTo(9.5);
    step("cue");
    check(sees("Hello from the vault"), "the cue shows at 9.5 s");
    {
        auto shot = screenshot();
        const auto cue = find("Hello from the vault", false).screenRect();
        check(textContrast(shot, cue) > 3, "the cue is drawn, readable on what lies under it");
    }
    playTo(11.5);
    check(!sees("Hello from the vault"), "the cue is gone after 11 s");

    // A tap shows the controls; 5 s after it they hide by themselves.
    check(interface->controlsHidden(), "the controls start hidden");
    const double tapped = clock.elapsed();
    tapAt({bounds.midX(), bounds.midY()});
    waitUntil("the controls to show", [&] { return !interface->controlsHidden() && sees("Done"); }, 1);
    step("controls");
    // The italic cue shows without its tags, and above the transport controls while they show.
    check(sees("Whispered in the dark"), "the italic cue shows its words, not its tags");
    check(!sees("<i>Whispered in the dark</i>"), "no tags shown");
    {
        waitForQuiet();
        const auto cue = find("Whispered in the dark", false).screenRect();
        const auto& bar = interface->transportBackground();
        const auto controls = bar->convertRectToView(bar->bounds(), nullptr);
        check(cue.maxY() <= controls.minY(), "the cue lies above the controls while they show");
    }
    waitUntil("the controls to hide by themselves", [&] { return interface->controlsHidden(); }, 7);
    const double hidAfter = clock.elapsed() - tapped;
    check(hidAfter >= 5.0 && hidAfter <= 5.8, "the controls hide 5 s after the tap, not " + std::to_string(hidAfter));

    // The 30 s jump moves the picture and the time on by 30 s, to the picture ffmpeg decodes there.
    auto showControls = [&] {
        if (interface->controlsHidden()) tapAt({bounds.midX(), bounds.midY()});
        waitUntil("the controls to show", [&] { return !interface->controlsHidden(); }, 1);
        waitForQuiet();
    };
    // What shows once the controls are out of the way is ffmpeg's picture at the time played.
    auto showsFfmpegNow = [&](const std::string& what) {
        interface->setControlsHidden(true, false);
        testsupport::playUntil(movie.get(), [] { return false; }, 0.1);
        const double now = movie->currentPlaybackTime();
        check(showsFfmpegFrame(longPath, now, 320, 180),
              what + ", the picture is ffmpeg's at " + std::to_string(now) + " s");
    };
    showControls();
    const double before = movie->currentPlaybackTime();
    // The clip plays on while the taps wait for the sheet, longer the busier the machine is: the
    // jump is 30 s on top of what the clock moved on meanwhile.
    const double askedAt = fnd::Clock::now();
    tap("player-button-30-secs");
    step("jump-asked");
    tap("player-button-forward-30");
    testsupport::playUntil(movie.get(), [] { return false; }, 0.3);
    const double jumped = movie->currentPlaybackTime();
    const double playedMeanwhile = fnd::Clock::now() - askedAt;
    step("jumped");
    check(jumped >= before + 29.5 && jumped <= before + 30 + playedMeanwhile + 0.5,
          "the 30 s jump goes from " + std::to_string(before) + " s to " + std::to_string(jumped) + " s with " +
              std::to_string(playedMeanwhile) + " s played meanwhile");
    {
        // The label shows whole seconds, as of the player's last tick (a tenth of a second, and a
        // picture, behind at most): its second is that of the time played or the one before.
        const std::string shown = interface->timeLabel()->text();
        const int played = int(std::floor(jumped));
        check(secondsOf(shown) == played || secondsOf(shown) == played - 1,
              "the time shown follows the jump: " + shown + " at " + std::to_string(jumped) + " s");
    }
    showsFfmpegNow("after the jump");

    // The slider dragged to its middle shows the clip's middle.
    showControls();
    {
        auto slider = interface->positionSlider();
        const auto b = slider->bounds();
        const auto track = slider->trackRectForBounds(b);
        const Element thumb{slider, slider->thumbRectForBounds(b, track, slider->value()), "thumb"};
        const Element middle{slider, {track.midX() - 1, b.midY() - 1, 2, 2}, "middle"};
        screen().drag(thumb.center(), middle.center(), 10, 0.3);
    }
    testsupport::playUntil(movie.get(), [] { return false; }, 0.3);
    const double slid = movie->currentPlaybackTime();
    step("slid");
    check(std::abs(slid - longSpec.seconds / 2) <= 1.5, "the slider's middle is the clip's middle, not " + std::to_string(slid) + " s");
    showsFfmpegNow("after the slider");

    // Done keeps the place; the next open offers to resume there, and does.
    playTo(slid + 2);
    const int stoppedAt = int(movie->currentPlaybackTime());
    showControls();
    tap("Done");
    waitUntil("the player to close", [&] { return shownPlayer() == nullptr; }, 5);
    settle(1);
    step("closed");
    check(sees("video-preview-overlay") && firstShown<TBPhotoScrubber>() != nullptr,
          "Done leaves the viewer on the clip, its scrubber in place");
    tap("video-preview-overlay");
    waitFor("Resume Video", 5);
    step("resume-asked");
    tap("Resume");
    waitUntil("the player again", [&] { return (player = shownPlayer()) != nullptr; }, 5);
    interface = player->mediaPlayerView()->interfaceView();
    waitUntil("the clip opened again", [&] { return (movie = testsupport::decoderOf(player)) != nullptr; });
    playTo(stoppedAt + 0.5);
    check(movie->currentPlaybackTime() < stoppedAt + 2, "the clip resumed where it stopped");
    // The clip played on while the controls came up and Done was tapped: it resumes where it
    // closed, and the picture is that second's.
    const int resumedAt = int(movie->currentPlaybackTime());
    check(resumedAt >= stoppedAt && shownSecond() == resumedAt,
          "resumed, the picture shows second " + std::to_string(resumedAt) + ", not " + std::to_string(shownSecond()));
    step("resumed");

    // Next: the turned clip, its title in the header, its picture upright as ffmpeg turns it.
    showControls();
    tap("player-button-fast-forward");
    waitUntil("the turned clip", [&] {
        auto m = testsupport::decoderOf(player);
        return m && m != movie && (movie = m) != nullptr;
    }, 5);
    check(interface->headerLabel()->text() == "b-turned", "the header names the turned clip, not " + interface->headerLabel()->text());
    playTo(1.5);
    interface->setControlsHidden(true, false);
    settle(0.3);
    step("turned");
    check(showsFfmpegFrame(turnedPath, 1.25, 180, 320), "the turned clip shows upright, as ffmpeg turns it");

    // Next: the last clip plays to its end, and the player closes.
    showControls();
    tap("player-button-fast-forward");
    waitUntil("the short clip", [&] {
        auto m = testsupport::decoderOf(player);
        return m && m != movie && (movie = m) != nullptr;
    }, 5);
    check(interface->headerLabel()->text() == "c-short", "the header names the short clip, not " + interface->headerLabel()->text());
    testsupport::playUntil(movie.get(), [&] { return shownPlayer() == nullptr; }, 8);
    waitUntil("the player to close after the last clip", [&] { return shownPlayer() == nullptr; }, 5);
    step("playlist-done");
}

} // namespace journeys
