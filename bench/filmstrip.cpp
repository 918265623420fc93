// The video frame picker's filmstrip: filling the 19 cells of a 300-point strip with 120 × 120
// pixel frames of a 61 s 1080p H.264 clip, and filling them again for the 120-second window of fine
// scrubbing, each against 19 runs of `ffmpeg -ss T -i clip -frames:v 1 -s 120x68` writing raw
// pixels (child processes, so their time includes starting them). The time to the first cell is
// reported as a counter. Aim: faster than the 19 runs together, the first cell within 100 ms.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Import/HXVideoFramePickerView.h"
#include "Classes/Import/VideoFramePickerViewController.h"
#include "Classes/Model/Video.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct Fixture {
    benchsupport::ScratchSandbox sandbox{"tamblor-bench-filmstrip"};
    benchsupport::VaultStores stores;
    std::string clip;
    std::shared_ptr<Video> video;
    bool ready = false;

    Fixture() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        stores = benchsupport::openVault();
        fs::create_directories(stores.library->fsPath() + "/Movies");
        clip = stores.library->fsPath() + "/Movies/clip.mp4";
        ready = run("ffmpeg -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=61 -c:v libx264 "
                    "-preset veryfast -pix_fmt yuv420p " +
                    clip);
        if (!ready) return;
        video = std::make_shared<Video>("Movies/clip.mp4", stores.library, stores.cache);
        video->duration();
        ready = fnd::RunLoop::main().runUntil([&] { return video->duration() > 0; }, 60);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The picker screen as the chooser shows it on the phone, its strip 300 points wide.
struct Screen {
    std::shared_ptr<VideoFramePickerViewController> picker = std::make_shared<VideoFramePickerViewController>();
    std::shared_ptr<HXVideoFramePickerView> strip;

    Screen() {
        picker->view()->setFrame({0, 0, 320, 480});
        picker->setMediaFile(fixture().video);
        strip = picker->vfpView()->pickerView();
    }
    // Every cell whose time lies within the clip has its picture (cells past the strip's end, and
    // in fine scrubbing those past the clip's end, stay empty).
    bool filled() const {
        const auto& cells = strip->frameViews();
        const auto& times = strip->requestedTimes();
        for (std::size_t i = 0; i < cells.size() && i < times.size(); ++i)
            if (times[i] < strip->duration() && !cells[i]->image()) return false;
        return !cells.empty();
    }
    bool anyFilled() const {
        for (const auto& cell : strip->frameViews())
            if (cell->image()) return true;
        return false;
    }
    // Rebuilds the cells and turns the main loop until every cell has its picture; the time to the
    // first picture goes to `first` (seconds).
    bool fill(double& first) {
        const auto start = std::chrono::steady_clock::now();
        strip->reloadFrames();
        if (!fnd::RunLoop::main().runUntil([&] { return anyFilled(); }, 60)) return false;
        first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return fnd::RunLoop::main().runUntil([&] { return filled(); }, 60);
    }
};

void fillStrip(benchmark::State& state, bool fine) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    Screen screen;
    screen.picker->view()->layoutIfNeeded();
    // Wait for the strip's own first request to end so every iteration starts alike.
    fnd::RunLoop::main().runUntil([&] { return screen.filled(); }, 60);
    if (fine) {
        // The finger rests at 31 s: the strip spans the 120-second window around it.
        screen.strip->processTouchPoint({133, 10});
        screen.strip->enterFineScrubbing();
    }
    double firstTotal = 0;
    for (auto _ : state) {
        double first = 0;
        if (!screen.fill(first)) return state.SkipWithError("the cells did not fill");
        firstTotal += first;
    }
    state.counters["first_cell_ms"] = benchmark::Counter(firstTotal * 1000 / double(state.iterations()));
    state.counters["cells"] = double(screen.strip->frameViews().size());
}

void fillOurs(benchmark::State& state) { fillStrip(state, false); }
void refillFineOurs(benchmark::State& state) { fillStrip(state, true); }

void nineteenRuns(benchmark::State& state, double start, double span) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("ffmpeg could not make the clip");
    const std::string out = (fs::path(f.sandbox.path()) / "frame.raw").string();
    std::vector<std::string> commands;
    for (int i = 0; i < 19; ++i) {
        const double t = std::max(0.0, std::min(60.0, start + span * 16.0 * i / 266.0));
        commands.push_back("ffmpeg -y -ss " + std::to_string(t) + " -i " + f.clip +
                           " -frames:v 1 -s 120x68 -f rawvideo -pix_fmt bgra " + out);
    }
    for (auto _ : state)
        for (const auto& command : commands)
            if (!run(command)) return state.SkipWithError("ffmpeg failed");
}

void fillTool(benchmark::State& state) { nineteenRuns(state, 0, 61); }
void refillFineTool(benchmark::State& state) { nineteenRuns(state, 0, 120); }

} // namespace

BENCHMARK(fillOurs)->Name("fill19cells/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fillTool)->Name("fill19cells/ffmpeg19")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(refillFineOurs)->Name("refillFine/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(refillFineTool)->Name("refillFine/ffmpeg19")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"fill19cells/ours", "fill19cells/ffmpeg19"},
                                        {"refillFine/ours", "refillFine/ffmpeg19"}});
}
