// Paging through 100 photos of 12 megapixels in the vault viewer by drags, on the iPhone frame at
// scale 2: each drag moves one page in 12 steps, drawing the screen after each step as the display
// would, with the viewer's picture queue making full-size pictures behind it (only once a drag has
// stopped, 0.1 s later on the viewer's clock). Reported: frames per second (items per second) and
// the longest single main-thread step ("stall_ms"), which includes taking the pictures the queue
// delivered. Compare with bench_redraw (BM_RedrawScreenCached), the cost of a frame that changes
// nothing. Aim: 60 frames a second or better, no step over 16 ms.
#include "BenchVault.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Viewer/AsyncImage.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kPhotos = 100;
constexpr int kStepsPerPage = 12;

class Owner : public QNViewerViewControllerDelegate {
public:
    void viewerShouldPlayVideo(const std::shared_ptr<File>&) override {}
    bool viewerCanShareFile(const std::shared_ptr<File>&) override { return true; }
    bool viewerCanDeleteFile(const std::shared_ptr<File>&) override { return true; }
    void viewerDidDeleteFile(const std::shared_ptr<File>&) override {}
    void viewerShouldClose() override {}
    void viewerWantsToShare(QNViewerViewController&, const std::shared_ptr<ui::BarButtonItem>&) override {}
};

// A 4000 × 3000 camera-like JPEG: smooth colour fields with fine noise.
fnd::Data cameraJpeg() {
    const int w = 4000, h = 3000;
    auto bm = gfx::Bitmap::make(w, h, gfx::BitmapLayout::RGBXLittle);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bm->mutableData() + std::size_t(y) * bm->stride());
        for (int x = 0; x < w; ++x) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            const int noise = int(seed & 15) - 8;
            const int r = (x * 255 / w + noise) & 255, g = (y * 255 / h + noise) & 255,
                      b = ((x + y) / 28 - noise) & 255;
            row[x] = 0xFF000000u | std::uint32_t(r << 16) | std::uint32_t(g << 8) | std::uint32_t(b);
        }
    }
    bm->markDirty();
    return gfx::codec::jpegEncode(*bm, 0.9);
}

// Stops the viewer's picture loader and the job queue, and waits for the pictures being made, so
// nothing writes into the run's folder once it is removed. A picture being made may ask for the
// queue again (its thumbnail job): that queue is stopped in the next round.
void stopPictureWork() {
    do {
        AsyncImage::stopLoading();
        QNImageProcessor::stop();
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->drain();
        MediaFile::mediaQueue()->drain();
    } while (QNImageProcessor::stop());
}

void BM_ViewerPagingByDrags(benchmark::State& state) {
    benchsupport::ScratchSandbox sandbox{"viewer-paging-bench"};
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
    ui::Screen::resetForTesting();
    auto vault = benchsupport::openVault();
    const fnd::Data jpeg = cameraJpeg();
    std::vector<std::shared_ptr<File>> items;
    for (int i = 0; i < kPhotos; ++i) {
        const std::string name = "IMG_" + std::to_string(1000 + i) + ".jpg";
        vault.library->storeFile(name, jpeg);
        items.push_back(std::make_shared<Picture>(name, vault.library, vault.cache));
    }

    fnd::Clock::useManualClock(fnd::Date::fromUnix(1'700'000'000));
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto owner = std::make_shared<Owner>();
    auto viewer = std::make_shared<QNViewerViewController>();
    viewer->setQNViewerDelegate(owner);
    viewer->setIsModalViewer(true);
    viewer->setFolder(Folder::folderWithFileSubItems(items));
    viewer->setPicIndex(0);
    window->setRootViewController(viewer);
    viewer->viewDidAppear(false);
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();

    auto show = viewer->slideShowView();
    auto& scroll = *show->scrollView();
    const double width = scroll.frame().width();
    double longest = 0;
    std::int64_t frames = 0;
    int page = 0;
    for (auto _ : state) {
        const int from = page, to = page + 1 < kPhotos ? page + 1 : 0;
        auto step = [&](auto&& work) {
            const auto start = std::chrono::steady_clock::now();
            work();
            fnd::RunLoop::main().runPending(); // pictures the queue delivered meanwhile
            benchmark::DoNotOptimize(renderer.render());
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frames;
        };
        if (to == 0) {
            step([&] { show->scrollToImage(0, false); });
        } else {
            show->scrollViewWillBeginDragging(scroll);
            for (int s = 1; s <= kStepsPerPage; ++s)
                step([&] { scroll.setContentOffset({(from + double(s) / kStepsPerPage) * width, 0}); });
            step([&] { show->scrollViewDidEndDecelerating(scroll); });
            step([&] { fnd::RunLoop::main().advance(QNViewerViewController::kUnpauseAfterScrolling); });
        }
        page = to;
    }
    state.SetItemsProcessed(frames);
    state.counters["stall_ms"] = longest;
    viewer->backgroundQueue()->drain();
    window.reset();
    viewer.reset();
    fnd::RunLoop::main().runPending();
    stopPictureWork();
    QNFileSystem::setCurrentAccountFileSystem(nullptr);
    fnd::Clock::useRealClock();
}
BENCHMARK(BM_ViewerPagingByDrags)->Unit(benchmark::kMillisecond)->Iterations(99);

} // namespace

BENCHMARK_MAIN();
