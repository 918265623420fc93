// The movie player's decoding, against the ffmpeg command on the same file:
//   - a 61 s 1080p H.264 clip decoded and converted through the player's video track as fast as it
//     goes (one decode thread, pictures scaled to 1024 wide in 32-bit RGBA, nothing drawn), frames
//     per second, against ffmpeg on one thread doing the same work (the same fast bilinear scale to
//     1024 wide and RGBA, `-vf scale=1024:-2,format=rgba`), and against ffmpeg decoding only
//     (`-f null` with no conversion: the limit);
//   - the share of one core the whole player takes while it plays the clip in real time for 10 s
//     (decoding, conversion, GL drawing on Mesa's software renderer and the read-back of each
//     picture), reported as the counter cpu_share.
//   - /screen/phone and /screen/tablet: decode to what the screen shows. Every picture of the clip is
//     decoded and converted by the player's video track on one thread as fast as it goes, handed to
//     the movie view (in the player's aspect-fitting view filling a window on the device's screen,
//     upright) and shown on its layer, and the screen is drawn after each picture as the window
//     backend draws it; the counter cpu_per_frame is the process's CPU time per shown picture
//     (every thread's: a GL renderer's own threads count).
// The ratios of /track to both ffmpeg runs, and of each screen case to ffmpeg decoding only (the
// medians of their repetitions' times a frame; the CPU time's too for the screen), are printed at
// the end.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayer.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePlayerView.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFTrackVideoSoftware.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include "PeerRatio.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path dir;
    std::string clip; // 61 s, 1920 × 1080, 30 fps, H.264 in MP4
    bool ready = false;
    Fixture() {
        dir = fs::temp_directory_path() / ("tamblor-bench-player-" + std::to_string(::getpid()));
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


double cpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The clip opened, `index` its stream of video; null when it cannot be read.
AVFormatContext* openClip(const std::string& path, int& index) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    avformat_find_stream_info(format, nullptr);
    index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    return format;
}

// Decodes every picture of the clip's video through `video` as fast as it goes, presenting each
// and calling `shown` after it; gives the number presented.
template <class Shown>
std::int64_t decodeAll(AVFormatContext* format, int index, FFTrackVideoSoftware& video, Shown shown) {
    std::int64_t frames = 0;
    AVPacket* packet = av_packet_alloc();
    bool reading = true;
    for (;;) {
        std::int64_t pts = 0;
        while (video.presentFrame(pts)) {
            ++frames;
            shown();
        }
        if (video.decodeFrame()) continue;
        if (video.pictureReady()) continue; // the ring was emptied above
        if (!reading) {
            if (!video.hasMoreToDecode()) break;
            continue;
        }
        // Read until the next packet of video is queued.
        for (;;) {
            if (av_read_frame(format, packet) < 0) {
                reading = false;
                video.setEndOfStream(true);
                break;
            }
            if (packet->stream_index == index) {
                video.decodePacket(packet);
                break;
            }
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    return frames;
}

void track(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    std::int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int index = -1;
        AVFormatContext* format = openClip(f.clip, index);
        if (!format) return state.SkipWithError("cannot open the clip");
        {
            FFTrackVideoSoftware video(format->streams[index], index);
            video.setPixelFormat(AV_PIX_FMT_RGBA);
            if (!video.setup()) return state.SkipWithError("no video track");
            frames += decodeAll(format, index, video, [] {});
        }
        avformat_close_input(&format);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (frames > 0) benchpeer::record("track", state.iterations(), seconds / double(frames));
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(track)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// ffmpeg on one thread (decoding and filtering), writing nothing; `filter` empty: decoding only.
void runFFmpeg(benchmark::State& state, const std::string& name, const std::string& filter) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    std::int64_t frames = 0;
    const double cpuStart = cpuSeconds(RUSAGE_CHILDREN);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string command =
            "ffmpeg -threads 1 -filter_threads 1 -i " + f.clip + " " + filter + " -f null - >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
        frames += 61 * 30;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (frames > 0) {
        const double cpu = (cpuSeconds(RUSAGE_CHILDREN) - cpuStart) / double(frames);
        benchpeer::record(name, state.iterations(), seconds / double(frames));
        benchpeer::record(name + "_cpu", state.iterations(), cpu);
        state.counters["cpu_per_frame"] = cpu;
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// The same work as the track: the player's fast bilinear scale to 1024 wide, into RGBA.
void ffmpegSameWork(benchmark::State& state) {
    runFFmpeg(state, "ffmpeg_same_work", "-sws_flags fast_bilinear -vf scale=1024:-2,format=rgba");
}
BENCHMARK(ffmpegSameWork)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void ffmpegDecodeOnly(benchmark::State& state) {
    runFFmpeg(state, "ffmpeg_decode_only", "");
}
BENCHMARK(ffmpegDecodeOnly)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// Decode to what the screen shows (arg 0: the phone, 1: the tablet).
void screen(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    const bool tablet = state.range(0) == 1;
    const std::string name = tablet ? "screen_tablet" : "screen_phone";
    fnd::Device::configure(
        fnd::DeviceConfiguration::forIdiom(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone));
    ui::Screen::resetForTesting();
    std::int64_t frames = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        // As the player builds it: the movie view in the view that fits it to the picture's shape.
        auto container = std::make_shared<FFMoviePlayerView>(window->bounds());
        container->setBackgroundColor(gfx::Color{0, 0, 0, 1});
        auto movie = GLMovieView::create(container->bounds());
        if (auto* renderer = movie->renderer()) renderer->setPixelFormat(GL_UNSIGNED_BYTE);
        container->setMovieView(movie);
        container->addSubview(movie);
        window->addSubview(container);
        backend::Headless display;

        int index = -1;
        AVFormatContext* format = openClip(f.clip, index);
        if (!format) return state.SkipWithError("cannot open the clip");
        {
            FFTrackVideoSoftware video(format->streams[index], index);
            video.setPixelFormat(AV_PIX_FMT_RGBA);
            video.setMovieView(movie);
            if (!video.setup()) return state.SkipWithError("no video track");
            container->setAspect(video.videoAspect());
            container->setNeedsLayout();
            display.screenshot();
            const double cpuStart = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            frames += decodeAll(format, index, video, [&display] {
                fnd::RunLoop::main().runPending(); // the picture goes onto the layer
                display.screenshot();
            });
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpu += cpuSeconds() - cpuStart;
        }
        avformat_close_input(&format);
        container->removeFromSuperview();
    }
    if (frames > 0) {
        benchpeer::record(name, state.iterations(), seconds / double(frames));
        benchpeer::record(name + "_cpu", state.iterations(), cpu / double(frames));
        state.counters["cpu_per_frame"] = cpu / double(frames);
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames) / seconds);
}
BENCHMARK(screen)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void playing(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    double share = 0;
    for (auto _ : state) {
        auto player = FFMoviePlayer::create(fnd::URL::fileURLWithPath(f.clip), 1);
        double cpuStart = cpuSeconds();
        auto wallStart = std::chrono::steady_clock::now();
        player->prepareToPlay();
        fnd::RunLoop::main().runUntil([] { return false; }, 10.0);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        share = (cpuSeconds() - cpuStart) / wall;
        player->stop();
    }
    state.counters["cpu_share"] = share;
}
BENCHMARK(playing)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The median of the repetitions' times a frame, each side's.
    for (const char* peer : {"ffmpeg_same_work", "ffmpeg_decode_only"})
        benchpeer::printRatio(std::string("track / ") + peer, "track", peer);
    for (const char* ours : {"screen_phone", "screen_tablet"}) {
        benchpeer::printRatio(std::string(ours) + " / ffmpeg_decode_only", ours, "ffmpeg_decode_only");
        benchpeer::printRatio(std::string(ours) + " / ffmpeg_decode_only (CPU)", std::string(ours) + "_cpu",
                              "ffmpeg_decode_only_cpu");
    }
    return 0;
}
