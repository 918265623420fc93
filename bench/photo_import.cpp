// The camera-roll import and the asset grid against tools doing the same work on the same files:
//   - PhotoImport_library: 1,000 12-megapixel JPEGs and 10 1080p clips chosen in the grid and
//     imported into a vault folder, timed until the job queue has made every thumbnail and preview;
//   - PhotoImport_files: the same files imported straight from disk through the vault's import
//     initialisers (what the vault import benchmark times), thumbnails included;
//   - PhotoImport_cp: `cp` of the same files, the floor of any import;
//   - AlbumOpen_grid: a 2,000-photo album opened cold (no thumbnail cached) to its first screen
//     of thumbnails on the phone;
//   - AlbumOpen_vips: vipsthumbnail making the same number of square thumbnails.
// The ratios print at the end; the aims are 1.2 for the import against the initialisers and 1.5
// for the album against vipsthumbnail.

#include "Classes/Import/AssetPickerViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/Video.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UIKit/Screen.h"

#include "BenchVault.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPhotos = 1000;
constexpr int kClips = 10;
constexpr int kAlbumPhotos = 2000;

class Library {
public:
    static Library& shared() {
        static Library library;
        return library;
    }
    const std::string& root() const { return sandbox_.path(); }
    std::string roll() const { return fnd::Sandbox::photoLibraryDirectory() + "/Camera Roll"; }
    std::string album() const { return fnd::Sandbox::photoLibraryDirectory() + "/Big Album"; }
    std::shared_ptr<FileStore> library() const { return library_; }
    std::shared_ptr<FileStore> cache() const { return cache_; }

private:
    Library() {
        const auto vault = benchsupport::openVault();
        library_ = vault.library, cache_ = vault.cache;
        fnd::FileManager::createDirectory(roll(), true);
        fnd::FileManager::createDirectory(album(), true);
        const std::string seed = root() + "/seed.jpg";
        std::system(("/usr/bin/convert -size 4000x3000 plasma:fractal -quality 90 '" + seed + "' 2>/dev/null").c_str());
        // Distinct files for the import (each is copied); links for the album, which only reads.
        for (int i = 0; i < kPhotos; ++i)
            fnd::FileManager::copyItem(seed, roll() + "/IMG_" + std::to_string(10000 + i) + ".JPG");
        for (int i = 0; i < kAlbumPhotos; ++i)
            ::link(seed.c_str(), (album() + "/IMG_" + std::to_string(20000 + i) + ".JPG").c_str());
        for (int i = 0; i < kClips; ++i)
            std::system(("ffmpeg -v quiet -f lavfi -i testsrc2=size=1920x1080:rate=30 -t 10 -c:v libx264 "
                         "-preset ultrafast -pix_fmt yuv420p '" + roll() + "/MOV_" + std::to_string(i) + ".MOV'")
                            .c_str());
        fnd::FileManager::removeItem(seed);
    }

    benchsupport::ScratchSandbox sandbox_{"photo-import-bench"};
    std::shared_ptr<FileStore> library_, cache_;
};

bool queueIdle() {
    auto& processor = QNImageProcessor::defaultProcessor();
    auto jobs = processor.processingQueue();
    return jobs && jobs->empty() && !processor.isRunning();
}

void waitForQueue() {
    QNImageProcessor::defaultProcessor();
    fnd::RunLoop::main().runUntil([] { return QNImageProcessor::defaultProcessor().processingQueue().has_value(); });
}

void PhotoImport_library(benchmark::State& state) {
    auto& library = Library::shared();
    waitForQueue();
    int round = 0;
    for (auto _ : state) {
        auto folder = Folder::folderWithPath("Grid " + std::to_string(round++), library.library(), library.cache());
        auto grid = std::make_shared<AssetPickerViewController>();
        grid->setCanPickPhotos(true);
        grid->setCanPickVideos(true);
        grid->setGroupName("Camera Roll");
        grid->setImportFolder(folder);
        grid->view()->setFrame(ui::Screen::mainScreen()->bounds());
        fnd::RunLoop::main().runPending();
        grid->actionSelectAll();
        grid->actionImport();
        fnd::RunLoop::main().runUntil([&] { return !grid->isImporting(); }, 3600);
        fnd::RunLoop::main().runUntil(queueIdle, 3600);
    }
    state.SetItemsProcessed(state.iterations() * (kPhotos + kClips));
}
BENCHMARK(PhotoImport_library)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void PhotoImport_files(benchmark::State& state) {
    auto& library = Library::shared();
    waitForQueue();
    int round = 0;
    for (auto _ : state) {
        auto folder = Folder::folderWithPath("Files " + std::to_string(round++), library.library(), library.cache());
        for (const auto& entry : std::filesystem::directory_iterator(library.roll())) {
            const std::string path = entry.path().string();
            if (entry.path().extension() == ".MOV")
                Video::importFile(path, false, folder, library.library(), library.cache());
            else
                Picture::importFile(path, false, folder, library.library(), library.cache());
        }
        fnd::RunLoop::main().runUntil(queueIdle, 3600);
    }
    state.SetItemsProcessed(state.iterations() * (kPhotos + kClips));
}
BENCHMARK(PhotoImport_files)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void PhotoImport_cp(benchmark::State& state) {
    auto& library = Library::shared();
    int round = 0;
    for (auto _ : state) {
        const std::string target = library.root() + "/cp " + std::to_string(round++);
        std::system(("mkdir -p '" + target + "' && cp -- '" + library.roll() + "'/* '" + target + "/'").c_str());
    }
    state.SetItemsProcessed(state.iterations() * (kPhotos + kClips));
}
BENCHMARK(PhotoImport_cp)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The thumbnails of the phone's first screen: four to a row, as many rows as show.
int firstScreenCount() { return 4 * 7; }

void AlbumOpen_grid(benchmark::State& state) {
    Library::shared();
    for (auto _ : state) {
        svc::PhotoLibraryAsset::clearThumbnailCacheForTesting();
        auto grid = std::make_shared<AssetPickerViewController>();
        grid->setCanPickPhotos(true);
        grid->setCanPickVideos(false);
        grid->setGroupName("Big Album");
        grid->view()->setFrame({0, 0, 320, 480});
        fnd::RunLoop::main().runPending(); // the enumeration's end
        grid->view()->layoutIfNeeded();
        grid->gridListView()->layoutIfNeeded();
        benchmark::DoNotOptimize(grid->gridListView()->visibleItems().size());
    }
    state.counters["thumbnails"] = firstScreenCount();
}
BENCHMARK(AlbumOpen_grid)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void AlbumOpen_vips(benchmark::State& state) {
    auto& library = Library::shared();
    int round = 0;
    if (!benchsupport::requirePeers(state, {"vipsthumbnail"})) return;
    for (auto _ : state) {
        const std::string target = library.root() + "/vips " + std::to_string(round++);
        const std::string script = "mkdir -p '" + target + "' && cd '" + library.album() +
                                   "' && ls | head -n " + std::to_string(firstScreenCount()) +
                                   " | xargs vipsthumbnail -s 150x150 -m centre -o '" + target + "/%s.jpg'";
        if (!benchsupport::runPeer(state, script)) break;
    }
}
BENCHMARK(AlbumOpen_vips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"PhotoImport_library", "PhotoImport_files"},
                                        {"PhotoImport_library", "PhotoImport_cp"},
                                        {"AlbumOpen_grid", "AlbumOpen_vips"}});
}
