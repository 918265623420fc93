// Sending vault photos into a shared folder, against `cp` of the same files.
//
// 200 photos of about 5 MB each (about 1 GB, one JPEG of noise copied under 200 names) in a vault
// folder are copied into the shared folder "Trip" the way the share-to-folder picker copies them:
// each photo's bytes copied beside the folder while the photo before is recorded, then imported
// through the sync store, which admits it (registration, quota, the size limit), moves it into
// place in the mirror and records the add with the engine. Peer: `cp` of the 200 files into a
// plain folder on the same file system. Compare /copy/picker with /copy/cp.
//
// The store is connected as the application connects it: a registration at the project's fake sync
// service (plain HTTP), checked by the engine; the uploads stay paused so that only the copy is
// measured. The thumbnails the import queues wait while a copy runs, and are made between the runs,
// outside the timing, by one worker.
// TAMBLOR_BENCH_SHARE_COPY_PHOTOS changes the number of photos.

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Sync/TBSyncMediaShareViewController.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncUploader.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/Command.h"
#include "support/MorwenthService.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kAccount = "0123456789abcdef0123456789abcdef";
constexpr const char* kEmail = "bench@example.org";

int photoCount() {
    const char* count = std::getenv("TAMBLOR_BENCH_SHARE_COPY_PHOTOS");
    return count ? std::max(1, std::atoi(count)) : 200;
}

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-share-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        // The thumbnail jobs run on a queue of the benchmark's, which a timed copy holds.
        QNImageProcessor::resetForTesting(thumbnailQueue, 1);
        FileStore::useAsSingleton(false); // the library and the thumbnail cache are two stores
        fileSystem = QNFileSystem::create(kAccount);
        if (!fileSystem) {
            error = "the account's file system could not be made";
            return;
        }
        QNFileSystem::setCurrentAccountFileSystem(fileSystem);
        store = fileSystem->syncFileStore();
        if (!store || !makePhotos()) return;
        service.addFolder(kEmail, "F1", "Trip");
        // The service counts every add of every run against the account: room for all of them.
        service.setQuota(kEmail, 0, 1e9, 0, 0);
        service.registerDevice(kEmail, DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("DEVICE"));
        store->connect();
        auto engine = store->syncManager();
        engine->setEmail(std::string(kEmail));
        engine->checkRegistrationStatus();
        // The engine makes its uploader on the main loop once the mirror is known, and starts it
        // there; it is held only after that, or the copies' uploads would run beside the copies.
        fnd::RunLoop::main().runUntil([&] { return store->fsPath().has_value() && engine->uploader(); }, 30);
        if (auto uploads = engine->uploader()) uploads->setPaused(true);
        // The first look at the service brings the folder into the mirror.
        fnd::RunLoop::main().runUntil(
            [&] {
                engine->checkForChanges(true);
                engine->requestQueue()->sync([] {});
                return store->fsPath() && std::filesystem::exists(*store->fsPath() + "/Trip");
            },
            60);
        if (!store->fsPath() || !std::filesystem::exists(*store->fsPath() + "/Trip")) {
            error = "the shared folder did not arrive";
            return;
        }
        target = Folder::folderWithPath("Trip", store, fileSystem->cacheFileStore());
        peerCommand = {"cp"};
        for (const auto& name : names) {
            photos.push_back(std::make_shared<Picture>("Holiday/" + name, fileSystem->libraryFileStore(),
                                                       fileSystem->cacheFileStore()));
            peerCommand.push_back(libraryRoot() + "/Holiday/" + name);
        }
        std::filesystem::create_directories(folder / "cp");
        peerCommand.push_back((folder / "cp").string());
        ready = true;
    }
    ~Environment() {
        QNImageProcessor::stop();
        photos.clear();
        target.reset();
        store.reset();
        QNFileSystem::setCurrentAccountFileSystem(nullptr);
        fileSystem.reset();
        TBSyncManager::resetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string libraryRoot() const {
        auto local = std::dynamic_pointer_cast<FileStore>(fileSystem->libraryFileStore());
        return local ? local->fsPath() : std::string();
    }

    bool makePhotos() {
        const std::string holiday = libraryRoot() + "/Holiday";
        std::filesystem::create_directories(holiday);
        // Noise keeps the JPEG near its pixel count: about 5 MB at this size and quality.
        const std::string first = holiday + "/IMG_0000.JPG";
        const auto made = testsupport::runCommand(
            "ffmpeg -loglevel error -y -f lavfi -i color=gray:s=2592x1944,noise=alls=60:allf=t -frames:v 1 -q:v 2 " +
            testsupport::shellQuote(first));
        if (made.status != 0) {
            error = "ffmpeg did not make the photo";
            return false;
        }
        names.push_back("IMG_0000.JPG");
        for (int n = 1; n < photoCount(); ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.JPG", n);
            std::filesystem::copy_file(first, holiday + "/" + name);
            names.push_back(name);
        }
        bytes = std::filesystem::file_size(first) * names.size();
        return true;
    }

    // Empties the shared folder (the photos and their hidden metadata lists: a list left behind
    // would spare the next run its write) and the peer's folder between runs, and lets the
    // thumbnails the imports queued be made first, so that no run pays for the one before.
    void clear() {
        fnd::RunLoop::main().runUntil(
            [] {
                auto& processor = QNImageProcessor::defaultProcessor();
                auto jobs = processor.processingQueue();
                return jobs && jobs->empty() && !processor.isRunning();
            },
            600);
        for (const auto& path : {*store->fsPath() + "/Trip", (folder / "cp").string()}) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(path, ec))
                if (const auto name = entry.path().filename().string();
                    !name.starts_with(".") || name.ends_with(".plist"))
                    std::filesystem::remove(entry.path(), ec);
        }
        target = Folder::folderWithPath("Trip", store, fileSystem->cacheFileStore());
        ::sync();
    }

    // Keeps the thumbnail jobs waiting until it is let go.
    struct ThumbnailHold {
        explicit ThumbnailHold(fnd::DispatchQueue& queue) {
            queue.async([open = released.get_future().share()] { open.wait(); });
        }
        ~ThumbnailHold() { released.set_value(); }
        std::promise<void> released;
    };

    std::shared_ptr<fnd::DispatchQueue> thumbnailQueue =
        fnd::DispatchQueue::serial("bench.thumbnails", fnd::DispatchQueue::Priority::Background);
    testsupport::MorwenthService service{{.tls = false, .port = 0, .configureProcess = true}};
    std::filesystem::path folder;
    std::shared_ptr<QNFileSystem> fileSystem;
    std::shared_ptr<TBSyncFileStore> store;
    std::shared_ptr<Folder> target;
    std::vector<std::string> names;
    std::vector<std::shared_ptr<File>> photos;
    std::vector<std::string> peerCommand; // cp of every photo into the peer's folder
    std::uintmax_t bytes = 0;
    std::string error;
    bool ready = false;
};

Environment& environment() {
    static Environment e;
    return e;
}

// Runs `copy` once an iteration into emptied folders, timing the copy alone, and records its time
// per photo under `name`. `copy` answers false once it has ended the run with an error.
template <class Copy> void timeCopies(benchmark::State& state, const char* name, Copy copy) {
    auto& e = environment();
    if (!e.ready) {
        state.SkipWithError(e.error.c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        const Environment::ThumbnailHold hold(*e.thumbnailQueue);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!copy(e)) return;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        benchpeer::record(name, std::int64_t(state.iterations()),
                          seconds / double(state.iterations() * e.photos.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * e.bytes));
    state.SetItemsProcessed(std::int64_t(state.iterations() * e.photos.size()));
}

void Copy_picker(benchmark::State& state) {
    timeCopies(state, "copy/picker", [&](Environment& e) {
        if (TBSyncMediaShareViewController::copyFiles(e.photos, e.target, e.store) == int(e.photos.size()))
            return true;
        state.SkipWithError(("the store refused photos: " + e.store->lastAddFileErrorMessage().value_or("")).c_str());
        return false;
    });
}
BENCHMARK(Copy_picker)->Name("copy/picker")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void Copy_cp(benchmark::State& state) {
    timeCopies(state, "copy/cp", [&](Environment& e) { return benchsupport::runPeerTool(state, e.peerCommand); });
}
BENCHMARK(Copy_cp)->Name("copy/cp")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("200 photos into a shared folder", "copy/picker", "copy/cp");
    return 0;
}
