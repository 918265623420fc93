// A vault folder of 10,000 photos shown as a list, sorted in each mode the sort popover offers and
// timed until the screen is drawn again (sort, filter, recount, content rebuilt, screen rendered at
// scale 2). Each run flips the order, so every run sorts for real. Compared with
//   - /folderLoad: the name sort of bench_folder_load (MediaFile::sortItemsByName on the same items,
//     nothing drawn);
//   - /tool: `ls -f | sort -f -V` on the same folder.
// The aim: name, date and size within 2 times /folderLoad. The custom order reads each item's
// custom index from its metadata list (once; the index is kept), and moves every indexed item, so
// it is reported on its own.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNMediaControllerState.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace {

constexpr int kItems = 10'000;

// A screen of the folder's items, with its view choices kept in a record of its own.
class Screen : public MediaViewController {
public:
    Screen() {
        // No search overlay: the screen's own content is measured.
        auto capabilities = this->capabilities();
        capabilities.searchLocal = capabilities.searchGlobal = false;
        setCapabilities(std::move(capabilities));
    }
    bool controllerRequiresBackgroundLoad() override { return false; }
    std::shared_ptr<QNMediaControllerState> mediaControllerState() override { return state_; }

private:
    std::shared_ptr<QNMediaControllerState> state_ = std::make_shared<QNMediaControllerState>();
};

class Tree {
public:
    static Tree& shared() {
        static Tree tree;
        return tree;
    }
    benchsupport::ScratchSandbox sandbox{"sort-modes-bench"};
    std::shared_ptr<FileStore> library, cache;
    std::vector<std::shared_ptr<MediaFile>> items;
    std::string flat() const { return library->fsPath() + "/Camera Roll"; }

private:
    Tree() {
        const auto vault = benchsupport::openVault();
        library = vault.library, cache = vault.cache;
        fnd::FileManager::createDirectory(flat(), true);
        // Names as in bench_folder_load; sizes and dates spread so that no order is the listing's.
        for (int i = 0; i < kItems; ++i) {
            const int n = (i * 7919) % kItems;
            const std::string name = (n % 3 == 0   ? "img_"
                                      : n % 3 == 1 ? "IMG_"
                                                   : "Photo ") +
                                     std::to_string(n) + (n % 5 == 0 ? ".png" : ".jpg");
            const std::string path = flat() + "/" + name;
            fnd::FileManager::writeData(path, std::string(std::size_t((i * 37) % 997), 'x'), false);
            const ::utimbuf times{1'600'000'000 + (i * 104729) % 3'000'000, 1'600'000'000 + (i * 104729) % 3'000'000};
            ::utime(path.c_str(), &times);
        }
        auto folder = std::make_shared<Folder>("Camera Roll", library, cache);
        folder->loadAllSubItems();
        items = folder->mediaSubItems();
        // One item in ten keeps a place of its own in the custom order.
        for (std::size_t i = 0; i < items.size(); i += 10)
            items[i]->setCustomSortIndex(std::int32_t((i * 31) % items.size()));
    }
};

struct Shown {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Screen> screen;
    std::unique_ptr<backend::ScreenRenderer> renderer;
};

Shown& shown() {
    static Shown s = [] {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        ui::Screen::resetForTesting();
        HXAppearance::setIsEnabled(true);
        HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
        auto& tree = Tree::shared();
        Shown s;
        s.window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        s.window->makeKeyAndVisible();
        s.screen = std::make_shared<Screen>();
        s.screen->loadState().setRequiresConnection(false);
        s.screen->setFolder(std::make_shared<Folder>("Camera Roll", tree.library, tree.cache));
        s.window->setRootViewController(s.screen);
        s.screen->setFiles({tree.items.begin(), tree.items.end()});
        s.screen->mediaControllerState()->setViewStyle(MediaViewController::ViewStyleList);
        s.screen->presentation().restoreViewOptions();
        s.screen->reloadView();
        s.renderer = std::make_unique<backend::ScreenRenderer>(ui::Screen::mainScreen());
        s.renderer->render();
        return s;
    }();
    return s;
}

void sortAndDraw(benchmark::State& state, int mode) {
    auto& s = shown();
    int order = 0;
    for (auto _ : state) {
        s.screen->listing().setSortOrder(order);
        s.screen->sortControls().setSortMode(mode);
        s.window->layoutIfNeeded();
        benchmark::DoNotOptimize(s.renderer->render());
        order = 1 - order;
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void SortByName_screen(benchmark::State& state) { sortAndDraw(state, MediaViewController::SortModeName); }
void SortByDate_screen(benchmark::State& state) { sortAndDraw(state, MediaViewController::SortModeDate); }
void SortBySize_screen(benchmark::State& state) { sortAndDraw(state, MediaViewController::SortModeSize); }
void SortByCustom_screen(benchmark::State& state) { sortAndDraw(state, MediaViewController::SortModeCustom); }
BENCHMARK(SortByName_screen)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByDate_screen)->Unit(benchmark::kMillisecond);
BENCHMARK(SortBySize_screen)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByCustom_screen)->Unit(benchmark::kMillisecond);

void SortByName_folderLoad(benchmark::State& state) {
    const auto& items = Tree::shared().items;
    bool reverse = false;
    for (auto _ : state) {
        auto sorted = items;
        MediaFile::sortItemsByName(sorted, reverse);
        benchmark::DoNotOptimize(sorted.data());
        reverse = !reverse;
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(SortByName_folderLoad)->Unit(benchmark::kMillisecond);

void SortByName_tool(benchmark::State& state) {
    const std::string command = "ls -f '" + Tree::shared().flat() + "' | sort -f -V > /dev/null";
    for (auto _ : state)
        std::system(command.c_str());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(SortByName_tool)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"SortByName_screen", "SortByName_folderLoad"},
                                        {"SortByDate_screen", "SortByName_folderLoad"},
                                        {"SortBySize_screen", "SortByName_folderLoad"},
                                        {"SortByCustom_screen", "SortByName_folderLoad"},
                                        {"SortByName_screen", "SortByName_tool"}});
}
