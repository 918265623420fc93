#include "support/FTPTestClient.h"

#include "Platform/Foundation/Clock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

double monotonic() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int connectTo(const std::string& host, int port, const std::string& sourceHost) {
    // IPv4, or IPv6 ("::1") when the host reads as that.
    sockaddr_storage address{}, source{};
    socklen_t length = 0;
    int family = AF_INET;
    auto fill = [&](const std::string& text, sockaddr_storage& into, std::uint16_t p) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&into);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&into);
        if (family == AF_INET && ::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(p);
            return socklen_t(sizeof(sockaddr_in));
        }
        if (family == AF_INET6 && ::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(p);
            return socklen_t(sizeof(sockaddr_in6));
        }
        return socklen_t(0);
    };
    length = fill(host, address, std::uint16_t(port));
    if (length == 0) {
        family = AF_INET6;
        length = fill(host, address, std::uint16_t(port));
    }
    if (length == 0) return -1;
    int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (!sourceHost.empty()) {
        socklen_t sourceLength = fill(sourceHost, source, 0);
        if (sourceLength == 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&source), sourceLength) != 0) {
            ::close(fd);
            return -1;
        }
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether `fd` has something to read (or its end) before `deadline`; a deadline already passed
// still looks once.
bool waitReadable(int fd, double deadline) {
    for (;;) {
        double left = std::max(0.0, deadline - monotonic());
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, left > 0 ? int(left * 1000) + 1 : 0);
        if (ready > 0) return true;
        if (ready == 0 || left == 0) return false;
    }
}

} // namespace

FTPTestClient::~FTPTestClient() {
    if (fd_ >= 0) ::close(fd_);
}

FTPReply FTPTestClient::connect(const std::string& host, int port, const std::string& sourceHost) {
    host_ = host;
    fd_ = connectTo(host, port, sourceHost);
    if (fd_ < 0) return {};
    return read();
}

void FTPTestClient::send(const std::string& line) {
    sendRaw(line + "\r\n");
}

void FTPTestClient::sendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

std::optional<std::string> FTPTestClient::readLine(double timeoutSeconds) {
    double deadline = monotonic() + timeoutSeconds;
    for (;;) {
        auto end = buffer_.find("\r\n");
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            return line;
        }
        if (fd_ < 0 || !waitReadable(fd_, deadline)) return std::nullopt;
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, std::size_t(n));
    }
}

FTPReply FTPTestClient::read(double timeoutSeconds) {
    FTPReply reply;
    auto first = readLine(timeoutSeconds);
    if (!first || first->size() < 4) return reply;
    reply.text = *first;
    std::string code = first->substr(0, 3);
    if ((*first)[3] == '-') {
        for (;;) {
            auto line = readLine(timeoutSeconds);
            if (!line) return {};
            reply.text += "\r\n" + *line;
            if (line->size() >= 4 && line->compare(0, 3, code) == 0 && (*line)[3] == ' ') {
                reply.last = line->substr(4);
                break;
            }
        }
    } else {
        reply.last = first->substr(4);
    }
    reply.code = std::stoi(code);
    return reply;
}

FTPReply FTPTestClient::readAdvancingClock(double* advanced, double step) {
    // The engine's sessions act on each move of the manual clock before the move returns, so
    // whatever the move brought is already on the socket: look without waiting, else move on.
    double start = fnd::Clock::now();
    FTPReply reply;
    for (int i = 0; i < 4000; ++i) {
        if (buffer_.find("\r\n") != std::string::npos || (fd_ >= 0 && waitReadable(fd_, monotonic()))) {
            reply = read();
            break;
        }
        fnd::Clock::advance(step);
    }
    if (advanced) *advanced = fnd::Clock::now() - start;
    return reply;
}

bool FTPTestClient::waitClosed(double timeoutSeconds) {
    double deadline = monotonic() + timeoutSeconds;
    for (;;) {
        if (fd_ < 0) return true;
        if (!waitReadable(fd_, deadline)) return false;
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return true;
    }
}

int FTPTestClient::openPassive() {
    FTPReply reply = command("EPSV");
    if (reply.code != 229) return -1;
    auto open = reply.last.find("(|||");
    if (open == std::string::npos) return -1;
    int port = std::stoi(reply.last.substr(open + 4));
    return connectTo(host_, port, "");
}

int FTPTestClient::loopbackPassivePort(const std::string& reply) {
    auto open = reply.find("(127,0,0,1,");
    if (open == std::string::npos) return -1;
    int high = -1, low = -1;
    char close = 0;
    if (std::sscanf(reply.c_str() + open, "(127,0,0,1,%d,%d%c", &high, &low, &close) != 3 || close != ')')
        return -1;
    if (high < 0 || high > 255 || low < 0 || low > 255) return -1;
    return high * 256 + low;
}

std::string FTPTestClient::readAll(int fd, double timeoutSeconds) {
    std::string data;
    double deadline = monotonic() + timeoutSeconds;
    char chunk[65536];
    while (fd >= 0 && waitReadable(fd, deadline)) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        data.append(chunk, std::size_t(n));
    }
    if (fd >= 0) ::close(fd);
    return data;
}

bool FTPTestClient::writeAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (fd >= 0 && sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += std::size_t(n);
    }
    if (fd >= 0) ::close(fd);
    return sent == bytes.size();
}

} // namespace testsupport
