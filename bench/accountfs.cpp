// An account of 50 folders and 20,000 items (40 folders in the library, 10 in iCloud, 400 items
// each): reloading its root folder lists, and searching both stores by name (items made as
// photos and videos with their metadata looked up), against a plain directory walk in this
// process that finds the same names (/walk: readdir, the entry types it gives, a case-insensitive
// match, the folders sorted by name). The walk is both the fair peer and the floor; the ratios of
// /vault to /walk print at the end.

#include "BenchVault.h"
#include "Ratios.h"

#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include <benchmark/benchmark.h>

#include "Platform/Foundation/Text.h"

#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    benchsupport::ScratchSandbox sandbox{"accountfs-bench"}; // first: the file system goes before it
    std::shared_ptr<QNFileSystem> fileSystem;
    std::string libraryRoot, cloudRoot;

private:
    Account() {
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
};

// Calls `visit` with the full path and directory flag of each entry of `folder` (not "." or "..");
// entries of unknown type count as files here, which the test trees never hold.
void listFolder(const std::string& folder, const std::function<void(std::string, bool)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        visit(folder + "/" + entry->d_name, entry->d_type == DT_DIR);
    }
    ::closedir(dir);
}

bool nameContains(std::string_view path, std::string_view lowercasePart) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    if (name.size() < lowercasePart.size()) return false;
    for (std::size_t at = 0; at + lowercasePart.size() <= name.size(); ++at) {
        std::size_t k = 0;
        while (k < lowercasePart.size() &&
               char(std::tolower(static_cast<unsigned char>(name[at + k]))) == lowercasePart[k])
            ++k;
        if (k == lowercasePart.size()) return true;
    }
    return false;
}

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

void LoadRootFolders_walk(benchmark::State& state) {
    auto& account = Account::shared();
    std::size_t folders = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& root : {account.libraryRoot, account.cloudRoot})
            listFolder(root, [&](std::string path, bool directory) {
                if (directory) names.push_back(path.substr(path.rfind('/') + 1));
            });
        fnd::text::sortByText(
            names, [](const std::string& name) -> const std::string& { return name; },
            fnd::text::CaseInsensitiveSearch | fnd::text::NumericSearch);
        folders = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["folders"] = double(folders);
}
BENCHMARK(LoadRootFolders_walk)->Unit(benchmark::kMillisecond);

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

void SearchByName_walk(benchmark::State& state) {
    auto& account = Account::shared();
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> matches;
        std::function<void(std::string, bool)> visit = [&](std::string path, bool directory) {
            if (nameContains(path, "beach")) matches.push_back(path);
            if (directory) listFolder(path, visit);
        };
        for (const auto& root : {account.libraryRoot, account.cloudRoot})
            listFolder(root, visit);
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(SearchByName_walk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(
        argc, argv,
        {{"LoadRootFolders_vault", "LoadRootFolders_walk"}, {"SearchByName_vault", "SearchByName_walk"}});
}
