#pragma once
// A server on 127.0.0.1 for benchmarks whose peer tool must meet the same server as our client:
// it listens on a port of its own, accepts on a thread of its own and hands each connection to
// `answer`, on a thread per connection or in turn on the accepting thread; the connection is
// closed when `answer` returns. Stopped on destruction (answers still running are left to end).
// Also: reading a request's head, and running a peer tool to its end.
// Header-only.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace benchsupport {

class LoopbackServer {
public:
    enum class Answering { ThreadPerConnection, InTurn };

    LoopbackServer(std::function<void(int connection)> answer, Answering answering)
        : answer_(std::move(answer)), answering_(answering) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 128);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:port", for URLs to append a path to.
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // A request's head, up to and including the blank line (less when the peer stops sooner).
    static std::string readHead(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, std::size_t(n));
        }
        return request;
    }

private:
    void serve() {
        while (!stopping_) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            if (answering_ == Answering::InTurn) {
                answer_(connection);
                ::close(connection);
                continue;
            }
            std::thread([this, connection] {
                answer_(connection);
                ::close(connection);
            }).detach();
        }
    }

    std::function<void(int)> answer_;
    Answering answering_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Runs a peer tool (found on the PATH) to its end. False, with the benchmark skipped and why, when
// it is not installed or fails; the caller stops its loop then.
inline bool runPeerTool(benchmark::State& state, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError((arguments[0] + " is not installed").c_str());
        return false;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError((arguments[0] + " failed").c_str());
        return false;
    }
    return true;
}

} // namespace benchsupport
