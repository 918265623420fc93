// From the tap that plays a video to its first picture on screen, on a 10 s 1080p H.264 clip with
// sound:
//   - /tap_to_picture: from the player screen's making, on a window, told to play, until the movie
//     view holds its first drawn picture as its layer's contents (the main thread has shown it);
//   - /ffmpeg_first_frame: `ffmpeg -i clip -frames:v 1 -f null -`, a plain tool opening the same
//     file and decoding its first picture (process start included);
//   - /ffmpeg_start: `ffmpeg -version`, the tool's start alone.
// The ratio of the first two is printed, and that with ffmpeg's start left out; the aim is within
// 1.5x.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path dir;
    std::string clip;
    bool ready = false;
    Fixture() {
        dir = fs::temp_directory_path() / ("tamblor-bench-first-frame-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        clip = (dir / "clip.mp4").string();
        ready = std::system(("ffmpeg -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 -f lavfi -i "
                             "sine=frequency=440:duration=10 -c:v libx264 -preset veryfast -pix_fmt yuv420p "
                             "-c:a aac " +
                             clip + " >/dev/null 2>&1")
                                .c_str()) == 0;
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The movie view of the screen's decoder, once its movie has been opened.
std::shared_ptr<GLMovieView> movieViewOf(const std::shared_ptr<HXMediaPlayerViewController>& player) {
    auto mp = std::dynamic_pointer_cast<HXMPlayerMPMovie>(player->player());
    if (!mp || !mp->moviePlayer()) return nullptr;
    auto engine = std::dynamic_pointer_cast<FFMoviePlayerEngine>(mp->moviePlayer()->engine());
    return engine && engine->moviePlayer() ? engine->moviePlayer()->movieView() : nullptr;
}

void tapToPicture(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    FFMoviePlayerEngine::install();
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    double total = 0;
    for (auto _ : state) {
        // The tap makes the player screen, shows it and plays: all of it is the user's wait.
        const auto start = std::chrono::steady_clock::now();
        auto item = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(f.clip));
        auto player = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{item}));
        player->view()->setFrame(window->bounds());
        window->addSubview(player->view());
        player->play();
        const bool shown = fnd::RunLoop::main().runUntil(
            [&] {
                auto view = movieViewOf(player);
                return view && view->presentedCount() > 0 && view->layer()->contents();
            },
            30);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!shown) state.SkipWithError("no picture within 30 s");
        state.SetIterationTime(seconds);
        total += seconds;
        // Closing (the decode thread joined) is not part of the tap.
        player->close();
        player->view()->removeFromSuperview();
    }
    if (state.iterations() > 0 && !state.error_occurred())
        benchpeer::record("tap_to_picture", std::int64_t(state.iterations()), total / double(state.iterations()));
}
BENCHMARK(tapToPicture)->Name("tap_to_picture")->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void ffmpegFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    benchpeer::Timer timer(state, "ffmpeg_first_frame", 1);
    const std::string command = "ffmpeg -loglevel quiet -nostdin -i " + f.clip + " -frames:v 1 -f null - >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
}
BENCHMARK(ffmpegFirstFrame)->Name("ffmpeg_first_frame")->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The tool's own start (loading its libraries), which a tap in a running application does not pay.
void ffmpegStart(benchmark::State& state) {
    benchpeer::Timer timer(state, "ffmpeg_start", 1);
    for (auto _ : state)
        if (std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") != 0) return state.SkipWithError("no ffmpeg");
}
BENCHMARK(ffmpegStart)->Name("ffmpeg_start")->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("tap to first picture", "tap_to_picture", "ffmpeg_first_frame");
    const auto table = benchpeer::secondsPerItem();
    if (table.count("ffmpeg_first_frame") && table.count("ffmpeg_start"))
        benchpeer::record("ffmpeg_opening_and_decoding", 1,
                          table.at("ffmpeg_first_frame") - table.at("ffmpeg_start"));
    benchpeer::printRatio("tap to first picture, ffmpeg's start left out", "tap_to_picture",
                          "ffmpeg_opening_and_decoding");
    return 0;
}
