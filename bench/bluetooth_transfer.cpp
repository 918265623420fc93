// A 200 MB file sent between two devices over peer sessions on 127.0.0.1 (sender and receiver in
// this one process, each with its own session and socket thread), against the floor: the same file
// copied over one plain loopback TCP connection into a file. Bytes per second are reported for
// both, and the ratio of their times (the transfer's aim is at least 50 MB/s).

#include "BenchVault.h"
#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/BluetoothFileClient.h"
#include "Classes/Import/BluetoothFileServer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Services/PeerPickerController.h"
#include "Platform/Services/PeerSession.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::int64_t kFileSize = 200LL * 1000 * 1000;

benchsupport::ScratchSandbox& sandbox() {
    static benchsupport::ScratchSandbox box("bluetooth-bench");
    return box;
}

const std::string& sourceFile() {
    static const std::string path = [] {
        const std::string p = sandbox().path() + "/source.mov";
        std::ofstream out(p, std::ios::binary);
        std::mt19937 random(5);
        std::vector<char> block(1 << 20);
        for (auto& c : block) c = char(random());
        for (std::int64_t done = 0; done < kFileSize; done += std::int64_t(block.size()))
            out.write(block.data(), std::streamsize(std::min<std::int64_t>(std::int64_t(block.size()), kFileSize - done)));
        return p;
    }();
    return path;
}

struct Receiver : BluetoothFileServerDelegate {
    std::weak_ptr<BluetoothFileServer> server;
    std::vector<std::shared_ptr<BluetoothFile>> list;
    bool received = false;
    std::int64_t bytes = 0;
    void bluetoothServerAcceptConnection(const std::string& peer, const std::string&) override {
        if (auto s = server.lock()) s->acceptConnection(peer);
    }
    void bluetoothServerConnectionStateChanged(int) override {}
    void bluetoothServerReceivedFileList(const std::vector<std::shared_ptr<BluetoothFile>>& files) override {
        list = files;
        if (auto s = server.lock(); s && !files.empty()) s->getClientFile(files.front());
    }
    void bluetoothServerReceivedFile(const std::shared_ptr<BluetoothFile>& file) override {
        bytes = file->dataProcessed();
        std::remove(file->tempPath().c_str());
        received = true;
    }
};

struct Sender : BluetoothFileClientDelegate {
    void bluetoothClientConnected(const std::string&, const std::string&) override {}
};

void BM_PeerSessionTransfer(benchmark::State& state) {
    const std::string source = sourceFile();
    ::setenv("TAMBLOR_SERVICE_REGISTRY", (sandbox().path() + "/registry").c_str(), 1);
    auto& loop = fnd::RunLoop::main();
    for (auto _ : state) {
        auto server = std::make_shared<BluetoothFileServer>();
        auto receiver = std::make_shared<Receiver>();
        receiver->server = server;
        server->setDelegate(receiver);
        server->startServer();
        // The picker's part done directly: find the receiver and connect, then hand the session over.
        auto client = BluetoothFileClient::make();
        auto sender = std::make_shared<Sender>();
        client->setDelegate(sender);
        auto session = svc::PeerSession::make(BluetoothFileClient::kSessionID, std::nullopt, svc::PeerSessionMode::Peer);
        session->setAvailable(true);
        std::string peer;
        loop.runUntil([&] {
            auto peers = session->peersWithConnectionState(svc::PeerConnectionState::Available);
            if (!peers.empty()) peer = peers.front();
            return !peer.empty();
        }, 30);
        session->connectToPeer(peer, 30);
        loop.runUntil([&] { return !session->peersWithConnectionState(svc::PeerConnectionState::Connected).empty(); }, 30);
        client->peerPickerControllerDidConnectPeer(*client->picker(), peer, session);
        auto file = std::make_shared<BluetoothFile>();
        file->setTitle("source.mov");
        file->setPath(source);

        const auto start = std::chrono::steady_clock::now();
        client->postFiles({file});
        if (!loop.runUntil([&] { return receiver->received; }, 600) || receiver->bytes != kFileSize) {
            state.SkipWithError("the transfer did not complete");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        client->finish();
        server->stopServer();
        loop.runPending();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFileSize);
}

// The floor: one TCP connection on 127.0.0.1, the file read in 32 KiB pieces on one side and
// written into a file on the other.
void BM_PlainLoopbackCopy(benchmark::State& state) {
    const std::string source = sourceFile();
    for (auto _ : state) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] {
            const int in = ::accept(listener, nullptr, nullptr);
            const std::string target = sandbox().path() + "/copy.mov";
            const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            std::vector<char> buffer(1 << 15);
            ssize_t n;
            while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
                if (::write(out, buffer.data(), std::size_t(n)) != n) break;
            ::close(out);
            ::close(in);
            std::remove(target.c_str());
        });
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> buffer(1 << 15);
        ssize_t n;
        while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
            if (::send(socket, buffer.data(), std::size_t(n), MSG_NOSIGNAL) != n) break;
        ::close(in);
        ::close(socket);
        writer.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ::close(listener);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFileSize);
}

} // namespace

BENCHMARK(BM_PeerSessionTransfer)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopbackCopy)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv, {{"BM_PeerSessionTransfer", "BM_PlainLoopbackCopy"}});
}
