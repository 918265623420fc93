// The photo scrubber's strip and the popover's fade:
//   - strip/ours: a reload of 40 thumbnails from 150-pixel JPEG thumbnails on disk, from the
//     reload to the finished strip on screen (decoding, scaling and drawing each thumbnail on the
//     scrubber's queue). strip/montage: ImageMagick making the same 40-tile strip from the same files.
//   - fade/ours: the time-jump popover fading in on the iPad frame at scale 2, each frame of the
//     0.25 s fade (1/60 s apart on a manual clock) rendered in full; items per second are frames
//     per second.
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverActionsViewController.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kThumbs = 40;

struct Thumbnails {
    fs::path dir;
    std::vector<std::string> files;
    Thumbnails() {
        dir = fs::temp_directory_path() / ("tamblor-bench-sheets-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 0; i < kThumbs; ++i) {
            auto c = gfx::Context::makeImage(gfx::Size{150, 112}, true, 1);
            c->setFillColor(gfx::Color::rgb(double(i % 8) / 7, 0.4, 1 - double(i % 5) / 4));
            c->fillRect(gfx::Rect(0, 0, 150, 112));
            c->setFillColor(gfx::Color::white(1, 0.6));
            c->fillEllipse(gfx::Rect(40 + i, 20, 60, 60));
            const fnd::Data jpeg = gfx::jpegRepresentation(*c->makeImage(), 0.8);
            const fs::path path = dir / ("thumb-" + std::to_string(i) + ".jpg");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
            files.push_back(path.string());
        }
    }
    ~Thumbnails() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Thumbnails& thumbnails() {
    static Thumbnails t;
    return t;
}

class Files : public TBPhotoScrubberDataSource, public TBPhotoScrubberDelegate {
public:
    std::size_t numberOfPhotosInScrubber(TBPhotoScrubber&) override { return kThumbs; }
    gfx::Image::Ptr photoScrubberImageForIndex(TBPhotoScrubber&, std::size_t i) override {
        return gfx::Image::fromFile(thumbnails().files[i]);
    }
    void photoScrubberDidSelectIndex(TBPhotoScrubber&, std::size_t) override {}
    void photoScrubberDidGenerate(TBPhotoScrubber&) override { ++generated; }
    std::atomic<int> generated{0};
};

void stripOurs(benchmark::State& state) {
    thumbnails();
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    auto files = std::make_shared<Files>();
    auto scrubber = std::make_shared<TBPhotoScrubber>(gfx::Rect(0, 0, 768, 44));
    scrubber->setMaxThumbCount(kThumbs);
    scrubber->setDataSource(files);
    scrubber->setDelegate(files);
    int round = 0;
    {
        benchpeer::Timer timer(state, "strip/ours", kThumbs);
        for (auto _ : state) {
            const int target = files->generated.load() + 1;
            // A new identifier each time: the strip starts from empty and every thumbnail is drawn.
            scrubber->reloadData("set-" + std::to_string(round++));
            fnd::RunLoop::main().runUntil([&] { return files->generated.load() >= target; }, 30);
        }
    }
    state.SetItemsProcessed(state.iterations() * kThumbs);
}

void stripMontage(benchmark::State& state) {
    if (!fs::exists("/usr/bin/montage")) {
        state.SkipWithError("/usr/bin/montage is not installed");
        return;
    }
    auto& t = thumbnails();
    std::string cmd = "/usr/bin/montage";
    for (const auto& f : t.files) cmd += " '" + f + "'";
    cmd += " -tile " + std::to_string(kThumbs) + "x1 -geometry 15x12+1+0 -background '#333333' '" +
           (t.dir / "strip.png").string() + "' >/dev/null 2>&1";
    {
        benchpeer::Timer timer(state, "strip/montage", kThumbs);
        for (auto _ : state) {
            if (std::system(cmd.c_str()) != 0) {
                state.SkipWithError("montage failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kThumbs);
}

void fadeOurs(benchmark::State& state) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->setBackgroundColor(gfx::Color::rgb8(0x0F, 0x12, 0x15));
    window->makeKeyAndVisible();
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    std::int64_t frames = 0;
    for (auto _ : state) {
        auto menu = std::make_shared<PopoverActionsViewController>();
        menu->setAlignment(1);
        menu->setButtonWidth(49);
        menu->setButtonHeight(43);
        menu->setButtonPaddingX(10);
        menu->setButtonPaddingY(0);
        std::vector<PopoverAction::Ptr> actions;
        for (int i = 0; i < 4; ++i) actions.push_back(PopoverAction::actionWithTitle("Jump", fnd::TargetAction()));
        menu->setActions(actions);
        auto nav = ui::NavigationController::withRootViewController(menu);
        nav->setNavigationBarHidden(true);
        auto popover = PopoverController::make(nav);
        popover->presentPopoverFromRect(gfx::Rect(700, 960, 40, 40), window, ui::PopoverArrowDirectionDown, true);
        for (double t = 0; t <= PopoverController::kFadeDuration + 1e-9; t += 1.0 / 60) {
            benchmark::DoNotOptimize(renderer.render());
            fnd::RunLoop::main().advance(1.0 / 60);
            ++frames;
        }
        popover->dismissPopoverAnimated(false);
    }
    state.SetItemsProcessed(frames);
    fnd::Clock::useRealClock();
}

} // namespace

BENCHMARK(stripOurs)->Name("strip/ours")->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(stripMontage)->Name("strip/montage")->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(fadeOurs)->Name("fade/ours")->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchpeer::printRatio("40-thumbnail strip", "strip/ours", "strip/montage");
    benchmark::Shutdown();
    return 0;
}
