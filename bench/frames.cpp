// Frames and durations of videos:
//   - the picture at 31 s of a 61 s 1080p H.264 clip fitted into 320 × 180, against
//     `ffmpeg -ss 31 -i clip -frames:v 1 -s 320x180` writing raw pixels (a child process, so its
//     time includes starting one);
//   - the durations of 200 files (four containers) as a folder of videos gets them, against the
//     same open-and-probe done in this process with libavformat directly (the floor: what any
//     reader of the containers must do). The ratio is printed at the end; the aim is 1.2x at most.

#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePreview.h"

#include "PeerRatio.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

struct Fixture {
    fs::path dir;
    std::string clip;               // 61 s, 1920 × 1080, H.264 in MP4
    std::vector<std::string> files; // 200 short clips of four containers
    bool ready = false;

    Fixture() {
        dir = fs::temp_directory_path() / ("tamblor-bench-frames-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        clip = (dir / "clip.mp4").string();
        ready = run("ffmpeg -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=61 -c:v libx264 "
                    "-preset veryfast -pix_fmt yuv420p " +
                    clip);
        const char* kinds[][2] = {{"mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p"},
                                  {"avi", "-c:v mpeg4"},
                                  {"webm", "-c:v libvpx -deadline realtime"},
                                  {"mkv", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p"}};
        std::vector<std::string> originals;
        for (auto& kind : kinds) {
            std::string path = (dir / (std::string("short.") + kind[0])).string();
            ready = ready && run("ffmpeg -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=3 " +
                                 std::string(kind[1]) + " " + path);
            originals.push_back(path);
        }
        // Copies rather than links, so every open reads a file of its own as in a real folder.
        for (int n = 0; ready && n < 200; ++n) {
            const std::string& from = originals[n % originals.size()];
            fs::path to = dir / ("file" + std::to_string(n) + fs::path(from).extension().string());
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            files.push_back(to.string());
        }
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

void frameOurs(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clips");
    for (auto _ : state) {
        auto preview = FFMoviePreview::create(f.clip);
        auto image = preview ? preview->imagePreviewAtTime(31, {320, 180}) : nullptr;
        if (!image) return state.SkipWithError("no picture at 31 s");
        benchmark::DoNotOptimize(image.get());
    }
}

void frameTool(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clips");
    std::string command = "ffmpeg -y -ss 31 -i " + f.clip +
                          " -frames:v 1 -s 320x180 -f rawvideo -pix_fmt bgra " + (f.dir / "frame.raw").string();
    for (auto _ : state)
        if (!run(command)) return state.SkipWithError("ffmpeg failed");
}

void durationsOurs(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clips");
    benchpeer::Timer timer(state, "ours", std::int64_t(f.files.size()));
    for (auto _ : state) {
        double total = 0;
        // As the vault takes the duration of a video of a format the platform does not play.
        for (const std::string& file : f.files)
            if (auto preview = FFMoviePreview::create(file)) total += preview->duration();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(f.files.size()));
}

void durationsProbe(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clips");
    av_log_set_level(AV_LOG_FATAL);
    benchpeer::Timer timer(state, "libavformat probe", std::int64_t(f.files.size()));
    for (auto _ : state) {
        double total = 0;
        for (const std::string& file : f.files) {
            AVFormatContext* format = nullptr;
            if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) continue;
            if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration > 0)
                total += double(format->duration) / AV_TIME_BASE;
            avformat_close_input(&format);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(f.files.size()));
}

} // namespace

BENCHMARK(frameOurs)->Name("frameAt31s/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(frameTool)->Name("frameAt31s/ffmpeg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(durationsOurs)->Name("durations200/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(durationsProbe)->Name("durations200/libavformat")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchpeer::printRatio("durations", "ours", "libavformat probe");
    benchmark::Shutdown();
    return 0;
}
