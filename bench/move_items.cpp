// Moving 1,000 selected photos from one vault folder to another as the folder screen does it (the
// file system's move of each item inside one bulk write, with its metadata list and thumbnail,
// then the folder lists and the screen brought up to date), against
//   - /tool: `mv` of the same 1,000 photos and their metadata lists (one process start included).
// Each run moves the photos one way; the next run moves them back. The ratio prints at the end.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kItems = 1'000;

class Vault {
public:
    static Vault& shared() {
        static Vault vault;
        return vault;
    }
    benchsupport::ScratchSandbox sandbox{"move-items-bench"};
    std::shared_ptr<FileStore> library, cache;
    std::string folder(const char* name) const { return library->fsPath() + "/" + name; }

private:
    Vault() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone));
        const auto vault = benchsupport::openVault();
        library = vault.library, cache = vault.cache;
        fnd::FileManager::createDirectory(folder("From"), true);
        fnd::FileManager::createDirectory(folder("To"), true);
        // Small stand-ins for photos, each with its metadata list beside it as imports leave them.
        const std::string bytes(4096, 'x');
        for (int i = 0; i < kItems; ++i) {
            const std::string name = "IMG_" + std::to_string(1000 + i) + ".jpg";
            fnd::FileManager::writeData(folder("From") + "/" + name, std::string_view(bytes), false);
            fnd::FileManager::writeData(folder("From") + "/." + name + ".plist", std::string_view("<plist/>"), false);
        }
    }
};

// Moves every photo of `from` into `to` through a folder screen showing `from`.
void moveAll(const char* from, const char* to) {
    auto& vault = Vault::shared();
    auto source = std::make_shared<Folder>(from, vault.library, vault.cache);
    auto destination = std::make_shared<Folder>(to, vault.library, vault.cache);
    auto screen = std::make_shared<SafeMediaViewController>(source);
    source->loadAllSubItems();
    MediaViewController::FileList selected;
    for (const auto& item : source->mediaSubItems()) selected.push_back(item);
    screen->selection().items() = selected;
    screen->commitMove(destination);
    fnd::RunLoop::main().runPending();
}

void MoveSelectedPhotos_vault(benchmark::State& state) {
    Vault::shared();
    // Where the photos are now, across the runs the library makes of this function.
    static bool forth = true;
    for (auto _ : state) {
        moveAll(forth ? "From" : "To", forth ? "To" : "From");
        forth = !forth;
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(MoveSelectedPhotos_vault)->Unit(benchmark::kMillisecond);

void MoveSelectedPhotos_tool(benchmark::State& state) {
    auto& vault = Vault::shared();
    const std::string there = "cd '" + vault.folder("From") + "' && mv -n -- IMG_* .IMG_* '" + vault.folder("To") + "'";
    const std::string back = "cd '" + vault.folder("To") + "' && mv -n -- IMG_* .IMG_* '" + vault.folder("From") + "'";
    // The vault runs may have left the photos in either folder.
    std::system((back + " 2>/dev/null").c_str());
    bool forth = true;
    for (auto _ : state) {
        std::system((forth ? there : back).c_str());
        forth = !forth;
    }
    if (!forth) std::system(back.c_str());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(MoveSelectedPhotos_tool)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"MoveSelectedPhotos_vault", "MoveSelectedPhotos_tool"}});
}
