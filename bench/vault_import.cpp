// Importing photos into the vault, thumbnails and previews included, against the shell loop a
// user would write for the same result: `cp` of each file and `convert -thumbnail` of it.
//   - 1,000 JPEGs of 1024 × 768 (larger than the phone's preview screen, so each gets a 480-pixel
//     preview besides its 150-pixel-high thumbnail) imported by copy into a new folder, timed until
//     the job queue has made every picture;
//   - the same files through `sh -c 'for f in ...; do cp ...; convert -thumbnail x150 ...; done'`.
// Compare /vault with /shell.

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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
    const std::string& folder() const { return folder_; }
    FileStore& library() { return *library_; }
    std::shared_ptr<FileStore> libraryPtr() { return library_; }
    std::shared_ptr<FileStore> cachePtr() { return cache_; }

    ~Photos() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    Photos() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vault-import-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        fnd::Sandbox::configure(folder_ + "/home", folder_ + "/iCloud");
        FileStore::useAsSingleton(false);
        library_ = FileStore::create("Media/BENCH", FileStore::kLibraryLocation, true);
        cache_ = FileStore::create("Thumbnails/BENCH", FileStore::kCacheLocation, true);
        fnd::FileManager::createDirectory(library_->fsPath(), true);
        fnd::FileManager::createDirectory(cache_->fsPath(), true);
        QNFileSystem::setCurrentAccountFileSystem(std::make_shared<QNFileSystem>(library_, cache_));
        const std::string sources = folder_ + "/sources";
        fnd::FileManager::createDirectory(sources, true);
        const std::string seed = sources + "/seed.jpg";
        std::system(("convert -size 1024x768 plasma:fractal -quality 90 '" + seed + "' 2>/dev/null").c_str());
        for (int i = 0; i < kPhotos; ++i) {
            std::string file = sources + "/IMG_" + std::to_string(i) + ".jpg";
            fnd::FileManager::copyItem(seed, file);
            files_.push_back(file);
        }
        fnd::FileManager::removeItem(seed);
    }

    std::string folder_;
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
    fnd::RunLoop::main().runUntil([] { return QNImageProcessor::defaultProcessor().processingQueue().has_value(); });
    int round = 0;
    for (auto _ : state) {
        auto folder = Folder::folderWithPath("Import " + std::to_string(round++), photos.libraryPtr(),
                                             photos.cachePtr());
        for (const auto& file : photos.files())
            Picture::importFile(file, false, folder, photos.libraryPtr(), photos.cachePtr(),
                                std::filesystem::path(file).filename().string());
        fnd::RunLoop::main().runUntil(queueIdle, 3600);
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(Import_vault)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void Import_shell(benchmark::State& state) {
    auto& photos = Photos::shared();
    int round = 0;
    for (auto _ : state) {
        const std::string target = photos.folder() + "/shell " + std::to_string(round++);
        fnd::FileManager::createDirectory(target, true);
        const std::string script = "cd '" + photos.folder() + "/sources' && for f in *.jpg; do cp \"$f\" '" +
                                   target + "/'; convert -thumbnail x150 \"$f\" '" + target +
                                   "/thumb_'\"$f\"; done";
        std::system(script.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(Import_shell)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
