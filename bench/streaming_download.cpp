// A 1 GiB video downloaded straight into a vault folder from the project's fake streaming server on
// 127.0.0.1 (its "video/direct" address, with the session), against `curl -o` of the same address
// into the same folder, in the same run.
//
// /vault: the job the folder screen queues for a direct download (the vault's download queue:
// connection, main run loop, writer thread, the file in Caches, then imported as a video into the
// folder), timed until the video is an item of the folder. Its thumbnail and preview are made
// afterwards, in the background, outside the timing. /curl: the same bytes written by curl into
// the folder. The video is a short real clip followed by a "free" box of varied bytes up to 1 GiB
// (TAMBLOR_BENCH_DOWNLOAD_MB changes it), so the import's probe reads it as a video.
// Compare /vault with /curl (aim: within 1.2×).

#include "BenchVault.h"
#include "LoopbackServer.h"
#include "Ratios.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNDownloadManager.h"
#include "Classes/Model/QNImageProcessor.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::int64_t fileSize() {
    const char* mb = std::getenv("TAMBLOR_BENCH_DOWNLOAD_MB");
    return (mb ? std::atoll(mb) : 1024) * 1024 * 1024;
}

// A two-second clip made by ffmpeg, then one "free" box that brings the file to `size` bytes:
// players skip the box, so the whole file is still a video.
bool makeLargeVideo(const std::string& dir, const std::string& path, std::int64_t size) {
    const std::string clip = dir + "/clip.mp4";
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 "
                                "-c:v libx264 -pix_fmt yuv420p -movflags +faststart '" +
                                clip + "'";
    if (std::system(command.c_str()) != 0) return false;
    std::error_code error;
    const auto clipSize = std::int64_t(std::filesystem::file_size(clip, error));
    if (error || clipSize + 8 > size) return false;
    std::filesystem::copy_file(clip, path, std::filesystem::copy_options::overwrite_existing, error);
    if (error) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    const std::uint32_t boxSize = std::uint32_t(size - clipSize);
    const unsigned char head[8] = {std::uint8_t(boxSize >> 24), std::uint8_t(boxSize >> 16),
                                   std::uint8_t(boxSize >> 8),  std::uint8_t(boxSize),
                                   'f', 'r', 'e', 'e'};
    bool ok = ::write(fd, head, sizeof head) == ssize_t(sizeof head);
    std::vector<char> block(1 << 20);
    std::uint32_t x = 1;
    for (auto& c : block) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    for (std::int64_t left = boxSize - 8; ok && left > 0;) {
        const auto n = std::size_t(std::min<std::int64_t>(left, std::int64_t(block.size())));
        ok = ::write(fd, block.data(), n) == ssize_t(n);
        left -= std::int64_t(n);
    }
    return ::close(fd) == 0 && ok;
}

struct Environment {
    benchsupport::ScratchSandbox sandbox{"streaming-download-bench"};
    benchsupport::VaultStores stores;
    std::shared_ptr<Folder> folder;
    std::unique_ptr<fakepellomar::PellomarServer> server;
    std::shared_ptr<ServerInterface> interface;
    std::shared_ptr<File> item; // the server's listing entry of the video
    bool ready = false;

    Environment() {
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        stores = benchsupport::openVault();
        QNDownloadManager::install();
        folder = Folder::folderWithPath("Movies", stores.library, stores.cache);
        fnd::FileManager::createDirectory(stores.library->fsPath() + "/Movies", true);
        const std::string media = sandbox.path() + "/media";
        std::filesystem::create_directories(media);
        if (!makeLargeVideo(sandbox.path(), media + "/Big Film.mp4", fileSize())) return;
        fakepellomar::PellomarServer::Options options;
        options.media = media;
        server = std::make_unique<fakepellomar::PellomarServer>(options);
        interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Bench", server->port()));
        interface->announce();
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        item = std::make_shared<File>();
        item->setAbsolutePath("/Big Film.mp4");
        item->setName(std::string("Big Film.mp4"));
        item->setFilename(std::string("Big Film.mp4"));
        item->setTotalBytes(std::uint64_t(fileSize()));
        ready = interface->sessionID().has_value();
    }
    ~Environment() { server.reset(); }

    std::string folderPath() const { return stores.library->fsPath() + "/Movies"; }
};

// The thumbnail and preview jobs of an import, run to their end.
void waitForImageJobs() {
    fnd::RunLoop::main().runUntil(
        [] {
            auto& processor = QNImageProcessor::defaultProcessor();
            auto jobs = processor.processingQueue();
            return jobs && jobs->empty() && !processor.isRunning();
        },
        120);
}

Environment& environment() {
    static Environment e;
    return e;
}

// The job and download the folder screen queues for a direct download of `file` into `folder`.
std::shared_ptr<Download> directDownload(const File& file, const std::shared_ptr<Folder>& folder,
                                         const ServerInterface& server) {
    auto job = std::make_shared<QNConvertFile>();
    job->setDestinationFolder(folder);
    job->setAbsolutePath(file.absolutePath());
    job->setName(file.name());
    job->setFilename(file.filename());
    job->setTotalBytes(file.totalBytes());
    job->setType(1);
    job->setDate(fnd::Date::now());
    job->setPopulated(false);
    job->setDownloadURL(server.directDownloadUrl(file));
    job->setLocalPath(file.uniqueFileName() + ".mp4");
    job->setStatus(ConvertFile::StatusDownloading);
    auto download = std::make_shared<Download>();
    download->setURL(job->downloadURL().value_or(""));
    download->setDescription(file.name().value_or(""));
    download->setTargetFilePath(ApplicationCategories::cacheDirectory() + "/" + *job->localPath());
    download->setObject(job);
    return download;
}

void Download_vault(benchmark::State& state) {
    auto& e = environment();
    if (!e.ready) {
        state.SkipWithError("the fake server or its video could not be set up");
        return;
    }
    auto& queue = DownloadManager::sharedInstance();
    for (auto _ : state) {
        auto download = directDownload(*e.item, e.folder, *e.interface);
        queue.queueDownload(download);
        // Done once the queue has let the download go: by then the video is in the folder.
        fnd::RunLoop::main().runUntil([&] { return queue.pendingDownloads().empty(); }, 600.0);
        state.PauseTiming();
        // The import purged the folder's items, as every change to a store does: read them again.
        e.folder->purgeSubItems();
        e.folder->loadAllSubItems();
        std::shared_ptr<MediaFile> video;
        for (const auto& sub : e.folder->mediaSubItems())
            if (sub->filename() == "Big Film.mp4") video = sub;
        std::error_code error;
        const bool arrived =
            download->status() == Download::Completed && video &&
            std::filesystem::file_size(e.folderPath() + "/Big Film.mp4", error) == std::uintmax_t(fileSize());
        // Its thumbnail and preview are made before the next round begins, then it goes.
        waitForImageJobs();
        if (video) e.folder->deleteFile(video, true);
        std::filesystem::remove(e.folderPath() + "/Big Film.mp4", error);
        if (!arrived) {
            state.SkipWithError(download->status() == Download::Completed ? "the video is not in the folder"
                                                                          : "the download did not complete");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize());
}

void Download_curl(benchmark::State& state) {
    auto& e = environment();
    if (!e.ready) {
        state.SkipWithError("the fake server or its video could not be set up");
        return;
    }
    const std::string target = e.folderPath() + "/curl.mp4";
    const std::string url = e.interface->directDownloadUrl(*e.item);
    for (auto _ : state) {
        if (!benchsupport::runPeerTool(state, {"curl", "-s", "-f", "-o", target, url})) break;
        state.PauseTiming();
        std::error_code error;
        const bool whole = std::filesystem::file_size(target, error) == std::uintmax_t(fileSize());
        std::filesystem::remove(target, error);
        if (!whole) {
            state.SkipWithError("curl did not fetch the whole video");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize());
}

} // namespace

// One download per repetition, and the repetitions of both run in a shuffled order: a busy machine
// weighs on both sides alike. Compare the medians.
BENCHMARK(Download_vault)
    ->Name("streaming_download/vault")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);
BENCHMARK(Download_curl)
    ->Name("streaming_download/curl")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

int main(int argc, char** argv) {
    return benchsupport::runInterleavedWithRatios(argc, argv, {{"streaming_download/vault", "streaming_download/curl"}});
}
