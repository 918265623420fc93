// Unpacking zip archives dropped into the file-sharing folder into a vault folder, against the
// command-line unpacker (`unzip -oq`) doing the same: an archive of 1,000 photos (many small
// entries) and one of a single large video (one long stream). The video is 256 MB rather than
// 1 GB, so a round stays within seconds; the per-byte rate is what compares.
#include "Classes/Import/FileSystemImport.h"
#include "Classes/Model/Folder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"

#include "BenchVault.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kPhotos = 1000;
constexpr int kVideoMegabytes = 256;

class Archives {
public:
    static Archives& shared() {
        static Archives archives;
        return archives;
    }
    const std::string& photos() const { return photos_; }
    const std::string& video() const { return video_; }
    benchsupport::VaultStores& stores() { return stores_; }
    const std::string& work() const { return work_; }

private:
    Archives() : sandbox_("bench-unzip"), stores_(benchsupport::openVault()) {
        work_ = sandbox_.path() + "/work";
        const std::string sources = work_ + "/sources";
        fnd::FileManager::createDirectory(sources + "/photos", true);
        fnd::FileManager::createDirectory(sources + "/video", true);
        // Photos compress as little as real ones: a few random JPEG-sized files, copied.
        const std::string seed = sources + "/seed.jpg";
        std::system(("/usr/bin/convert -size 1024x768 plasma:fractal -quality 90 '" + seed + "' 2>/dev/null").c_str());
        std::system(("cd '" + sources + "/photos' && for i in $(seq 1 " + std::to_string(kPhotos) +
                     "); do cp ../seed.jpg \"IMG_$i.JPG\"; done")
                        .c_str());
        std::system(("head -c " + std::to_string(kVideoMegabytes) + "M /dev/urandom > '" + sources +
                     "/video/movie.mp4'")
                        .c_str());
        photos_ = work_ + "/photos.zip";
        video_ = work_ + "/video.zip";
        std::system(("cd '" + sources + "/photos' && zip -q -0 -r '" + photos_ + "' .").c_str());
        std::system(("cd '" + sources + "/video' && zip -q -1 '" + video_ + "' movie.mp4").c_str());
    }

    benchsupport::ScratchSandbox sandbox_;
    benchsupport::VaultStores stores_;
    std::string work_, photos_, video_;
};

// Ours: a copy of the archive in the file-sharing folder, unpacked into a new vault folder.
void unpackOurs(benchmark::State& state, const std::string& archive, int items) {
    auto& archives = Archives::shared();
    auto importer = std::make_shared<FileSystemImport>();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string name = "ours " + std::to_string(round++);
        fnd::FileManager::createDirectory(archives.stores().library->fsPath() + "/" + name, true);
        auto folder = Folder::folderWithPath(name, archives.stores().library, archives.stores().cache);
        const std::string dropped = fnd::Sandbox::documentsDirectory() + "/drop.zip";
        fnd::FileManager::createDirectory(fnd::Sandbox::documentsDirectory(), true);
        std::system(("cp '" + archive + "' '" + dropped + "'").c_str());
        state.ResumeTiming();
        if (!importer->unpackArchive(dropped, folder)) state.SkipWithError("unpacking failed");
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void unpackTool(benchmark::State& state, const std::string& archive, int items) {
    auto& archives = Archives::shared();
    int round = 0;
    for (auto _ : state) {
        const std::string target = archives.work() + "/unzip " + std::to_string(round++);
        std::system(("unzip -oq '" + archive + "' -d '" + target + "'").c_str());
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void Photos_vault(benchmark::State& state) { unpackOurs(state, Archives::shared().photos(), kPhotos); }
void Photos_unzip(benchmark::State& state) { unpackTool(state, Archives::shared().photos(), kPhotos); }
void Video_vault(benchmark::State& state) { unpackOurs(state, Archives::shared().video(), 1); }
void Video_unzip(benchmark::State& state) { unpackTool(state, Archives::shared().video(), 1); }

BENCHMARK(Photos_vault)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Photos_unzip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Video_vault)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Video_unzip)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"Photos_vault", "Photos_unzip"}, {"Video_vault", "Video_unzip"}});
}
