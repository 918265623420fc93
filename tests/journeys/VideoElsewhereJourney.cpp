// A vault video where the device's own screen and sound are not all there is: with no sound
// device the clip still plays, silently, on the clock, and says nothing; with a TV plugged in while
// it plays, the picture goes to the TV and keeps moving there, and comes back when it is unplugged.
#include "journeys/Journey.h"

#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Media/AudioOutputUnit.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Screen.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"

#include <cmath>
#include <filesystem>

namespace journeys {

namespace {

constexpr int kSeconds = 8;

// A clip with sound, taken in through the file-sharing import, its viewer page open, playing.
class VideoJourney : public Journey {
protected:
    std::shared_ptr<FFMoviePlayer> openAndPlay() {
        auto ann = account("Ann", "1234");
        const std::string library = mediaFolder(ann->identifier());
        std::filesystem::create_directories(documents());
        testsupport::ClipSpec spec;
        spec.name = "film.mp4";
        spec.width = 320;
        spec.height = 180;
        spec.seconds = kSeconds;
        spec.fps = 4;
        spec.audioFirst = true;
        check(!clip(documents(), spec).empty(), "ffmpeg made the clip");
        launch();
        unlockWith("1234");
        waitFor("Photos");
        makeFolder(library, "Films");
        openFolder("Films");
        tap(pad() ? "crumb-add" : "toolbar-add");
        tap("USB");
        waitUntil("the clip in the vault", [&] { return !findUnder(library + "/Films", "film.mp4").empty(); }, 30);
        settle(2);
        if (pad())
            tapAt({100, 900}); // outside the popover
        else
            tap("Done");
        waitFor("film");
        tap("film");
        settle(2);
        tap("video-preview-overlay");
        settle(1);
        player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
        check(player != nullptr, "the clip plays in the viewer");
        std::shared_ptr<FFMoviePlayer> movie;
        waitUntil("the clip opened", [&] { return (movie = testsupport::decoderOf(player)) != nullptr; });
        return movie;
    }

    // The second whose colour shows in the middle of a picture.
    static int secondIn(const gfx::Image::Ptr& shot) {
        const auto& bitmap = *shot->bitmap();
        return testsupport::secondShownAt(bitmap, bitmap.width() / 2, bitmap.height() / 2 + int(10 * shot->scale()), kSeconds);
    }

    void playTo(const std::shared_ptr<FFMoviePlayer>& movie, double seconds) {
        check(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= seconds; }, seconds + 5),
              "the clip reached " + std::to_string(seconds) + " s");
    }

    std::shared_ptr<HXMediaPlayerViewController> player;
};

} // namespace

#define VIDEO_JOURNEY(Name)                                                                            \
    class Name##Journey : public VideoJourney {};                                                      \
    INSTANTIATE_TEST_SUITE_P(Devices, Name##Journey,                                                   \
                             ::testing::Values(::journeys::Device::iPhone, ::journeys::Device::iPad), \
                             [](const auto& info) { return ::journeys::deviceName(info.param); });    \
    TEST_P(Name##Journey, Run)

VIDEO_JOURNEY(SilentVideo) {
    // The sound device cannot be opened, as with a driver that has none.
    av::AudioOutputUnit::setNoHardwareForTesting(true);
    struct Restore {
        ~Restore() { av::AudioOutputUnit::setNoHardwareForTesting(false); }
    } restore;
    auto movie = openAndPlay();
    playTo(movie, 1.2);
    check(secondIn(screenshot()) == 1, "without sound the picture shows second 1");
    step("silent-1s");
    // Measured from here, where the player has caught up with the clock: how far it got while the
    // screen opened depends on how soon its thread started.
    const double clipFrom = movie->currentPlaybackTime(), clockFrom = clock.elapsed();
    playTo(movie, 3.2);
    check(secondIn(screenshot()) == 3, "without sound the picture shows second 3");
    // On the clock's own time: the clip neither stalls nor races (a picture is a quarter second).
    const double played = movie->currentPlaybackTime() - clipFrom, took = clock.elapsed() - clockFrom;
    check(played > 1.5 && std::abs(took - played) <= 0.3,
          std::to_string(played) + " s of the clip took " + std::to_string(took) + " s of the clock");
    check(!sees("Playback Failed") && !sees("OK"), "nothing frightening is said");
    step("silent-3s");
}

VIDEO_JOURNEY(TvVideo) {
    auto movie = openAndPlay();
    playTo(movie, 1.2);
    auto tvScreen = ui::Screen::connectExternalScreen({ui::ScreenMode{{1280, 720}}});
    backend::Headless tv(tvScreen);
    settle(0.5);
    auto tvSecond = [&] {
        auto shot = tv.screenshot();
        return shot ? secondIn(shot) : -1;
    };
    playTo(movie, 2.2);
    step("tv-2s", tv);
    check(tvSecond() == 2, "the TV shows the playing clip at 2 s, not second " + std::to_string(tvSecond()));
    playTo(movie, 4.2);
    step("tv-4s", tv);
    check(tvSecond() == 4, "the picture keeps moving on the TV: second 4, not " + std::to_string(tvSecond()));
    step("device-with-tv");
    ui::Screen::disconnectScreen(tvScreen);
    settle(0.5);
    playTo(movie, 5.2);
    step("tv-unplugged");
    check(secondIn(screenshot()) == 5, "unplugged, the picture comes back to the device at 5 s");
}

} // namespace journeys
