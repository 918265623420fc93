// Importing photos into the vault, thumbnails and previews included, against tools doing the same
// work on the same files:
//   - /vault: 1,000 JPEGs of 1024 × 768 (larger than the phone's preview screen, so each gets a
//     480-pixel preview besides its 150-pixel-high thumbnail) imported by copy into a new folder,
//     timed until the job queue has made every picture;
//   - /convert: the shell loop a user would write, `cp` of each file and one /usr/bin/convert that
//     writes the preview and then the thumbnail from it (the real program, not a wrapper that
//     may come first on the PATH);
//   - /vips: one `cp` of all the files, then vipsthumbnail batches run side by side with
//     `xargs -P<cores>`: the previews from the files, then the thumbnails from the previews;
//   - FirstThumbnailDuringImport: the picture the user waits for while an import fills the queue,
//     with one worker and with one per core (argument 0).
// The ratios of /vault to both print at the end; the aim is at most the time of the vips batch.

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include "BenchVault.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPhotos = 1000;

class Photos {
public:
    static Photos& shared() {
        static Photos photos;
        return photos;
    }
    const std::vector<std::string>& files() const { return files_; }
    const std::string& folder() const { return sandbox_.path(); }
    FileStore& library() { return *library_; }
    std::shared_ptr<FileStore> libraryPtr() { return library_; }
    std::shared_ptr<FileStore> cachePtr() { return cache_; }

private:
    Photos() {
        const auto vault = benchsupport::openVault();
        library_ = vault.library, cache_ = vault.cache;
        const std::string sources = folder() + "/sources";
        fnd::FileManager::createDirectory(sources, true);
        const std::string seed = sources + "/seed.jpg";
        std::system(("/usr/bin/convert -size 1024x768 plasma:fractal -quality 90 '" + seed + "' 2>/dev/null")
                        .c_str());
        for (int i = 0; i < kPhotos; ++i) {
            std::string file = sources + "/IMG_" + std::to_string(i) + ".jpg";
            fnd::FileManager::copyItem(seed, file);
            files_.push_back(file);
        }
        fnd::FileManager::removeItem(seed);
    }

    benchsupport::ScratchSandbox sandbox_{"vault-import-bench"};
    std::vector<std::string> files_;
    std::shared_ptr<FileStore> library_, cache_;
};

bool queueIdle() {
    auto& processor = QNImageProcessor::defaultProcessor();
    auto jobs = processor.processingQueue();
    return jobs && jobs->empty() && !processor.isRunning();
}

void Import_vault(benchmark::State& state) {
    auto& photos = Photos::shared();
    QNImageProcessor::defaultProcessor();
    fnd::RunLoop::main().runUntil(
        [] { return QNImageProcessor::defaultProcessor().processingQueue().has_value(); });
    int round = 0;
    for (auto _ : state) {
        auto folder = Folder::folderWithPath("Import " + std::to_string(round++), photos.libraryPtr(),
                                             photos.cachePtr());
        const auto start = std::chrono::steady_clock::now();
        for (const auto& file : photos.files())
            Picture::importFile(file, false, folder, photos.libraryPtr(), photos.cachePtr(),
                                std::filesystem::path(file).filename().string());
        // How long the files took to come in, the pictures being made meanwhile.
        state.counters["import_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fnd::RunLoop::main().runUntil(queueIdle, 3600);
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(Import_vault)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The wait for the thumbnail the user looks at while an import's pictures fill the queue: 200
// photos are imported, then the last of them (its jobs at the end of the queue) is asked for as
// the viewer asks, at the front; timed until its thumbnail is stored. With one worker, as the
// queue had, and with one per core: the user's picture must not come later with more workers.
void FirstThumbnailDuringImport(benchmark::State& state) {
    auto& photos = Photos::shared();
    QNImageProcessor::resetForTesting(nullptr, int(state.range(0)));
    fnd::RunLoop::main().runUntil(
        [] { return QNImageProcessor::defaultProcessor().processingQueue().has_value(); });
    auto& processor = QNImageProcessor::defaultProcessor();
    int round = 0;
    for (auto _ : state) {
        auto folder = Folder::folderWithPath("Looking " + std::to_string(round++), photos.libraryPtr(),
                                             photos.cachePtr());
        std::shared_ptr<Picture> last;
        for (int i = 0; i < 200; ++i)
            last =
                Picture::importFile(photos.files()[i], false, folder, photos.libraryPtr(), photos.cachePtr(),
                                    std::filesystem::path(photos.files()[i]).filename().string());
        const auto start = std::chrono::steady_clock::now();
        processor.addOperation(QNImageProcessingInfo::OperationPreview, last,
                               QNImageProcessingInfo::PriorityUserWaiting);
        const std::string thumbnail = *last->thumbnailFileName();
        fnd::RunLoop::main().runUntil([&] { return photos.cachePtr()->hasFile(thumbnail); }, 600);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        fnd::RunLoop::main().runUntil(queueIdle, 3600);
    }
    state.counters["workers"] = processor.maximumWorkers();
    QNImageProcessor::resetForTesting();
}
BENCHMARK(FirstThumbnailDuringImport)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// A new empty folder for one round of a tool.
std::string toolTarget(const std::string& tool, int round) {
    const std::string target = Photos::shared().folder() + "/" + tool + " " + std::to_string(round);
    fnd::FileManager::createDirectory(target, true);
    return target;
}

void Import_convert(benchmark::State& state) {
    auto& photos = Photos::shared();
    int round = 0;
    if (!benchsupport::requirePeers(state, {"/usr/bin/convert"})) return;
    for (auto _ : state) {
        const std::string target = toolTarget("convert", round++);
        const std::string script = "cd '" + photos.folder() + "/sources' && for f in *.jpg; do cp \"$f\" '" +
                                   target + "/' && /usr/bin/convert \"$f\" -resize 480x480 -write '" +
                                   target + "/preview_'\"$f\" -thumbnail x150 '" + target +
                                   "/thumb_'\"$f\" || exit 1; done";
        if (!benchsupport::runPeer(state, script)) break;
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(Import_convert)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void Import_vips(benchmark::State& state) {
    auto& photos = Photos::shared();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Each process gets an even share of the files, so every core has work until the end.
    const std::string perProcess = std::to_string((kPhotos + cores - 1) / cores);
    const std::string parallel = "xargs -0 -P" + std::to_string(cores) + " -n" + perProcess;
    int round = 0;
    if (!benchsupport::requirePeers(state, {"vipsthumbnail", "xargs"})) return;
    for (auto _ : state) {
        const std::string target = toolTarget("vips", round++);
        const std::string script = "cd '" + photos.folder() + "/sources' && cp -- *.jpg '" + target +
                                   "/' && " + "printf '%s\\0' *.jpg | " + parallel +
                                   " vipsthumbnail -s 480x480 -o '" + target + "/preview_%s.jpg' && cd '" +
                                   target + "' && printf '%s\\0' preview_* | " + parallel +
                                   " vipsthumbnail -s x150 -o 'thumb_%s.jpg'";
        if (!benchsupport::runPeer(state, script)) break;
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(Import_vips)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"Import_vault", "Import_convert"}, {"Import_vault", "Import_vips"}});
}
