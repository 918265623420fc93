// A shared file's content fetched the way the sync store fetches it: a pre-signed GET from
// s3rver on 127.0.0.1 over HTTPS, through the blocking download (a Download on the main run loop,
// its writer thread, a caller waiting on a condition), against `curl -o` of the same address.
// The file is 100 MiB (TAMBLOR_BENCH_SYNC_DOWNLOAD_MB changes it). Compare /blocking with /curl.
// s3rver comes from the tests' npm packages; without them the benchmark says so and skips.

#include "Classes/TBSync/TBSyncBlockingDownload.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Services/S3Client.h"
#include "support/S3rverProcess.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

std::size_t fileSize() {
    const char* mb = std::getenv("TAMBLOR_BENCH_SYNC_DOWNLOAD_MB");
    return std::size_t(mb ? std::atoll(mb) : 100) * 1024 * 1024;
}

struct Setup {
    std::filesystem::path dir;
    std::unique_ptr<testsupport::S3rverProcess> s3rver;
    std::string url;
    std::string error;

    Setup() {
        dir = std::filesystem::temp_directory_path() / ("bench-sync-download-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        fnd::Sandbox::configure((dir / "home").string(), (dir / "iCloud").string());
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        if (!testsupport::S3rverProcess::available()) {
            error = "s3rver is not installed in the build";
            return;
        }
        s3rver = std::make_unique<testsupport::S3rverProcess>();
        fnd::URLConnection::trustOnlyCertificatesForTesting(s3rver->certificatePath());
        ::setenv("TAMBLOR_INFO_MorwenthStorageHost", s3rver->endpoint().c_str(), 1);

        std::string bytes(fileSize(), '\0');
        std::uint32_t x = 1;
        for (auto& c : bytes) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        svc::S3Configuration configuration;
        configuration.endpoint = s3rver->endpoint();
        const svc::S3Client client(configuration, {"S3RVER", "S3RVER", "token"});
        fnd::URLRequest put = client.signedRequest("PUT", s3rver->bucket(), "c/r/movie.mp4", {},
                                                   svc::S3Signer::kUnsignedPayload);
        put.setHTTPBody(fnd::Data(bytes.begin(), bytes.end()));
        if (!fnd::URLConnection::sendSynchronousRequest(put)) {
            error = "s3rver refused the file";
            return;
        }

        TBSyncStorageSettingsResponse session;
        session.setBucket(s3rver->bucket());
        session.setAPIKey("S3RVER");
        session.setSecretKey("S3RVER");
        session.setSessionToken("token");
        session.setContainer("c");
        session.setSessionExpiry(fnd::Date::now());
        auto& engine = TBSyncManager::sharedInstance();
        engine.setNewStorageSession(session);
        url = engine.storageResourceSignedURL(s3rver->bucket() + "." + s3rver->endpoint() + "/c/r/movie.mp4");
    }
    ~Setup() {
        s3rver.reset();
        std::filesystem::remove_all(dir);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_SyncDownload(benchmark::State& state) {
    auto& s = setup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::string target = (s.dir / "blocking.bin").string();
    for (auto _ : state) {
        auto blocking = TBSyncBlockingDownload::make(s.url, target);
        std::atomic<bool> done{false};
        bool finished = false;
        // The store waits on a worker while the main loop carries the transfer.
        std::thread worker([&] {
            finished = blocking->downloadWithProgressBlock([](float) {});
            done = true;
        });
        fnd::RunLoop::main().runUntil([&] { return done.load(); }, 600.0);
        worker.join();
        std::error_code error;
        if (!finished || std::filesystem::file_size(target, error) != fileSize()) {
            state.SkipWithError("the download did not finish");
            return;
        }
        std::filesystem::remove(target, error);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * fileSize()));
}
BENCHMARK(BM_SyncDownload)->Name("sync_download/blocking")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl(benchmark::State& state) {
    auto& s = setup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::string target = (s.dir / "curl.bin").string();
    const std::string command = "curl -sf --cacert '" + s.s3rver->certificatePath() + "' -o '" + target + "' '" +
                                s.url + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
        std::error_code error;
        std::filesystem::remove(target, error);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * fileSize()));
}
BENCHMARK(BM_Curl)->Name("sync_download/curl")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
