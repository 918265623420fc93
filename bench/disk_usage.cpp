// The disk-usage walk over a library of 20,000 files in 50 folders (/vault: the sizes of every
// file and folder below the library, links not followed), against du -sb over the same folder
// (/du, started and read through a pipe). The ratio of /vault to /du prints at the end.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Browsing/FolderDiskSpaceViewController.h"
#include "Platform/Foundation/FileManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 400;

struct Library {
    static Library& shared() {
        static Library library;
        return library;
    }
    benchsupport::ScratchSandbox sandbox{"disk-usage-bench"};
    benchsupport::VaultStores stores;

private:
    Library() {
        stores = benchsupport::openVault();
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = stores.library->fsPath() + "/Album " + std::to_string(f);
            fnd::FileManager::createDirectory(folder, true);
            for (int i = 0; i < kFilesPerFolder; ++i)
                fnd::FileManager::writeData(folder + "/IMG_" + std::to_string(i) + ".jpg",
                                            std::string(std::size_t(100 + i), 'x'), false);
        }
    }
};

void DiskUsage_vault(benchmark::State& state) {
    auto& library = Library::shared();
    auto usage = std::make_shared<FolderDiskSpaceViewController>(nullptr);
    std::uint64_t bytes = 0;
    for (auto _ : state)
        bytes = usage->folderSize(library.stores.library->fsPath());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(DiskUsage_vault)->Unit(benchmark::kMillisecond);

void DiskUsage_du(benchmark::State& state) {
    auto& library = Library::shared();
    const std::string command = "du -sb '" + library.stores.library->fsPath() + "'";
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char line[1024];
            if (std::fgets(line, sizeof line, pipe)) bytes = std::stoull(line);
            ::pclose(pipe);
        }
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(DiskUsage_du)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"DiskUsage_vault", "DiskUsage_du"}});
}
