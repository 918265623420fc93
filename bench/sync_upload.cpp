// A shared file's upload to object storage, against the SDK a peer would use.
//
// 100 MiB sent to s3rver (started by the benchmark on 127.0.0.1, over TLS) as a multipart upload
// of 5,242,880-byte parts, one in flight at a time: initiate, the 20 parts, complete. Ours is the
// storage client as the upload queue drives it (the file mapped, each part's request started on
// the main run loop when the one before has its ETag); the peer is one node process running the
// SDK's createMultipartUpload, uploadPart and completeMultipartUpload on the same file, so its
// figure includes starting node and loading the SDK, measured apart as start/aws-sdk.
// Compare upload/S3Client with upload/aws-sdk.
//
// Needs the npm packages bench/npm installs into the build folder (s3rver and aws-sdk).

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Services/S3Client.h"
#include "support/S3rverProcess.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kBytes = 100u * 1024 * 1024;
constexpr std::size_t kPart = 5'242'880;

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-upload-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = (folder / "movie.bin").string();
        std::ofstream out(file, std::ios::binary);
        std::string chunk(1 << 20, '\0');
        std::uint32_t state = 1;
        for (std::size_t written = 0; written < kBytes; written += chunk.size()) {
            for (auto& byte : chunk) {
                state = state * 1664525u + 1013904223u;
                byte = static_cast<char>(state >> 24);
            }
            out.write(chunk.data(), std::streamsize(chunk.size()));
        }
        out.close();
        server = std::make_unique<testsupport::S3rverProcess>("tamblor-bench");
        fnd::URLConnection::trustOnlyCertificatesForTesting(server->certificatePath());
    }
    ~Environment() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    std::string file;
    std::unique_ptr<testsupport::S3rverProcess> server;
};

Environment* environment(benchmark::State& state) {
    static std::unique_ptr<Environment> e;
    static std::string failure;
    if (!e && failure.empty()) {
        if (!testsupport::S3rverProcess::available()) failure = "s3rver is not installed in the build (npm)";
        else try {
                e = std::make_unique<Environment>();
            } catch (const std::exception& error) {
                failure = error.what();
            }
    }
    if (!e) state.SkipWithError(failure.c_str());
    return e.get();
}

struct PartEnd : svc::S3PartRequestDelegate {
    std::optional<std::string> etag;
    bool ended = false;
    void didComplete(svc::S3PartRequest&, const std::string& tag) override { etag = tag, ended = true; }
    void didFailWithError(svc::S3PartRequest&, const fnd::URLError&) override { ended = true; }
    void didFailWithServiceException(svc::S3PartRequest&, const svc::S3Error&) override { ended = true; }
};

// One upload of the file, as the queue sends it; false when any step failed.
bool uploadWithOurClient(const Environment& e, const std::string& key) {
    svc::S3Configuration configuration;
    configuration.endpoint = e.server->endpoint();
    const svc::S3Client client(configuration, {"S3RVER", "S3RVER", "session-token"});
    auto mapped = fnd::MappedFile::map(e.file);
    if (!mapped) return false;
    auto data = std::make_shared<const fnd::MappedFile>(std::move(*mapped));
    const auto upload = client.initiateMultipartUpload(e.server->bucket(), key);
    if (!upload) return false;
    std::vector<svc::S3Part> parts;
    const std::size_t size = data->size();
    for (std::size_t start = 0, n = 1; start < size; start += kPart, ++n) {
        const std::size_t length = std::min(kPart, size - start);
        auto end = std::make_shared<PartEnd>();
        client.uploadPart(*upload, int(n), data->bytes().subspan(start, length), data, end)->start();
        if (!fnd::RunLoop::main().runUntil([&] { return end->ended; }, 120) || !end->etag) return false;
        parts.push_back({int(n), *end->etag, std::int64_t(length)});
    }
    return client.completeMultipartUpload(*upload, parts);
}

// The stored object's size, read back by GET.
std::size_t storedSize(const Environment& e, const std::string& key) {
    svc::S3Configuration configuration;
    configuration.endpoint = e.server->endpoint();
    const auto got = svc::S3Client(configuration, {"S3RVER", "S3RVER", "session-token"}).getObject(e.server->bucket(), key);
    return got ? got->size() : 0;
}

void Upload_S3Client(benchmark::State& state) {
    Environment* e = environment(state);
    if (!e) return;
    {
        benchpeer::Timer timer(state, "upload/S3Client", 1);
        for (auto _ : state)
            if (!uploadWithOurClient(*e, "ours/movie.bin")) {
                state.SkipWithError("our upload failed");
                break;
            }
    }
    if (!state.error_occurred() && storedSize(*e, "ours/movie.bin") != kBytes) state.SkipWithError("stored size differs");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(Upload_S3Client)->Name("upload/S3Client")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string npmFolder() {
    // The packages S3rverProcess starts s3rver from hold the SDK too (bench/npm).
    return TAMBLOR_NPM_DIR;
}

void Upload_awssdk(benchmark::State& state) {
    Environment* e = environment(state);
    if (!e) return;
    ::setenv("NODE_PATH", (npmFolder() + "/node_modules").c_str(), 1);
    ::setenv("NODE_EXTRA_CA_CERTS", e->server->certificatePath().c_str(), 1);
    ::setenv("AWS_SDK_JS_SUPPRESS_MAINTENANCE_MODE_MESSAGE", "1", 1);
    const std::string script = std::string(TAMBLOR_SOURCE_DIR) + "/bench/npm/upload-parts.js";
    const std::string endpoint = "https://127.0.0.1:" + std::to_string(e->server->port());
    {
        benchpeer::Timer timer(state, "upload/aws-sdk", 1);
        for (auto _ : state)
            if (!benchsupport::runPeerTool(state, {"node", script, endpoint, e->server->bucket(), "peer/movie.bin", e->file}))
                break;
    }
    if (!state.error_occurred() && storedSize(*e, "peer/movie.bin") != kBytes) state.SkipWithError("stored size differs");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(Upload_awssdk)->Name("upload/aws-sdk")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the peer pays before its first request: node started and the SDK loaded.
void Start_awssdk(benchmark::State& state) {
    if (!environment(state)) return;
    ::setenv("NODE_PATH", (npmFolder() + "/node_modules").c_str(), 1);
    ::setenv("AWS_SDK_JS_SUPPRESS_MAINTENANCE_MODE_MESSAGE", "1", 1);
    for (auto _ : state)
        if (!benchsupport::runPeerTool(state, {"node", "-e", "require('aws-sdk')"})) break;
}
BENCHMARK(Start_awssdk)->Name("start/aws-sdk")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("upload 100 MiB", "upload/S3Client", "upload/aws-sdk");
    return 0;
}
