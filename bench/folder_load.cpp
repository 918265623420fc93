// Listing a vault folder of 10,000 photos (one item made per entry, metadata left for later) and
// sorting it by name as the browsing screens do (case ignored, digit runs by value), against
//   - /floor: the least any program does for that answer: readdir of the folder and a natural sort
//     of the names in this process, with the same comparison and nothing else;
//   - /tool: `ls -f | sort -f -V` on the same folder (two process starts and a shell included).
// The ratios of /vault to both print at the end; the aim is within 1.5 times the floor.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kItems = 10'000;

class Tree {
public:
    static Tree& shared() {
        static Tree tree;
        return tree;
    }
    benchsupport::ScratchSandbox sandbox{"folder-load-bench"};
    std::shared_ptr<FileStore> library, cache;
    std::string root() const { return library->fsPath(); }
    std::string flat() const { return root() + "/Camera Roll"; }

private:
    Tree() {
        const auto vault = benchsupport::openVault();
        library = vault.library, cache = vault.cache;
        fnd::FileManager::createDirectory(flat(), true);
        // Mixed case and numbers, in no order, as cameras and imports leave them.
        for (int i = 0; i < kItems; ++i) {
            const int n = (i * 7919) % kItems;
            const std::string name = (n % 3 == 0   ? "img_"
                                      : n % 3 == 1 ? "IMG_"
                                                   : "Photo ") +
                                     std::to_string(n) + (n % 5 == 0 ? ".png" : ".jpg");
            fnd::FileManager::writeData(flat() + "/" + name, std::string_view(), false);
        }
    }
};

constexpr unsigned kNaturalOrder = fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch;

void LoadAndSortByName_vault(benchmark::State& state) {
    auto& tree = Tree::shared();
    std::size_t loaded = 0;
    for (auto _ : state) {
        auto folder = std::make_shared<Folder>("Camera Roll", tree.library, tree.cache);
        folder->loadAllSubItems();
        auto items = folder->mediaSubItems();
        MediaFile::sortItemsByName(items);
        loaded = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = double(loaded);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(LoadAndSortByName_vault)->Unit(benchmark::kMillisecond);

void LoadAndSortByName_floor(benchmark::State& state) {
    const std::string folder = Tree::shared().flat();
    std::size_t loaded = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") names.emplace_back(name);
            }
            ::closedir(dir);
        }
        fnd::text::sortByText(
            names, [](const std::string& name) -> const std::string& { return name; }, kNaturalOrder);
        loaded = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["items"] = double(loaded);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(LoadAndSortByName_floor)->Unit(benchmark::kMillisecond);

void LoadAndSortByName_tool(benchmark::State& state) {
    const std::string command = "ls -f '" + Tree::shared().flat() + "' | sort -f -V > /dev/null";
    for (auto _ : state)
        std::system(command.c_str());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(LoadAndSortByName_tool)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"LoadAndSortByName_vault", "LoadAndSortByName_tool"},
                                        {"LoadAndSortByName_vault", "LoadAndSortByName_floor"}});
}
