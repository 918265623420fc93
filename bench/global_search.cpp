// A global search over a library of 20,000 files in 50 folders, for a term that 100 of them carry,
// timed from the end of the typing pause until the results screen has laid out its rows
// (/vault: the results screen's own job on its queue, the store walk, the items made with their
// metadata, the hand-back and the reload), against find -iname over the same folder
// (/find, started and read through a pipe). The ratio of /vault to /find prints at the end.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Browsing/SearchResultsViewController.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 400;
constexpr int kHitEvery = 200; // 100 hits in 20,000

struct Library {
    static Library& shared() {
        static Library library;
        return library;
    }
    benchsupport::ScratchSandbox sandbox{"global-search-bench"};
    benchsupport::VaultStores stores;

private:
    Library() {
        stores = benchsupport::openVault();
        int n = 0;
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = stores.library->fsPath() + "/Album " + std::to_string(f);
            fnd::FileManager::createDirectory(folder, true);
            for (int i = 0; i < kFilesPerFolder; ++i, ++n) {
                const std::string stem = n % kHitEvery == 0 ? "Lighthouse " : "IMG_";
                fnd::FileManager::writeData(folder + "/" + stem + std::to_string(n) + ".jpg",
                                            std::string_view("x"), false);
            }
        }
        fnd::Clock::useManualClock();
    }
};

void GlobalSearch_vault(benchmark::State& state) {
    auto& library = Library::shared();
    auto screen = std::make_shared<SearchResultsViewController>();
    screen->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
    screen->view()->setFrame({0, 0, 320, 480});
    screen->setMode(SearchResultsViewController::ModeGlobal);
    std::size_t found = 0;
    int round = 0;
    for (auto _ : state) {
        // Each round a term of its own, so no round finds another's job current.
        screen->setSearchTerm(round++ % 2 ? "lighthouse" : "LIGHTHOUSE");
        screen->search();
        // Let the search queue reach its pause before the clock passes it: a pause that starts
        // after the step waits for the next one.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < 100 && screen->searching(); ++step) {
            fnd::Clock::advance(SearchResultsViewController::kGlobalSearchDelay);
            fnd::RunLoop::main().runUntil([&] { return !screen->searching(); }, step == 0 ? 60 : 0.5);
        }
        screen->view()->layoutIfNeeded();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        found = screen->listing().files().size();
    }
    state.counters["found"] = double(found);
    (void)library;
}
BENCHMARK(GlobalSearch_vault)->UseManualTime()->Unit(benchmark::kMillisecond);

void GlobalSearch_find(benchmark::State& state) {
    auto& library = Library::shared();
    const std::string command = "find '" + library.stores.library->fsPath() + "' -iname '*lighthouse*'";
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        found = 0;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char line[1024];
            while (std::fgets(line, sizeof line, pipe))
                ++found;
            ::pclose(pipe);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(GlobalSearch_find)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"GlobalSearch_vault", "GlobalSearch_find"}});
}
