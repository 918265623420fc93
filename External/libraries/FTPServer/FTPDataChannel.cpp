#include "External/libraries/FTPServer/FTPDataChannel.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <utility>
#include <sys/socket.h>

namespace {

FTPFileDescriptor makeSocket(int family) {
    return FTPFileDescriptor(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

// The ports the system gives to connecting sockets (and to a listener bound to port 0).
std::pair<unsigned, unsigned> connectingPorts() {
    static const std::pair<unsigned, unsigned> range = [] {
        unsigned low = 32768, high = 60999;
        if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "re")) {
            unsigned a = 0, b = 0;
            if (std::fscanf(f, "%u %u", &a, &b) == 2 && a <= b && b <= 65535) low = a, high = b;
            std::fclose(f);
        }
        return std::pair{low, high};
    }();
    return range;
}

// Tries at a port the system would choose, which comes from the range its connecting sockets take
// theirs from: a run of short transfers leaves thousands of those ports waiting out their closed
// connections, and the client's next connections then stall for seconds at a time. A port outside
// that range is chosen at random instead, as long as one is free.
constexpr unsigned kFreeChoiceTries = 16;

std::uint16_t freeChoicePort(std::minstd_rand& random) {
    const auto [low, high] = connectingPorts();
    const unsigned below = low > 1024 ? low - 1024 : 0;
    const unsigned above = high < 65535 ? 65535 - high : 0;
    if (below + above == 0) return 0;
    const unsigned pick = unsigned(random() % (below + above));
    return std::uint16_t(pick < below ? 1024 + pick : high + 1 + (pick - below));
}

} // namespace

std::optional<FTPDataChannel> FTPDataChannel::listenPassive(const FTPEndpoint& local, std::uint16_t first,
                                                            unsigned count) {
    FTPDataChannel channel;
    channel.passive_ = true;
    channel.endpoint_ = local;
    // Without a configured range: a few ports of free choice, then the one the system chooses.
    unsigned tries = count == 0 ? kFreeChoiceTries + 1 : count;
    thread_local std::minstd_rand random(std::random_device{}());
    unsigned offset = count == 0 ? 0 : unsigned(random() % count);
    for (unsigned i = 0; i < tries; ++i) {
        FTPFileDescriptor socket = makeSocket(local.family());
        if (!socket) return std::nullopt;
        int one = 1;
        ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (local.family() == AF_INET6) ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
        FTPEndpoint address = local;
        if (count != 0)
            address.setPort(std::uint16_t(first + (offset + i) % count));
        else
            address.setPort(i < kFreeChoiceTries ? freeChoicePort(random) : 0);
        if (::bind(socket.get(), address.address(), address.length()) != 0) {
            if (errno == EADDRINUSE || errno == EACCES) continue;
            return std::nullopt;
        }
        if (::listen(socket.get(), 1) != 0) continue;
        auto bound = FTPEndpoint::localOf(socket.get());
        if (!bound) return std::nullopt;
        channel.endpoint_ = *bound;
        channel.socket_ = std::move(socket);
        return channel;
    }
    return std::nullopt;
}

FTPDataChannel FTPDataChannel::active(const FTPEndpoint& target, const FTPEndpoint& local) {
    FTPDataChannel channel;
    channel.endpoint_ = target;
    channel.local_ = local;
    return channel;
}

FTPDataChannel::State FTPDataChannel::start() {
    if (passive_ || state_ != State::Waiting || connecting_) return state_;
    socket_ = makeSocket(endpoint_.family());
    if (!socket_) return state_ = State::Failed;
    // Leave from the address the client reached us at, so the connection looks like ours.
    FTPEndpoint from = local_;
    from.setPort(0);
    if (from.family() == endpoint_.family()) ::bind(socket_.get(), from.address(), from.length());
    connecting_ = true;
    if (::connect(socket_.get(), endpoint_.address(), endpoint_.length()) == 0) return state_ = State::Open;
    if (errno != EINPROGRESS) return state_ = State::Failed;
    return state_;
}

short FTPDataChannel::pollEvents() const {
    if (state_ != State::Waiting) return 0;
    return passive_ ? POLLIN : POLLOUT;
}

FTPDataChannel::State FTPDataChannel::advance(const FTPEndpoint& peer) {
    if (state_ != State::Waiting || !socket_) return state_;
    if (!passive_) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error == EINPROGRESS || error == EALREADY) return state_;
        return state_ = (error == 0 ? State::Open : State::Failed);
    }
    for (;;) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        FTPFileDescriptor connection(::accept4(socket_.get(), reinterpret_cast<sockaddr*>(&from), &length,
                                               SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EINTR) return state_;
            return state_ = State::Failed;
        }
        auto client = FTPEndpoint::fromSockaddr(reinterpret_cast<sockaddr*>(&from), length);
        if (!client || !client->sameHost(peer)) continue; // not our client: drop it, keep waiting
        socket_ = std::move(connection);
        return state_ = State::Open;
    }
}
