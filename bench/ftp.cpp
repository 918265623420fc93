// FTP transfers over loopback: our engine against vsftpd, the standalone server most systems
// ship. Each side serves its own copy of the same files; one client (below, plain sockets,
// passive mode, binary type) drives both the same way:
//   - RETR and STOR of one 1 GiB file (a real file on disk, read once beforehand so both sides
//     serve it from the page cache; what is stored lands in a real file);
//   - RETR and STOR of 1,000 files of 4 KiB, one data connection each, on one control connection.
// vsftpd is started here on its own loopback port with a throw-away configuration and stopped at
// the end; without it (not installed, or it would not start) the program says so and fails, rather
// than report our side alone. At the end it prints, for each benchmark, our throughput as a ratio
// of vsftpd's in the same run (above 1: we are faster).

#include "External/libraries/FTPServer/FTPEngine.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::int64_t kLargeSize = 1LL << 30;
constexpr int kSmallCount = 1000;
constexpr std::size_t kSmallSize = 4096;

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Just enough of a client: commands, replies, passive data connections.
class Client {
public:
    bool open(int port, const std::string& user, const std::string& password) {
        fd_ = connectLoopback(port);
        if (fd_ < 0 || reply() != 220) return false;
        int code = command("USER " + user);
        if (code == 331) code = command("PASS " + password);
        return code == 230 && command("TYPE I") == 200;
    }
    ~Client() {
        if (fd_ >= 0) {
            command("QUIT");
            ::close(fd_);
        }
    }
    int command(const std::string& line) {
        std::string text = line + "\r\n";
        if (::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != ssize_t(text.size())) return 0;
        return reply();
    }
    int reply() {
        for (;;) {
            auto end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 2);
                if (line.size() >= 4 && line[3] == ' ') {
                    last_ = line;
                    return std::atoi(line.c_str());
                }
                continue;
            }
            char chunk[4096];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return 0;
            buffer_.append(chunk, std::size_t(n));
        }
    }
    int passive() {
        if (command("EPSV") != 229) return -1;
        auto at = last_.find("(|||");
        return at == std::string::npos ? -1 : connectLoopback(std::atoi(last_.c_str() + at + 4));
    }
    // RETR into nothing; returns the bytes received.
    std::int64_t retrieve(const std::string& name) {
        int data = passive();
        if (data < 0 || command("RETR " + name) != 150) return -1;
        static std::vector<char> sink(1 << 20);
        std::int64_t total = 0;
        for (ssize_t n; (n = ::recv(data, sink.data(), sink.size(), 0)) > 0;)
            total += n;
        ::close(data);
        return reply() == 226 ? total : -1;
    }
    bool store(const std::string& name, std::int64_t size) {
        int data = passive();
        if (data < 0 || command("STOR " + name) != 150) return false;
        static const std::vector<char> zeros(1 << 20, 0);
        for (std::int64_t sent = 0; sent < size;) {
            ssize_t n = ::send(data, zeros.data(),
                               std::size_t(std::min<std::int64_t>(zeros.size(), size - sent)), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
        }
        ::close(data);
        return reply() == 226;
    }

private:
    int fd_ = -1;
    std::string buffer_;
    std::string last_;
};

struct Server {
    std::string root;
    int port = 0;
    std::string user, password;
};

// The large file is made once, of bytes that vary, and hard-linked into the other root (one copy
// on disk and in the page cache, so both servers read the same pages).
void writeLargeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::vector<char> block(1 << 20);
    std::uint32_t x = 12345;
    for (auto& c : block) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    for (std::int64_t written = 0; written < kLargeSize; written += std::int64_t(block.size())) {
        block[0] = char(written >> 20); // no two blocks alike
        if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) break;
    }
    ::close(fd);
    // Into the page cache, so neither side pays for the first read.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && ::read(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
}

void prepareRoot(const std::string& root, const std::string& largeFrom) {
    std::filesystem::create_directories(root + "/small");
    std::error_code error;
    if (!largeFrom.empty()) std::filesystem::create_hard_link(largeFrom, root + "/large.bin", error);
    if (largeFrom.empty() || error) writeLargeFile(root + "/large.bin");
    std::string bytes(kSmallSize, 'x');
    for (int i = 0; i < kSmallCount; ++i)
        std::ofstream(root + "/small/f" + std::to_string(i) + ".jpg", std::ios::binary) << bytes;
}

class Fixture {
public:
    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
    const Server& ours() const { return ours_; }
    const Server* vsftpd() const { return vsftpdPid_ > 0 ? &vsftpd_ : nullptr; }
    ~Fixture() {
        engine_.stop();
        engine_.disconnectAll();
        if (vsftpdPid_ > 0) {
            ::kill(vsftpdPid_, SIGTERM);
            ::waitpid(vsftpdPid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(top_, ignored);
    }

private:
    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ftp-bench-XXXXXX";
        top_ = ::mkdtemp(pattern.data()) ? pattern : "/tmp/ftp-bench";
        ours_ = {top_ + "/ours", 0, "bench", "secret"};
        prepareRoot(ours_.root, "");
        engine_.setPasswordDelay(0);
        engine_.listen("127.0.0.1", 0);
        engine_.startAccepting();
        engine_.addUser(ours_.user, ours_.password, ours_.root)->setRights(FTPRights::all());
        ours_.port = engine_.port();
        startVsftpd();
    }

    void startVsftpd() {
        const char* binary = "/usr/sbin/vsftpd";
        if (::access(binary, X_OK) != 0) return;
        vsftpd_ = {top_ + "/vsftpd", 0, "anonymous", "bench@"};
        prepareRoot(vsftpd_.root, ours_.root + "/large.bin");
        // A free port: ask the system for one, then hand it over.
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        vsftpd_.port = ntohs(address.sin_port);
        ::close(probe);
        std::string config = top_ + "/vsftpd.conf";
        std::ofstream(config)
            << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << vsftpd_.port
            << "\nbackground=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\nlocal_enable=NO\n"
               "no_anon_password=YES\nanon_root="
            << vsftpd_.root
            << "\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
               "anon_other_write_enable=YES\nanon_umask=022\nseccomp_sandbox=NO\nisolate=NO\n"
               "isolate_network=NO\npasv_enable=YES\npasv_address=127.0.0.1\nxferlog_enable=NO\n"
               "use_sendfile=YES\nmax_clients=0\nmax_per_ip=0\n";
        char* argv[] = {const_cast<char*>(binary), config.data(), nullptr};
        if (::posix_spawn(&vsftpdPid_, binary, nullptr, nullptr, argv, environ) != 0) {
            vsftpdPid_ = 0;
            return;
        }
        for (int i = 0; i < 200; ++i) { // until it listens (at most 2 s)
            int fd = connectLoopback(vsftpd_.port);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(vsftpdPid_, SIGTERM);
        ::waitpid(vsftpdPid_, nullptr, 0);
        vsftpdPid_ = 0;
    }

    std::string top_;
    FTPEngine engine_;
    Server ours_;
    Server vsftpd_;
    pid_t vsftpdPid_ = 0;
};

const Server* serverFor(benchmark::State& state) {
    auto& fixture = Fixture::shared();
    const Server* server = state.range(0) == 0 ? &fixture.ours() : fixture.vsftpd();
    if (!server) state.SkipWithError("vsftpd is not available");
    state.SetLabel(state.range(0) == 0 ? "ours" : "vsftpd");
    return server;
}

void BM_RetrLarge(benchmark::State& state) {
    const Server* server = serverFor(state);
    if (!server) return;
    Client client;
    if (!client.open(server->port, server->user, server->password))
        return state.SkipWithError("login failed");
    for (auto _ : state)
        if (client.retrieve("large.bin") != kLargeSize) return state.SkipWithError("RETR failed");
    state.SetBytesProcessed(state.iterations() * kLargeSize);
}

void BM_StorLarge(benchmark::State& state) {
    const Server* server = serverFor(state);
    if (!server) return;
    Client client;
    if (!client.open(server->port, server->user, server->password))
        return state.SkipWithError("login failed");
    for (auto _ : state) {
        // Each store starts with nothing left to write out from the one before (or from another
        // server), which would slow down whichever comes next.
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (!client.store("stored.bin", kLargeSize)) return state.SkipWithError("STOR failed");
    }
    state.SetBytesProcessed(state.iterations() * kLargeSize);
    std::filesystem::remove(server->root + "/stored.bin");
}

void BM_RetrSmall(benchmark::State& state) {
    const Server* server = serverFor(state);
    if (!server) return;
    Client client;
    if (!client.open(server->port, server->user, server->password))
        return state.SkipWithError("login failed");
    for (auto _ : state)
        for (int i = 0; i < kSmallCount; ++i)
            if (client.retrieve("small/f" + std::to_string(i) + ".jpg") != std::int64_t(kSmallSize))
                return state.SkipWithError("RETR failed");
    state.SetItemsProcessed(state.iterations() * kSmallCount);
}

void BM_StorSmall(benchmark::State& state) {
    const Server* server = serverFor(state);
    if (!server) return;
    Client client;
    if (!client.open(server->port, server->user, server->password))
        return state.SkipWithError("login failed");
    client.command("MKD up");
    for (auto _ : state)
        for (int i = 0; i < kSmallCount; ++i)
            if (!client.store("up/f" + std::to_string(i) + ".jpg", kSmallSize))
                return state.SkipWithError("STOR failed");
    state.SetItemsProcessed(state.iterations() * kSmallCount);
}

} // namespace

// Argument 0: our engine; 1: vsftpd.
BENCHMARK(BM_RetrLarge)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorLarge)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrSmall)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorSmall)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

namespace {

// The console's report, plus each benchmark's time under both servers for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.benchmark_name();
            auto slash = name.find('/');
            std::string base = name.substr(0, slash);
            bool ours = name.find("/0/") != std::string::npos;
            (ours ? ours_ : vsftpd_)[base] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : ours_) {
            auto other = vsftpd_.find(name);
            if (other == vsftpd_.end() || time <= 0) continue;
            std::printf("%-14s ours/vsftpd throughput: %.2f\n", name.c_str(), other->second / time);
        }
    }

private:
    std::map<std::string, double> ours_, vsftpd_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!Fixture::shared().vsftpd()) {
        std::fprintf(stderr, "bench_ftp: FAILED: the peer /usr/sbin/vsftpd is missing or did not start "
                             "(scripts/bench installs the packages of scripts/packages-bench.txt)\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
