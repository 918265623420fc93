// The player screen's own cost while it plays the 61 s 1080p clip in real time: the share of one
// core the process takes (counter cpu_share) with
//   - /screen: the player screen over the platform movie player, the controls shown for the first
//     5 s and hidden for the next 5 s, the device's screen drawn 30 times a second as the window
//     backend would;
//   - /engine: the FFmpeg movie player alone (decoding, conversion, GL drawing), nothing around it;
//   - /ffmpeg_realtime: `ffmpeg -re -i clip -f null -`, the decoding a plain tool does at the same
//     pace (its CPU time over the same wall time).
// The difference of the first two is what the screen adds; the aim is under 5 points of a core.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerEngine.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kPlaySeconds = 10.0;

struct Fixture {
    fs::path dir;
    std::string clip; // 61 s, 1920 × 1080, 30 fps, H.264 in MP4
    bool ready = false;
    Fixture() {
        dir = fs::temp_directory_path() / ("tamblor-bench-screen-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        clip = (dir / "clip.mp4").string();
        ready = std::system(("ffmpeg -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=61 -c:v libx264 "
                             "-preset veryfast -pix_fmt yuv420p " +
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

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::map<std::string, double>& shares() {
    static std::map<std::string, double> s;
    return s;
}

// Runs `body` for the wall time and gives the process's CPU share over it.
template <class Body>
double measure(Body body) {
    const double cpuStart = cpuSeconds(RUSAGE_SELF);
    const auto wallStart = std::chrono::steady_clock::now();
    body();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return (cpuSeconds(RUSAGE_SELF) - cpuStart) / wall;
}

void screen(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    FFMoviePlayerEngine::install();
    double share = 0;
    for (auto _ : state) {
        auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        backend::Headless display;
        auto frame = fnd::Timer::scheduled(1.0 / 30, true, [&display](fnd::Timer&) { display.screenshot(); });
        auto item = HXMediaFile::mediaWithURL(fnd::URL::fileURLWithPath(f.clip));
        auto player = HXMediaPlayerViewController::create(std::make_shared<HXMediaPlaylist>(std::vector{item}));
        window->addSubview(player->view());
        share = measure([&] {
            player->play();
            player->mediaPlayerView()->interfaceView()->forceControlsVisible();
            fnd::RunLoop::main().runUntil([] { return false; }, kPlaySeconds / 2);
            player->mediaPlayerView()->interfaceView()->setControlsHidden(true, true);
            fnd::RunLoop::main().runUntil([] { return false; }, kPlaySeconds / 2);
        });
        frame->invalidate();
        player->close();
        player->view()->removeFromSuperview();
    }
    shares()["screen"] = share;
    state.counters["cpu_share"] = share;
}
BENCHMARK(screen)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void engine(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    double share = 0;
    for (auto _ : state) {
        auto player = FFMoviePlayer::create(fnd::URL::fileURLWithPath(f.clip), 1);
        share = measure([&] {
            player->prepareToPlay();
            fnd::RunLoop::main().runUntil([] { return false; }, kPlaySeconds);
        });
        player->stop();
    }
    shares()["engine"] = share;
    state.counters["cpu_share"] = share;
}
BENCHMARK(engine)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void ffmpegRealtime(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    double share = 0;
    for (auto _ : state) {
        const double cpuStart = cpuSeconds(RUSAGE_CHILDREN);
        const auto wallStart = std::chrono::steady_clock::now();
        const std::string command = "ffmpeg -loglevel quiet -re -t " + std::to_string(int(kPlaySeconds)) + " -i " +
                                    f.clip + " -f null - >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        share = (cpuSeconds(RUSAGE_CHILDREN) - cpuStart) / wall;
    }
    shares()["ffmpeg_realtime"] = share;
    state.counters["cpu_share"] = share;
}
BENCHMARK(ffmpegRealtime)->Name("ffmpeg_realtime")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& s = shares();
    if (s.count("screen") && s.count("engine"))
        std::printf("the screen adds %.1f points of a core to the engine's %.1f (ffmpeg -re: %.1f)\n",
                    100 * (s["screen"] - s["engine"]), 100 * s["engine"],
                    s.count("ffmpeg_realtime") ? 100 * s["ffmpeg_realtime"] : 0.0);
    return 0;
}
