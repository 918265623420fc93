// Clearing the thumbnail cache as the settings do it, against `find -delete` on the same files:
// 20,000 thumbnails in the current account's thumbnail folder (in a few hundred subfolders, as
// previews are kept) and 500 "*.thumb" files among other files in the application's caches.
//
// And the orphaned-account search the orphaned accounts screen repeats every 2 s on the main
// thread, with 50 account folders in the library: if it takes more than a 60 Hz frame (16.7 ms)
// it belongs on a background queue.
#include "BenchVault.h"
#include "Ratios.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Sandbox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kThumbnails = 20000;
constexpr int kThumbnailFolders = 200;
constexpr int kThumbFiles = 500;
constexpr int kOrphanFolders = 50;

class Sandbox {
public:
    static Sandbox& shared() {
        static Sandbox sandbox;
        return sandbox;
    }
    benchsupport::ScratchSandbox scratch{"settings-bench"};
    std::string thumbnails, caches;
    std::shared_ptr<QNAccount> account;

    void fill() const {
        for (int i = 0; i < kThumbnails; ++i) {
            const std::string folder = thumbnails + "/" + std::to_string(i % kThumbnailFolders);
            if (i < kThumbnailFolders) fs::create_directories(folder);
            std::ofstream(folder + "/" + std::to_string(i) + ".jpg") << "thumbnail";
        }
        for (int i = 0; i < kThumbFiles; ++i) {
            std::ofstream(caches + "/" + std::to_string(i) + ".thumb") << "t";
            std::ofstream(caches + "/" + std::to_string(i) + ".db") << "d";
        }
    }

private:
    Sandbox() {
        FileStore::useAsSingleton(false);
        auto& security = *QNSettings::sharedInstance().security();
        account = std::make_shared<QNAccount>();
        security.addAccount(account);
        security.setCurrentAccount(account);
        thumbnails = std::dynamic_pointer_cast<FileStore>(account->fileSystem()->cacheFileStore())->fsPath();
        caches = ApplicationCategories::cacheDirectory();
        for (int i = 0; i < kOrphanFolders; ++i) {
            auto orphan = std::make_shared<QNAccount>();
            orphan->setName("Orphan " + std::to_string(i));
            orphan->saveToFileStores();
        }
    }
};

void BM_ClearThumbnails_settings(benchmark::State& state) {
    auto& sandbox = Sandbox::shared();
    auto screen = std::make_shared<QNSettingsViewController>();
    for (auto _ : state) {
        state.PauseTiming();
        sandbox.fill();
        state.ResumeTiming();
        screen->removeThumbnailFiles();
    }
    state.SetItemsProcessed(state.iterations() * (kThumbnails + kThumbFiles));
}
BENCHMARK(BM_ClearThumbnails_settings)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClearThumbnails_find(benchmark::State& state) {
    auto& sandbox = Sandbox::shared();
    const std::string command = "find '" + sandbox.thumbnails + "' -mindepth 1 -delete && find '" + sandbox.caches +
                                "' -maxdepth 1 -name '*.thumb' -delete";
    for (auto _ : state) {
        state.PauseTiming();
        sandbox.fill();
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
    }
    state.SetItemsProcessed(state.iterations() * (kThumbnails + kThumbFiles));
}
BENCHMARK(BM_ClearThumbnails_find)->Unit(benchmark::kMillisecond)->Iterations(3);

// The aim: under 16.7 ms, or the search moves off the main thread.
void BM_OrphanSearch_50Folders(benchmark::State& state) {
    Sandbox::shared();
    auto& settings = QNSettings::sharedInstance();
    std::size_t found = 0;
    for (auto _ : state) found = settings.findOrphanedAccounts().size();
    if (found != std::size_t(kOrphanFolders)) state.SkipWithError("not every orphan found");
}
BENCHMARK(BM_OrphanSearch_50Folders)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"BM_ClearThumbnails_settings", "BM_ClearThumbnails_find"}});
}
