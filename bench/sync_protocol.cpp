// The sync client's protocol work, each against the outside tool that does the same.
//
// Post: 1,000 transaction logs of 10 entries each (10,000 entries) read from their files and
// posted in one request to the project's fake sync service on 127.0.0.1, which applies them,
// then the files deleted; the peer is one curl process posting the same JSON body
// (--data-binary) to the same service. The files are written again, untimed, before each run.
// Compare /TBSync with /curl; post-entries/TBSync is the post of the same entries already read,
// without the files.
//
// Decode: a reply of 10,000 log entries read into the client's records (the envelope and its
// decoded list); the peer is nlohmann's parse of the same bytes into its own document, which is
// the floor for any reader built on it. Compare /TBSync with /nlohmann.

#include "Classes/TBSync/TBSync.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/JSONSerialization.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/MorwenthService.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kLogs = 1000;
constexpr int kEntriesPerLog = 10;

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-sync-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        logDir = (folder / "TBSync").string();
        device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("DEVICE");
        session = service.registerDevice("bench@example.org", device);
        sync = std::make_unique<TBSync>(logDir);
        sync->setUserSessionID(session);
    }
    ~Environment() {
        sync.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Renames of files the service does not know: applied and logged, no revision moves, so every
    // run posts at the same revisions.
    void writeLogs() {
        for (int log = 0; log < kLogs; ++log) {
            sync->beginTransaction();
            for (int e = 0; e < kEntriesPerLog; ++e)
                sync->resourceRename("5C3A1E2B-0D4F-4A6B-9C8D-" + std::to_string(100000000000 + log * kEntriesPerLog + e),
                                     "IMG_" + std::to_string(log * kEntriesPerLog + e) + ".JPG");
            sync->endTransaction();
        }
    }

    testsupport::MorwenthService service{{.tls = false, .port = 0, .configureProcess = true}};
    std::filesystem::path folder;
    std::string logDir;
    std::string device;
    std::string session;
    std::unique_ptr<TBSync> sync;
};

Environment& environment() {
    static Environment e;
    return e;
}

void Post_TBSync(benchmark::State& state) {
    auto& e = environment();
    // Timed by hand: the logs written between runs (paused) stay out of the figure.
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.writeLogs();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto sent = e.sync->sendTransactionLogs(e.sync->logFiles(), {}, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!sent || sent->status() != 0) state.SkipWithError("the post was not committed");
    }
    if (!state.error_occurred() && state.iterations() > 0)
        benchpeer::record("post/TBSync", std::int64_t(state.iterations()), seconds / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kLogs * kEntriesPerLog);
}
BENCHMARK(Post_TBSync)->Name("post/TBSync")->Unit(benchmark::kMillisecond)->UseRealTime();

// The post alone, the same entries already read: what the client adds to the exchange curl makes
// (its JSON and request), without reading and deleting the 1,000 files.
void PostEntries_TBSync(benchmark::State& state) {
    auto& e = environment();
    e.writeLogs();
    const fnd::Array entries = TBSync::logContentsForLogFiles(e.sync->logFiles());
    for (const std::string& path : e.sync->logFiles()) std::filesystem::remove(path);
    benchpeer::Timer timer(state, "post-entries/TBSync", 1);
    for (auto _ : state) {
        auto sent = e.sync->postTransactionData(entries, {}, 0);
        if (sent.status() != 0) state.SkipWithError("the post was not committed");
    }
    state.SetItemsProcessed(state.iterations() * kLogs * kEntriesPerLog);
}
BENCHMARK(PostEntries_TBSync)->Name("post-entries/TBSync")->Unit(benchmark::kMillisecond)->UseRealTime();

void Post_curl(benchmark::State& state) {
    auto& e = environment();
    e.writeLogs();
    const fnd::Value body(fnd::Dictionary{{"revisions", fnd::Array{}},
                                          {"user_revision", "0"},
                                          {"transactions", TBSync::logContentsForLogFiles(e.sync->logFiles())}});
    for (const std::string& path : e.sync->logFiles()) std::filesystem::remove(path);
    const std::string bodyFile = (e.folder / "body.json").string();
    std::ofstream(bodyFile) << *fnd::JSONSerialization::stringWithJSONObject(body);
    const std::string url = e.service.baseURL() + "/user/" + e.session + "/transaction";
    const std::string replyFile = (e.folder / "reply.json").string();
    {
        benchpeer::Timer timer(state, "post/curl", 1);
        for (auto _ : state)
            if (!benchsupport::runPeerTool(state, {"curl", "-s", "-f", "-o", replyFile, "--data-binary", "@" + bodyFile, url}))
                break;
    }
    // The last reply: the service applied the entries, as it did ours.
    std::ifstream in(replyFile);
    const std::string reply((std::istreambuf_iterator<char>(in)), {});
    if (!state.error_occurred() && reply.find("\"transaction_status\":\"OK\"") == std::string::npos)
        state.SkipWithError(("the service did not apply curl's post: " + reply).c_str());
    state.SetItemsProcessed(state.iterations() * kLogs * kEntriesPerLog);
}
BENCHMARK(Post_curl)->Name("post/curl")->Unit(benchmark::kMillisecond)->UseRealTime();

// {"status":1,"data":[10,000 folder-log entries]} as the service sends it.
const std::string& logReply() {
    static const std::string reply = [] {
        nlohmann::json entries = nlohmann::json::array();
        for (int n = 0; n < kLogs * kEntriesPerLog; ++n)
            entries.push_back({{"command", "add"},
                               {"param", "IMG_" + std::to_string(n) + ".JPG"},
                               {"values", {{"file_creation_date", "2013-05-02T10:15:30.000+1000"}, {"type", n % 2}}},
                               {"resource_id", "5C3A1E2B-0D4F-4A6B-9C8D-" + std::to_string(100000000000 + n)},
                               {"user_udid", "U0123456789abcdef"},
                               {"revision", n + 1}});
        return nlohmann::json({{"status", 1}, {"message", ""}, {"data", entries}}).dump();
    }();
    return reply;
}

void Decode_TBSync(benchmark::State& state) {
    const std::string& reply = logReply();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size());
    benchpeer::Timer timer(state, "decode/TBSync", 1);
    for (auto _ : state) {
        TBSyncResponse response(bytes);
        if (response.status() != 1 || !response.dataArray() || response.dataArray()->size() != 10'000u)
            state.SkipWithError("the reply did not decode");
        benchmark::DoNotOptimize(response);
    }
    state.SetItemsProcessed(state.iterations() * kLogs * kEntriesPerLog);
}
BENCHMARK(Decode_TBSync)->Name("decode/TBSync")->Unit(benchmark::kMillisecond)->UseRealTime();

void Decode_nlohmann(benchmark::State& state) {
    const std::string& reply = logReply();
    benchpeer::Timer timer(state, "decode/nlohmann", 1);
    for (auto _ : state) {
        auto document = nlohmann::json::parse(reply);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * kLogs * kEntriesPerLog);
}
BENCHMARK(Decode_nlohmann)->Name("decode/nlohmann")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("post 10,000 entries", "post/TBSync", "post/curl");
    benchpeer::printRatio("post 10,000 entries read", "post-entries/TBSync", "post/curl");
    benchpeer::printRatio("decode 10,000 entries", "decode/TBSync", "decode/nlohmann");
    return 0;
}
