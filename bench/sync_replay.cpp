// The replay step of a change check against the outside tools that do the least of it.
//
// Replay: a root folder whose log at the project's fake sync service (127.0.0.1, plain HTTP)
// holds 10,000 "add" entries, replayed by the sync engine into 10,000 empty placeholders, each
// with its four attributes ("resourceID", "downloaded", "uploaded", "owner_udid", binary
// property lists in user extended attributes) and its creation date handed to the store. The
// folder is emptied again, untimed, before each run.
//
// Floor: one curl process fetching the same log reply, plus a plain loop that makes the same
// 10,000 empty files and writes the same attribute bytes (no parsing, no lookups). Compare
// /TBSync with /floor.

#include "Classes/TBSync/TBSync.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/Sandbox.h"
#include "Classes/support/TBSyncFolderStandIn.h"
#include "support/MorwenthService.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kAdds = 10'000;
constexpr const char* kFolderID = "F-BENCH";

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-replay-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        const std::string email = "bench@example.org";
        // The folder and its 10,000 adds, posted as another device would.
        TBSync other((folder / "other").string());
        other.setUserSessionID(service.registerDevice(email, "other-device"));
        fnd::Array entries{TBSync::commandParameter("foldercreate", fnd::Value("Bench"), kFolderID)};
        for (int n = 0; n < kAdds; ++n)
            entries.push_back(TBSync::commandParameters(
                "add",
                fnd::Array{fnd::Value("IMG_" + std::to_string(n) + ".JPG"),
                           fnd::Value(fnd::Dictionary{{"file_creation_date", fnd::Value("2013-05-02T10:15:30.000+1000")},
                                                      {"type", fnd::Value(n % 2)}})},
                "5C3A1E2B-0D4F-4A6B-9C8D-" + std::to_string(100000000000 + n), kFolderID));
        other.postTransactionData(entries, {}, 1'000'000);
        revision = service.folderRevision(kFolderID);

        session = service.registerDevice(email, DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("DEVICE"));
        engine = TBSyncManager::sharedPointer();
        store = std::make_shared<tbsynctest::SyncFolder>((folder / "mirror").string());
        engine->setDelegate(store);
        engine->sync().setUserSessionID(session);
        engine->setBaseDirectory(store->root);
        logURL = service.baseURL() + "/user/" + session + "/folder/" + kFolderID + "/logs/0";
    }
    ~Environment() {
        engine.reset();
        TBSyncManager::resetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The root folder as the first sync left it: its id, no files, revision 0.
    void emptyFolder() {
        const std::string root = store->root + "/Bench";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine->setResourceID(kFolderID, "Bench");
        engine->setRevision(0, "Bench");
    }

    testsupport::MorwenthService service{{.tls = false, .port = 0, .configureProcess = true}};
    std::filesystem::path folder;
    std::string session;
    std::int64_t revision = 0;
    std::shared_ptr<TBSyncManager> engine;
    std::shared_ptr<tbsynctest::SyncFolder> store;
    std::string logURL;
};

Environment& environment() {
    static Environment e;
    return e;
}

void Replay_TBSync(benchmark::State& state) {
    auto& e = environment();
    TBSyncFolder record;
    record.setResourceID(kFolderID);
    record.setRevision(e.revision);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.emptyFolder();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        e.engine->syncRootFolders({record});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (e.engine->revisionForFolder("Bench") != e.revision ||
            !std::filesystem::exists(e.store->root + "/Bench/IMG_9999.JPG"))
            state.SkipWithError("the log was not replayed");
    }
    if (!state.error_occurred() && state.iterations() > 0)
        benchpeer::record("replay/TBSync", std::int64_t(state.iterations()), seconds / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(Replay_TBSync)->Name("replay/TBSync")->Unit(benchmark::kMillisecond)->UseRealTime();

void Replay_floor(benchmark::State& state) {
    auto& e = environment();
    const std::string reply = (e.folder / "reply.json").string();
    auto bytes = [](const fnd::Value& value) { return value.toPlistData(fnd::Value::Format::Binary); };
    const fnd::Data no = bytes(fnd::Value(false)), yes = bytes(fnd::Value(true)),
                    owner = bytes(fnd::Value(e.service.userUDID("bench@example.org")));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.emptyFolder();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!benchsupport::runPeerTool(state, {"curl", "-s", "-f", "-o", reply, e.logURL})) break;
        for (int n = 0; n < kAdds; ++n) {
            const std::string file = e.store->root + "/Bench/IMG_" + std::to_string(n) + ".JPG";
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
            const fnd::Data id = bytes(fnd::Value("5C3A1E2B-0D4F-4A6B-9C8D-" + std::to_string(100000000000 + n)));
            fnd::ExtendedAttributes::set(file, "resourceID", id, fnd::ExtendedAttributes::NoFollow);
            fnd::ExtendedAttributes::set(file, "downloaded", no, fnd::ExtendedAttributes::NoFollow);
            fnd::ExtendedAttributes::set(file, "uploaded", yes, fnd::ExtendedAttributes::NoFollow);
            fnd::ExtendedAttributes::set(file, "owner_udid", owner, fnd::ExtendedAttributes::NoFollow);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!state.error_occurred() && state.iterations() > 0)
        benchpeer::record("replay/floor", std::int64_t(state.iterations()), seconds / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(Replay_floor)->Name("replay/floor")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("replay 10,000 adds", "replay/TBSync", "replay/floor");
    return 0;
}
