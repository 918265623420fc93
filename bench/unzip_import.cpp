// Unpacking zip archives dropped into the file-sharing folder into a vault folder, against the
// command-line unpacker (`unzip -oq`) doing the same: an archive of 1,000 photos (many small
// entries) and one of a single large video (one long stream). The video is a real clip the
// players open (an import refuses one they do not): two seconds of noisy 1080p, coded without
// loss by ffmpeg so that it is about 260 MB and compresses no further, like a camera's video.
// It is 260 MB rather than 1 GB, so a round stays within seconds; the per-byte rate is what
// compares.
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
    // Whether the photos, the clip and both archives were made.
    bool ready() const { return ready_; }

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
        ready_ = std::system(("ffmpeg -y -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=2 "
                              "-vf noise=alls=100:allf=t -c:v libx264 -preset ultrafast -qp 0 -pix_fmt yuv420p '" +
                              sources + "/video/movie.mp4'")
                                 .c_str()) == 0;
        photos_ = work_ + "/photos.zip";
        video_ = work_ + "/video.zip";
        ready_ = ready_ && std::system(("cd '" + sources + "/photos' && zip -q -0 -r '" + photos_ + "' .").c_str()) == 0;
        ready_ = ready_ && std::system(("cd '" + sources + "/video' && zip -q -1 '" + video_ + "' movie.mp4").c_str()) == 0;
    }

    benchsupport::ScratchSandbox sandbox_;
    benchsupport::VaultStores stores_;
    std::string work_, photos_, video_;
    bool ready_ = false;
};

// Ours: a copy of the archive in the file-sharing folder, unpacked into a new vault folder.
void unpackOurs(benchmark::State& state, const std::string& archive, int items) {
    auto& archives = Archives::shared();
    if (!archives.ready()) return state.SkipWithError("the archives could not be made (convert, ffmpeg, zip)");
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
        if (!importer->unpackArchive(dropped, folder)) {
            state.SkipWithError("unpacking failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void unpackTool(benchmark::State& state, const std::string& archive, int items) {
    auto& archives = Archives::shared();
    if (!archives.ready()) return state.SkipWithError("the archives could not be made (convert, ffmpeg, zip)");
    if (!benchsupport::requirePeers(state, {"unzip"})) return;
    int round = 0;
    for (auto _ : state) {
        const std::string target = archives.work() + "/unzip " + std::to_string(round++);
        if (!benchsupport::runPeer(state, "unzip -oq '" + archive + "' -d '" + target + "'")) break;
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
