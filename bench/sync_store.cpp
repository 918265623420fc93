// The account's sync store answering what the media items ask of it, against plain system calls.
//
// Answers: a folder of the mirror holding 10,000 placeholders (empty files with "resourceID",
// "downloaded" NO, "uploaded", "owner_udid" and "url" as binary property lists in user extended
// attributes) is listed, and each entry is asked whether it is downloaded and whether it can be
// downloaded on demand. Peer: readdir of the folder and lgetxattr of the attributes those answers
// read ("local", "downloaded", "url") for each entry, without parsing.
// - /answers/first/store: the first look at the folder, by a store that has read nothing of it yet
//   (a new store on the same mirror each run, made and dropped untimed). Compare with
//   /answers/lgetxattr, which reads every attribute in every run.
// - /answers/store: the same questions asked again of a store that has looked once, untimed,
//   before the runs. Compare with /answers/lgetxattr.
//
// On demand: a placeholder whose content is a 100 MiB object in s3rver (127.0.0.1, HTTPS) filled
// by the store (the blocking download into a hidden file, the attributes carried over, one rename),
// against `curl -o` of the same pre-signed address. TAMBLOR_BENCH_SYNC_STORE_MB changes the size.
// Compare /download/store with /download/curl.
//
// The store is connected as the application connects it: a registration at the project's fake sync
// service (plain HTTP), checked by the engine. s3rver comes from the tests' npm packages; without
// them the download benchmarks say so and skip.

#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Services/S3Client.h"
#include "support/MorwenthService.h"
#include "support/S3rverProcess.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kPlaceholders = 10'000;
constexpr const char* kAccount = "0123456789abcdef0123456789abcdef";
constexpr const char* kEmail = "bench@example.org";

std::size_t downloadSize() {
    const char* mb = std::getenv("TAMBLOR_BENCH_SYNC_STORE_MB");
    return std::size_t(mb ? std::atoll(mb) : 100) * 1024 * 1024;
}

fnd::Data plist(const fnd::Value& value) { return value.toPlistData(fnd::Value::Format::Binary); }

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-store-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        if (testsupport::S3rverProcess::available()) {
            s3rver = std::make_unique<testsupport::S3rverProcess>();
            ::setenv("TAMBLOR_INFO_MorwenthStorageHost", s3rver->endpoint().c_str(), 1);
            service.setStorageKeys({s3rver->bucket(), "S3RVER", "S3RVER", "session-token"});
        } else {
            downloadError = "s3rver is not installed in the build";
        }
        service.registerDevice(kEmail, DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("DEVICE"));
        store = std::make_shared<TBSyncFileStore>(kAccount);
        store->connect();
        auto engine = store->syncManager();
        engine->setEmail(std::string(kEmail));
        engine->checkRegistrationStatus();
        for (int round = 0; round < 20 && !store->fsPath(); ++round) {
            engine->requestQueue()->sync([] {});
            fnd::RunLoop::main().runPending();
        }
        if (!store->fsPath()) {
            answersError = downloadError = "the store did not connect";
            return;
        }
        root = *store->fsPath();
        makePlaceholders();
        const auto written = std::chrono::steady_clock::now();
        // The attribute blocks just written go to disk now rather than during the first run.
        ::sync();
        if (s3rver) storeObject();
        // The store keeps what it read only of items left unchanged for a second; the runs start
        // once the placeholders are that old, as a folder synced earlier is.
        std::this_thread::sleep_until(written + std::chrono::milliseconds(1'100));
    }
    ~Environment() {
        store.reset();
        TBSyncManager::resetForTesting();
        s3rver.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void placeholder(const std::string& file, const std::string& id, const std::string& url) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
        using XA = fnd::ExtendedAttributes;
        XA::set(file, "resourceID", plist(fnd::Value(id)), XA::NoFollow);
        XA::set(file, "downloaded", plist(fnd::Value(false)), XA::NoFollow);
        XA::set(file, "uploaded", plist(fnd::Value(true)), XA::NoFollow);
        XA::set(file, "owner_udid", plist(fnd::Value(std::string("U-OTHER"))), XA::NoFollow);
        XA::set(file, "url", plist(fnd::Value(url)), XA::NoFollow);
    }
    void makePlaceholders() {
        std::filesystem::create_directories(root + "/Bench");
        for (int n = 0; n < kPlaceholders; ++n) {
            const std::string id = "5C3A1E2B-0D4F-4A6B-9C8D-" + std::to_string(100000000000 + n);
            placeholder(root + "/Bench/IMG_" + std::to_string(n) + ".JPG", id,
                        "bucket.s3.example/c/F-BENCH/" + id + ".JPG");
        }
    }
    void storeObject() {
        std::string bytes(downloadSize(), '\0');
        std::uint32_t x = 1;
        for (auto& c : bytes) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        fnd::URLConnection::trustOnlyCertificatesForTesting(s3rver->certificatePath());
        svc::S3Configuration configuration;
        configuration.endpoint = s3rver->endpoint();
        const svc::S3Client client(configuration, {"S3RVER", "S3RVER", "session-token"});
        fnd::URLRequest put = client.signedRequest("PUT", s3rver->bucket(), "c/F-MOVIES/R-1.mov", {},
                                                   svc::S3Signer::kUnsignedPayload);
        put.setHTTPBody(fnd::Data(bytes.begin(), bytes.end()));
        if (!fnd::URLConnection::sendSynchronousRequest(put)) {
            downloadError = "s3rver refused the object";
            return;
        }
        stored = s3rver->bucket() + "." + s3rver->endpoint() + "/c/F-MOVIES/R-1.mov";
        std::filesystem::create_directories(root + "/Movies");
        signedURL = store->syncManager()->storageResourceSignedURL(stored);
    }

    testsupport::MorwenthService service{{.tls = false, .port = 0, .configureProcess = true}};
    std::unique_ptr<testsupport::S3rverProcess> s3rver;
    std::filesystem::path folder;
    std::shared_ptr<TBSyncFileStore> store;
    std::string root;
    std::string stored;
    std::string signedURL;
    std::string answersError;
    std::string downloadError;
};

Environment& environment() {
    static Environment e;
    return e;
}

// The folder listed and each entry asked both questions; how many answered as placeholders.
int answerFolder(TBSyncFileStore& store) {
    int onDemand = 0;
    const auto names = store.allFilesInSubFolder("Bench").value_or(std::vector<std::string>{});
    for (const auto& name : names) {
        const std::string path = "Bench/" + name;
        onDemand += !store.isFileDownloaded(path) && store.fileCanBeDownloadedOnDemand(path);
    }
    return onDemand;
}

void Answers_first_store(benchmark::State& state) {
    auto& e = environment();
    if (!e.answersError.empty()) {
        state.SkipWithError(e.answersError.c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A store as the application has it after launch: connected to the same mirror, nothing read.
        auto fresh = std::make_shared<TBSyncFileStore>(kAccount);
        fresh->connectToRootDirectory();
        fnd::RunLoop::main().runPending();
        if (fresh->fsPath() != e.root) {
            state.SkipWithError("a new store did not reach the mirror");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int onDemand = answerFolder(*fresh);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        fresh.reset();
        fnd::RunLoop::main().runPending();
        state.ResumeTiming();
        if (onDemand != kPlaceholders) state.SkipWithError("not every placeholder answered as one");
    }
    if (!state.error_occurred() && state.iterations() > 0)
        benchpeer::record("answers/first/store", std::int64_t(state.iterations()),
                          seconds / double(state.iterations() * kPlaceholders));
    state.SetItemsProcessed(state.iterations() * kPlaceholders);
}
BENCHMARK(Answers_first_store)->Name("answers/first/store")->Unit(benchmark::kMillisecond)->UseRealTime();

void Answers_store(benchmark::State& state) {
    auto& e = environment();
    if (!e.answersError.empty()) {
        state.SkipWithError(e.answersError.c_str());
        return;
    }
    // The first look is measured above; here every answer has been looked up once.
    answerFolder(*e.store);
    benchpeer::Timer timer(state, "answers/store", kPlaceholders);
    for (auto _ : state) {
        const int onDemand = answerFolder(*e.store);
        if (onDemand != kPlaceholders) state.SkipWithError("not every placeholder answered as one");
        benchmark::DoNotOptimize(onDemand);
    }
    state.SetItemsProcessed(state.iterations() * kPlaceholders);
}
BENCHMARK(Answers_store)->Name("answers/store")->Unit(benchmark::kMillisecond)->UseRealTime();

void Answers_lgetxattr(benchmark::State& state) {
    auto& e = environment();
    if (!e.answersError.empty()) {
        state.SkipWithError(e.answersError.c_str());
        return;
    }
    const std::string folder = e.root + "/Bench";
    benchpeer::Timer timer(state, "answers/lgetxattr", kPlaceholders);
    char value[512];
    for (auto _ : state) {
        int onDemand = 0;
        DIR* dir = ::opendir(folder.c_str());
        while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
            if (entry->d_name[0] == '.') continue;
            const std::string file = folder + "/" + entry->d_name;
            const bool local = ::lgetxattr(file.c_str(), "user.local", value, sizeof value) >= 0;
            const bool downloaded = ::lgetxattr(file.c_str(), "user.downloaded", value, sizeof value) >= 0;
            const bool url = ::lgetxattr(file.c_str(), "user.url", value, sizeof value) >= 0;
            onDemand += !local && downloaded && url;
        }
        if (dir) ::closedir(dir);
        if (onDemand != kPlaceholders) state.SkipWithError("the placeholders are not all there");
        benchmark::DoNotOptimize(onDemand);
    }
    state.SetItemsProcessed(state.iterations() * kPlaceholders);
}
BENCHMARK(Answers_lgetxattr)->Name("answers/lgetxattr")->Unit(benchmark::kMillisecond)->UseRealTime();

void Download_store(benchmark::State& state) {
    auto& e = environment();
    if (!e.downloadError.empty()) {
        state.SkipWithError(e.downloadError.c_str());
        return;
    }
    const std::string path = "Movies/clip.mov";
    const std::string full = e.root + "/" + path;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.placeholder(full, "R-1", e.stored);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::atomic<bool> done{false};
        bool finished = false;
        // The store blocks a worker while the main loop carries the transfer, as in the application.
        std::thread worker([&] {
            finished = e.store->writeRemoteResourceForFile(path, full, {});
            done = true;
        });
        fnd::RunLoop::main().runUntil([&] { return done.load(); }, 600.0);
        worker.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::error_code error;
        if (!finished || std::filesystem::file_size(full, error) != downloadSize()) {
            state.SkipWithError("the download did not finish");
            return;
        }
    }
    if (state.iterations() > 0)
        benchpeer::record("download/store", std::int64_t(state.iterations()), seconds / double(state.iterations()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * downloadSize()));
}
BENCHMARK(Download_store)->Name("download/store")->Unit(benchmark::kMillisecond)->UseRealTime();

void Download_curl(benchmark::State& state) {
    auto& e = environment();
    if (!e.downloadError.empty()) {
        state.SkipWithError(e.downloadError.c_str());
        return;
    }
    const std::string target = (e.folder / "curl.bin").string();
    benchpeer::Timer timer(state, "download/curl", 1);
    for (auto _ : state) {
        if (!benchsupport::runPeerTool(state, {"curl", "-s", "-f", "--cacert", e.s3rver->certificatePath(), "-o",
                                               target, e.signedURL}))
            return;
    }
    std::error_code error;
    std::filesystem::remove(target, error);
    state.SetBytesProcessed(std::int64_t(state.iterations() * downloadSize()));
}
BENCHMARK(Download_curl)->Name("download/curl")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("first answers for 10,000 placeholders", "answers/first/store", "answers/lgetxattr");
    benchpeer::printRatio("repeated answers for 10,000 placeholders", "answers/store", "answers/lgetxattr");
    benchpeer::printRatio("on-demand download", "download/store", "download/curl");
    return 0;
}
