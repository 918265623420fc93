// An account of 50 folders and 20,000 items (40 folders in the library, 10 in iCloud, 400 items
// each): reloading its root folder lists, and searching both stores by name (items made as
// photos and videos with their metadata looked up), against `find` listing the same top-level
// directories and `find -iname` on the same trees. Compare /vault with /tool.

#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kLibraryFolders = 40;
constexpr int kCloudFolders = 10;
constexpr int kItemsPerFolder = 400;
constexpr int kItems = (kLibraryFolders + kCloudFolders) * kItemsPerFolder;

class Account {
public:
    static Account& shared() {
        static Account account;
        return account;
    }
    std::shared_ptr<QNFileSystem> fileSystem;
    std::string libraryRoot, cloudRoot;

    ~Account() {
        fileSystem.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    Account() {
        std::string pattern = (std::filesystem::temp_directory_path() / "accountfs-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        fnd::Sandbox::configure(folder_ + "/home", folder_ + "/iCloud");
        FileStore::useAsSingleton(false);
        fileSystem = QNFileSystem::create("0123456789abcdef0123456789abcdef");
        // The iCloud store connects on the load queue, which hands its list to the main thread.
        fnd::RunLoop::main().runUntil(
            [&] { return fileSystem->cloudStatus() == QNFileSystem::CloudStatusConnected; }, 30);
        auto cloud = fileSystem->cloudFileStore();
        libraryRoot = fileSystem->libraryFileStore()->unsafeFullPathForFile("");
        cloudRoot = cloud ? cloud->ubiquityContainerURL()->path() : std::string();
        fill(libraryRoot, "Album", kLibraryFolders);
        if (!cloudRoot.empty()) fill(cloudRoot, "Shared", kCloudFolders);
        fileSystem->reloadRootFolders(); // the default folders, once
    }
    static void fill(const std::string& root, const std::string& prefix, int folders) {
        for (int f = 0; f < folders; ++f) {
            const std::string folder = root + "/" + prefix + " " + std::to_string(f);
            fnd::FileManager::createDirectory(folder, true);
            for (int i = 0; i < kItemsPerFolder; ++i) {
                // One name in twenty mentions the beach, in mixed case.
                const std::string stem = i % 20 == 0 ? (i % 40 == 0 ? "Beach " : "beach-") : "IMG_";
                const std::string name =
                    stem + std::to_string(f * kItemsPerFolder + i) + (i % 4 == 0 ? ".mp4" : ".jpg");
                fnd::FileManager::writeData(folder + "/" + name, std::string_view(), false);
            }
        }
    }
    std::string folder_;
};

void LoadRootFolders_vault(benchmark::State& state) {
    auto& account = Account::shared();
    std::size_t folders = 0;
    for (auto _ : state) {
        account.fileSystem->reloadRootFolders();
        folders =
            account.fileSystem->localRootFolders().size() + account.fileSystem->cloudRootFolders().size();
    }
    state.counters["folders"] = double(folders);
}
BENCHMARK(LoadRootFolders_vault)->Unit(benchmark::kMillisecond);

void LoadRootFolders_tool(benchmark::State& state) {
    auto& account = Account::shared();
    const std::string command = "find '" + account.libraryRoot + "' '" + account.cloudRoot +
                                "' -mindepth 1 -maxdepth 1 -type d | sort -f > /dev/null";
    for (auto _ : state)
        std::system(command.c_str());
}
BENCHMARK(LoadRootFolders_tool)->Unit(benchmark::kMillisecond);

void SearchByName_vault(benchmark::State& state) {
    auto& account = Account::shared();
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& store :
             {account.fileSystem->libraryFileStore(),
              std::static_pointer_cast<FileStoreProtocol>(account.fileSystem->cloudFileStore())}) {
            account.fileSystem->findFiles("beach", store);
            found += account.fileSystem->searchResults().size();
        }
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(SearchByName_vault)->Unit(benchmark::kMillisecond);

void SearchByName_tool(benchmark::State& state) {
    auto& account = Account::shared();
    const std::string command =
        "find '" + account.libraryRoot + "' '" + account.cloudRoot + "' -iname '*beach*' > /dev/null";
    for (auto _ : state)
        std::system(command.c_str());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(SearchByName_tool)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
