// The local store's two walks that grow with the vault, against the tools a user would reach for
// on the same tree:
//   - a name search over 20,000 files in 20 albums of 10 folders (allFilesContainingName, case
//     ignored) against `find ROOT -iname '*beach*'`;
//   - listing one folder of 10,000 files (allFilesInSubFolder) against `ls -f FOLDER`.
// The tools run as child processes and their output is read to the end, so their times include
// starting a process; compare /store with /tool of the same benchmark.

#include "BenchVault.h"

#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kAlbums = 20;
constexpr int kFoldersPerAlbum = 10;
constexpr int kFilesPerFolder = 100; // 20,000 files in all
constexpr int kFlatFiles = 10'000;

// A sandbox with one store holding the trees, made once and removed at exit.
class Tree {
public:
    static Tree& shared() {
        static Tree tree;
        return tree;
    }
    FileStore& store() { return *store_; }
    const std::string& root() const { return store_->fsPath(); }

private:
    Tree() {
        FileStore::useAsSingleton(false);
        store_ = FileStore::create("Media/BENCH", FileStore::kLibraryLocation, true);
        int n = 0;
        for (int album = 0; album < kAlbums; ++album)
            for (int folder = 0; folder < kFoldersPerAlbum; ++folder) {
                std::string path =
                    root() + "/Album " + std::to_string(album) + "/Folder " + std::to_string(folder);
                fnd::FileManager::createDirectory(path, true);
                for (int file = 0; file < kFilesPerFolder; ++file, ++n) {
                    // One name in fifty carries the word searched for, in mixed case.
                    std::string name = n % 50 == 0 ? "Beach party " : n % 50 == 25 ? "BEACH " : "IMG_";
                    fnd::FileManager::writeData(path + "/" + name + std::to_string(n) + ".jpg",
                                                std::string_view(), false);
                }
            }
        std::string flat = root() + "/Flat";
        fnd::FileManager::createDirectory(flat, true);
        for (int file = 0; file < kFlatFiles; ++file)
            fnd::FileManager::writeData(flat + "/IMG_" + std::to_string(file) + ".jpg", std::string_view(),
                                        false);
    }

    benchsupport::ScratchSandbox sandbox_{"filestore-bench"};
    std::shared_ptr<FileStore> store_;
};

// Runs the tool and counts the lines it prints.
long runTool(std::vector<std::string> arguments) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    long lines = 0;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            lines += buffer[i] == '\n';
    ::close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return lines;
}

void AllFilesContainingName_store(benchmark::State& state) {
    auto& tree = Tree::shared();
    std::size_t found = 0;
    for (auto _ : state)
        found = tree.store().allFilesContainingName("beach").size();
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * kAlbums * kFoldersPerAlbum * kFilesPerFolder);
}
BENCHMARK(AllFilesContainingName_store)->Unit(benchmark::kMillisecond);

void AllFilesContainingName_tool(benchmark::State& state) {
    auto& tree = Tree::shared();
    long found = 0;
    for (auto _ : state)
        found = runTool({"find", tree.root(), "-iname", "*beach*"});
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * kAlbums * kFoldersPerAlbum * kFilesPerFolder);
}
BENCHMARK(AllFilesContainingName_tool)->Unit(benchmark::kMillisecond);

void ListFolder_store(benchmark::State& state) {
    auto& tree = Tree::shared();
    std::size_t listed = 0;
    for (auto _ : state) {
        auto names = tree.store().allFilesInSubFolder("Flat");
        listed = names ? names->size() : 0;
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.SetItemsProcessed(state.iterations() * kFlatFiles);
}
BENCHMARK(ListFolder_store)->Unit(benchmark::kMillisecond);

void ListFolder_tool(benchmark::State& state) {
    auto& tree = Tree::shared();
    long listed = 0;
    // -f: directory order, no sorting (it lists "." and ".." too).
    for (auto _ : state)
        listed = runTool({"ls", "-f", tree.root() + "/Flat"});
    state.counters["listed"] = static_cast<double>(listed);
    state.SetItemsProcessed(state.iterations() * kFlatFiles);
}
BENCHMARK(ListFolder_tool)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
