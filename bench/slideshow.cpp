// The slide show's two costs. The high-resolution decode a zoomed photo waits for: 12-megapixel
// JPEGs decoded to at most 2048 and 4096 px, as the zoomable page asks for them, against
// vipsthumbnail -s N over the same batch of files in one process (aim: within 1.5x). And each
// transition drawn frame by frame on the tablet frame at scale 2, as the screen would draw it while
// it runs (aim: 60 frames a second or better).
#include "Classes/Viewer/ImageTransitionBurnsView.h"
#include "Classes/Viewer/ImageTransitionCurlView.h"
#include "Classes/Viewer/ImageTransitionFadeView.h"
#include "Classes/Viewer/ImageTransitionSlideView.h"
#include "Classes/Viewer/ImageTransitionSpinView.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Eight 4000 × 3000 photo-like JPEGs (smooth colour fields with fine noise, as camera pictures
// compress).
struct Photos {
    static constexpr int kBatch = 8;
    fs::path dir;
    std::vector<std::string> files;
    std::string arguments;

    Photos() {
        dir = fs::temp_directory_path() / ("tamblor-bench-slideshow-" + std::to_string(::getpid()));
        fs::create_directories(dir / "out");
        const int w = 4000, h = 3000;
        auto bm = gfx::Bitmap::make(w, h, gfx::BitmapLayout::RGBXLittle);
        std::uint32_t seed = 777;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(bm->mutableData() + std::size_t(y) * bm->stride());
            for (int x = 0; x < w; ++x) {
                seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
                int noise = int(seed & 15) - 8;
                int r = (x * 255 / w + noise) & 255, g = (y * 255 / h + noise) & 255, b = ((x + y) / 28 - noise) & 255;
                row[x] = 0xFF000000u | std::uint32_t(r << 16) | std::uint32_t(g << 8) | std::uint32_t(b);
            }
        }
        bm->markDirty();
        const fnd::Data jpeg = gfx::codec::jpegEncode(*bm, 0.9);
        for (int n = 0; n < kBatch; ++n) {
            std::string path = (dir / ("photo-" + std::to_string(n) + ".jpg")).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
            files.push_back(path);
            arguments += " " + path;
        }
    }
    ~Photos() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Photos& photos() {
    static Photos p;
    return p;
}

// The page's decode: upright, capped on the longer side, not cached.
void oursDecode(benchmark::State& state) {
    const int cap = int(state.range(0));
    Photos& p = photos();
    benchpeer::Timer timer(state, "ours/" + std::to_string(cap), Photos::kBatch);
    for (auto _ : state)
        for (const std::string& file : p.files) {
            auto source = gfx::ImageSource::fromFile(file);
            gfx::ImageSource::ThumbnailOptions options;
            options.maxPixelSize = cap;
            options.transformByOrientation = true;
            auto decode = source->thumbnail(options);
            benchmark::DoNotOptimize(decode.get());
        }
    state.SetItemsProcessed(state.iterations() * Photos::kBatch);
}

// vipsthumbnail over the whole batch in one process; its output is written uncompressed (.v) so
// that the peer, like us, does not pay for encoding.
void vipsDecode(benchmark::State& state) {
    const std::string program = "/usr/bin/vipsthumbnail";
    if (!fs::exists(program)) return state.SkipWithError("vipsthumbnail is not installed");
    const int cap = int(state.range(0));
    Photos& p = photos();
    const std::string cmd = program + p.arguments + " -s " + std::to_string(cap) + " -o " + (p.dir / "out").string() +
                            "/%s.v >/dev/null 2>&1";
    benchpeer::Timer timer(state, "vipsthumbnail/" + std::to_string(cap), Photos::kBatch);
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError(("failed: " + cmd).c_str());
    state.SetItemsProcessed(state.iterations() * Photos::kBatch);
}

gfx::Image::Ptr picture(gfx::Size size, double tint) {
    auto c = gfx::Context::makeImage(size, true, 1);
    c->setFillColor(gfx::Color(0.2 + tint, 0.4, 0.6 - tint));
    c->fillRect(gfx::Rect(0, 0, size.width, size.height));
    c->setFillColor(gfx::Color(0.9, 0.7, 0.3));
    c->fillEllipse(gfx::Rect(size.width * 0.3, size.height * 0.3, size.width * 0.4, size.height * 0.4));
    return c->makeImage();
}

// One transition over a slide-show-sized view on the tablet frame, drawn at 60 steps a second of
// its run; each iteration is one frame. The frames are drawn as the screen draws them: into the
// screen's kept picture, again where something changed.
void transitionFrames(benchmark::State& state, const std::function<std::shared_ptr<ImageTransitionView>(ui::Rect)>& make,
                      double length) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    ui::Screen::resetForTesting();
    fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto host = std::make_shared<ui::View>(window->bounds());
    host->setBackgroundColor(gfx::Color(0, 0, 0));
    window->addSubview(host);
    auto from = picture({1536, 2048}, 0), to = picture({2048, 1536}, 0.2);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    double shown = 0;
    std::shared_ptr<ImageTransitionView> t;
    for (auto _ : state) {
        if (!t || shown >= length) {
            state.PauseTiming();
            if (t) t->removeFromSuperview();
            t = make(host->bounds());
            t->setDuration(5);
            t->setFromImage(from);
            t->setToImage(to);
            host->addSubview(t);
            t->startTransition();
            shown = 0;
            state.ResumeTiming();
        }
        fnd::RunLoop::main().advance(1.0 / 60);
        shown += 1.0 / 60;
        benchmark::DoNotOptimize(renderer.render());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (t) t->removeFromSuperview();
    fnd::Clock::useRealClock();
}

} // namespace

BENCHMARK(oursDecode)->Name("hiResDecode/ours")->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(vipsDecode)
    ->Name("hiResDecode/vipsthumbnail")
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();

BENCHMARK_CAPTURE(transitionFrames, dissolve,
                  [](ui::Rect r) -> std::shared_ptr<ImageTransitionView> { return std::make_shared<ImageTransitionFadeView>(r); }, 1.0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(transitionFrames, wipe,
                  [](ui::Rect r) -> std::shared_ptr<ImageTransitionView> {
                      auto v = std::make_shared<ImageTransitionSlideView>(r);
                      v->setSlideMode(0);
                      return v;
                  },
                  1.0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(transitionFrames, spin,
                  [](ui::Rect r) -> std::shared_ptr<ImageTransitionView> { return std::make_shared<ImageTransitionSpinView>(r); }, 1.0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(transitionFrames, curl,
                  [](ui::Rect r) -> std::shared_ptr<ImageTransitionView> { return std::make_shared<ImageTransitionCurlView>(r); }, 1.5)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(transitionFrames, pan,
                  [](ui::Rect r) -> std::shared_ptr<ImageTransitionView> { return std::make_shared<ImageTransitionBurnsView>(r); }, 6.0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const char* cap : {"2048", "4096"})
        benchpeer::printRatio(std::string("high-resolution decode to ") + cap + " px, batch of 8",
                              std::string("ours/") + cap, std::string("vipsthumbnail/") + cap);
    benchmark::Shutdown();
    return 0;
}
