// One large file fetched from a loopback HTTP server: through the download queue (connection,
// main run loop, buffer, writer thread, move into place) against `curl -o` of the same address.
// The server is a small one written here: GET with an optional range, the file sent with
// sendfile, one thread per connection, so both clients meet the same fast peer. The file is 1 GiB
// (TAMBLOR_BENCH_DOWNLOAD_MB changes it). Compare /queue with /curl: their ratio is what matters.
// The queue's number includes what curl does not do: progress reports on the main thread, the
// hand-over to the writer thread and the final move into place.

#include "External/Pellomar/PellomarData/Download.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include "LoopbackServer.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::int64_t fileSize() {
    const char* mb = std::getenv("TAMBLOR_BENCH_DOWNLOAD_MB");
    return (mb ? std::atoll(mb) : 1024) * 1024 * 1024;
}

// Serves one file at every path, from the given byte on when a range is asked for.
class FileServer {
public:
    explicit FileServer(std::string path) : path_(std::move(path)) {}
    std::string url() const { return server_.origin() + "/large.bin"; }

private:
    void answer(int connection) const {
        const std::string request = benchsupport::LoopbackServer::readHead(connection);
        int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        off_t from = 0, total = st.st_size;
        std::string head = "HTTP/1.1 200 OK\r\n";
        if (auto at = request.find("Range: bytes="); at != std::string::npos) {
            from = std::atoll(request.c_str() + at + 13);
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) + "-" +
                   std::to_string(total - 1) + "/" + std::to_string(total) + "\r\n";
        }
        head += "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(total - from) +
                "\r\nConnection: close\r\n\r\n";
        if (::write(connection, head.data(), head.size()) == ssize_t(head.size())) {
            off_t offset = from;
            while (offset < total)
                if (::sendfile(connection, fd, &offset, std::size_t(total - offset)) <= 0) break;
        }
        ::close(fd);
    }

    std::string path_;
    // Last: it answers with path_ as soon as it is made.
    benchsupport::LoopbackServer server_{[this](int connection) { answer(connection); },
                                         benchsupport::LoopbackServer::Answering::ThreadPerConnection};
};

struct Setup {
    std::filesystem::path dir;
    std::string source;
    std::unique_ptr<FileServer> server;

    Setup() {
        dir = std::filesystem::temp_directory_path() / ("bench-download-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        source = (dir / "large.bin").string();
        // Written once with varied bytes (no sparse holes), so the server reads real pages.
        int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<char> block(1 << 20);
        std::uint32_t x = 1;
        for (auto& c : block) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        for (std::int64_t written = 0; written < fileSize(); written += std::int64_t(block.size()))
            if (::write(fd, block.data(), block.size()) < 0) break;
        ::close(fd);
        server = std::make_unique<FileServer>(source);
        fnd::Sandbox::configure((dir / "home").string(), (dir / "iCloud").string());
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    }
    ~Setup() {
        server.reset();
        std::filesystem::remove_all(dir);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_Download(benchmark::State& state) {
    auto& s = setup();
    const std::string target = (s.dir / "queued.bin").string();
    auto& queue = DownloadManager::sharedInstance();
    for (auto _ : state) {
        auto download = std::make_shared<Download>();
        download->setURL(s.server->url());
        download->setTargetFilePath(target);
        queue.queueDownload(download);
        // Done once the file is in place and the queue has let the download go.
        fnd::RunLoop::main().runUntil([&] { return queue.pendingDownloads().empty(); }, 600.0);
        std::error_code error;
        if (download->status() != Download::Completed ||
            std::filesystem::file_size(target, error) != std::uintmax_t(fileSize()))
            state.SkipWithError("the download did not complete");
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize());
}

void BM_Curl(benchmark::State& state) {
    auto& s = setup();
    const std::string target = (s.dir / "curl.bin").string();
    std::string url = s.server->url();
    for (auto _ : state) {
        if (!benchsupport::runPeerTool(state, {"curl", "-s", "-o", target, url})) break;
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize());
}

} // namespace

// One download per repetition, and the repetitions of both run in a shuffled order: a busy machine
// weighs on both sides alike. Compare the medians.
BENCHMARK(BM_Download)
    ->Name("download/queue")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_Curl)
    ->Name("download/curl")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

int main(int argc, char** argv) {
    return benchsupport::runInterleavedWithRatios(argc, argv, {{"download/queue", "download/curl"}});
}
