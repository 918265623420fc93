// Listing a vault folder of 10,000 photos (one item made per entry, metadata left for later) and
// sorting it by name as the browsing screens do (case ignored, digit runs by value), against
// `ls -f | sort -f -V` on the same folder. Compare /vault with /tool.

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kItems = 10'000;

class Tree {
public:
    static Tree& shared() {
        static Tree tree;
        return tree;
    }
    std::shared_ptr<FileStore> library, cache;
    std::string root() const { return library->fsPath(); }

    ~Tree() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    Tree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "folder-load-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        fnd::Sandbox::configure(folder_ + "/home", folder_ + "/iCloud");
        FileStore::useAsSingleton(false);
        library = FileStore::create("Media/BENCH", FileStore::kLibraryLocation, true);
        cache = FileStore::create("Thumbnails/BENCH", FileStore::kCacheLocation, true);
        QNFileSystem::setCurrentAccountFileSystem(std::make_shared<QNFileSystem>(library, cache));
        const std::string flat = root() + "/Camera Roll";
        fnd::FileManager::createDirectory(flat, true);
        // Mixed case and numbers, in no order, as cameras and imports leave them.
        for (int i = 0; i < kItems; ++i) {
            const int n = (i * 7919) % kItems;
            const std::string name = (n % 3 == 0 ? "img_" : n % 3 == 1 ? "IMG_" : "Photo ") + std::to_string(n) +
                                     (n % 5 == 0 ? ".png" : ".jpg");
            fnd::FileManager::writeData(flat + "/" + name, std::string_view(), false);
        }
    }
    std::string folder_;
};

void LoadAndSortByName_vault(benchmark::State& state) {
    auto& tree = Tree::shared();
    std::size_t loaded = 0;
    for (auto _ : state) {
        auto folder = std::make_shared<Folder>("Camera Roll", tree.library, tree.cache);
        folder->loadAllSubItems();
        auto items = folder->mediaSubItems();
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return a->sortByName(*b) == fnd::text::Ordering::Ascending;
        });
        loaded = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = double(loaded);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(LoadAndSortByName_vault)->Unit(benchmark::kMillisecond);

void LoadAndSortByName_tool(benchmark::State& state) {
    auto& tree = Tree::shared();
    const std::string command = "ls -f '" + tree.root() + "/Camera Roll' | sort -f -V > /dev/null";
    for (auto _ : state) std::system(command.c_str());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(LoadAndSortByName_tool)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
