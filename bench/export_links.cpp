// Showing a vault folder of 10,000 files in the file-sharing folder as hard links, against
// `cp -al` linking the same tree. Both start from an empty target each round.
#include "Classes/Import/FileSystemExport.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

#include "BenchVault.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kFiles = 10'000;

class Library {
public:
    static Library& shared() {
        static Library library;
        return library;
    }
    const std::string& folder() const { return folder_; }
    const std::string& work() const { return work_; }

private:
    Library() : sandbox_("bench-export"), stores_(benchsupport::openVault()) {
        folder_ = stores_.library->fsPath() + "/Holiday";
        work_ = sandbox_.path() + "/work";
        fnd::FileManager::createDirectory(folder_, true);
        fnd::FileManager::createDirectory(work_, true);
        // Ten folders of a thousand small files, with a hidden metadata list beside each.
        std::system(("cd '" + folder_ + "' && for d in $(seq 0 9); do mkdir \"Day $d\"; for i in $(seq 1 " +
                     std::to_string(kFiles / 10) + "); do echo $i > \"Day $d/IMG_$i.JPG\"; done; done")
                        .c_str());
    }

    benchsupport::ScratchSandbox sandbox_;
    benchsupport::VaultStores stores_;
    std::string folder_, work_;
};

void Export_vault(benchmark::State& state) {
    auto& library = Library::shared();
    for (auto _ : state) {
        FileSystemExport exporter;
        exporter.exportFolder(library.folder(), "Holiday", "local");
        state.PauseTiming();
        if (exporter.exportedLinkCount() != kFiles) state.SkipWithError("links missing");
        exporter.unexportFolders();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void Export_cp(benchmark::State& state) {
    auto& library = Library::shared();
    for (auto _ : state) {
        const std::string target = library.work() + "/Holiday";
        std::system(("cp -al '" + library.folder() + "' '" + target + "'").c_str());
        state.PauseTiming();
        std::system(("rm -rf '" + target + "'").c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(Export_vault)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(Export_cp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return benchsupport::runWithRatios(argc, argv, {{"Export_vault", "Export_cp"}}); }
