// Flinging through 10,000 items at scale 2, drawing the screen after each step as the display
// would, while thumbnails arrive: the grid content controller, the list content controller and the
// recycling thumbnail grid, on the iPhone and the iPad frames. Each run scrolls 3,000 points in 60
// steps; the items-per-second figure is frames per second (compare bench_table_scroll, a plain
// table of 20 rows). Thumbnails load as items come into sight: the first time a cell asks for an
// item's thumbnail there is none, and the picture is handed in (updatedFile) one step later, as the
// browsing screen's loader would.
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/GridCollectionViewController.h"
#include "Classes/Browsing/GridListView.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>

namespace {

constexpr int kItems = 10000;
constexpr int kSteps = 60;
constexpr double kDistance = 3000;

gfx::Image::Ptr thumbnailPicture(int i) {
    gfx::beginImageContext({60, 60}, true, 2);
    gfx::currentContext()->setFillColor(gfx::Color(0.2 + 0.6 * (i % 7) / 7.0, 0.5, 0.7));
    gfx::currentContext()->fillRect(gfx::Rect(0, 0, 60, 60));
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return image;
}

void configure(bool pad) {
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone));
    ui::Screen::resetForTesting();
    HXThemeManager::resetForTesting();
    HXAppearance::resetForTesting();
    HXAppearance::setIsEnabled(true);
    HXThemeManager::defaultManager().loadThemeForIdentifier(pad ? "aluminium" : "default-iphone", "ui");
}

std::vector<std::shared_ptr<File>> makeItems() {
    std::vector<std::shared_ptr<File>> files;
    files.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        auto f = std::make_shared<File>();
        f->setName("Picture " + std::to_string(i) + (i % 3 ? ".jpg" : ".mp4"));
        f->setIsDirectory(false);
        f->setIsVideo(i % 3 == 0);
        f->setDuration(i % 3 == 0 ? 65 + i % 500 : 0);
        f->setFileSize(100000 + i);
        files.push_back(f);
    }
    return files;
}

// Thumbnails arrive one step after an item is first asked for, as the screen's loader hands them in.
class Loader : public FileListViewControllerDelegate, public CollectionViewControllerDelegate {
public:
    std::map<const File*, gfx::Image::Ptr> loaded;
    std::vector<std::shared_ptr<File>> pending;
    gfx::Image::Ptr pictures[7];
    Loader() {
        for (int i = 0; i < 7; ++i)
            pictures[i] = thumbnailPicture(i);
    }
    gfx::Image::Ptr look(const std::shared_ptr<File>& file) {
        auto it = loaded.find(file.get());
        if (it != loaded.end()) return it->second;
        pending.push_back(file);
        return nullptr;
    }
    // Hands in what was asked for since the last step.
    template <class Content> void deliver(Content& content) {
        auto ready = std::move(pending);
        pending.clear();
        for (const auto& f : ready) {
            loaded[f.get()] = pictures[loaded.size() % 7];
            content.updatedFile(f);
        }
    }
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override { return look(file); }
    ui::View::Ptr mediaContentFooterView() override { return nullptr; }
    void mediaContentSelectedFile(MediaContentViewController&, const std::shared_ptr<File>&, int) override {}
    void mediaContentSelectedFileLongPress(MediaContentViewController&, const std::shared_ptr<File>&,
                                           const ui::View::Ptr&) override {}
    gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController&, const std::shared_ptr<File>& file) override {
        return look(file);
    }
    void mediaContentWillUpdateFile(MediaContentViewController&, const std::shared_ptr<File>&) override {}
    void mediaContentSelectedTotalCell(MediaContentViewController&, const ui::View::Ptr&) override {}
    void mediaContentWillBeginDragging(MediaContentViewController&) override {}
    void mediaContentDidException(MediaContentViewController&, const std::string&, const std::string&) override {}
};

// Scrolls the content by kDistance in kSteps, drawing after each step; items per second = frames
// per second.
template <class Step, class Reset>
void fling(benchmark::State& state, Step step, Reset reset) {
    backend::ScreenRenderer renderer(ui::Screen::mainScreen());
    renderer.render();
    double y = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kSteps; ++i) {
            y += kDistance / kSteps;
            step(y);
            benchmark::DoNotOptimize(renderer.render());
        }
        if (y > 200000) {
            state.PauseTiming();
            y = 0;
            reset();
            renderer.render();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_GridFling(benchmark::State& state) {
    configure(state.range(0) != 0);
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto loader = std::make_shared<Loader>();
    auto grid = std::make_shared<GridCollectionViewController>(makeItems());
    grid->setDelegate(loader);
    grid->view()->setFrame(window->bounds());
    window->addSubview(grid->view());
    grid->reloadData();
    fling(
        state,
        [&](double y) {
            grid->setScrollOffset({0, y}, false);
            loader->deliver(*grid);
        },
        [&] { grid->setScrollOffset({0, 0}, false); });
}
BENCHMARK(BM_GridFling)->Arg(0)->Arg(1)->ArgName("ipad")->Unit(benchmark::kMillisecond);

void BM_ListFling(benchmark::State& state) {
    configure(state.range(0) != 0);
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto loader = std::make_shared<Loader>();
    auto list = std::make_shared<FileListViewController>(makeItems());
    list->setDelegate(loader);
    list->view()->setFrame(window->bounds());
    window->addSubview(list->view());
    list->reloadData();
    fling(
        state,
        [&](double y) {
            list->setScrollOffset({0, y}, false);
            loader->deliver(*list);
        },
        [&] { list->setScrollOffset({0, 0}, false); });
}
BENCHMARK(BM_ListFling)->Arg(0)->Arg(1)->ArgName("ipad")->Unit(benchmark::kMillisecond);

class Pictures : public GridListViewDelegate {
public:
    gfx::Image::Ptr pictures[7];
    Pictures() {
        for (int i = 0; i < 7; ++i)
            pictures[i] = thumbnailPicture(i);
    }
    int numberOfItemsInListView(GridListView&) override { return kItems; }
    gfx::Size listViewSizeForItemAtIndex(GridListView&, int) override { return {79, 79}; }
    std::shared_ptr<GridItemView> listViewItemForIndex(GridListView& grid, int index) override {
        auto item = grid.dequeueReusableCellWithIdentifier("Picture");
        if (!item) item = std::make_shared<GridItemView>(gfx::Rect(), "Picture");
        item->setThumbnail(pictures[index % 7]);
        return item;
    }
    bool listViewCanSelectItemAtIndex(GridListView&, int) override { return true; }
    void listViewDidSelectItemAtIndex(GridListView&, int) override {}
};

void BM_GridListViewFling(benchmark::State& state) {
    configure(state.range(0) != 0);
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    auto pictures = std::make_shared<Pictures>();
    auto grid = std::make_shared<GridListView>(window->bounds());
    grid->setDelegate(pictures);
    window->addSubview(grid);
    grid->layoutIfNeeded();
    fling(
        state, [&](double y) { grid->scrollView()->setContentOffset({0, y}); },
        [&] { grid->scrollView()->setContentOffset({0, 0}); });
}
BENCHMARK(BM_GridListViewFling)->Arg(0)->Arg(1)->ArgName("ipad")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
