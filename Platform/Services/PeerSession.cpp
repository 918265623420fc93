#include "Platform/Services/PeerSession.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/NetServiceBrowser.h"
#include "Platform/Foundation/RunLoop.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace svc {

namespace {

// Frame kinds on the wire: a 4-byte big-endian payload length, one kind byte, the payload.
enum FrameKind : std::uint8_t { kHello = 1, kAccept = 2, kDeny = 3, kData = 4, kBye = 5 };
constexpr std::size_t kHeaderBytes = 5;
// An introduction is a small property list; anything near this size is not one.
constexpr std::size_t kMaxHelloBytes = 16 * 1024;
constexpr std::size_t kReadBytes = 256 * 1024;

std::string newPeerID() {
    static std::mutex lock;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard guard(lock);
    // Decimal digits, never starting with 0, as the platform's identifiers read.
    return std::to_string(100000000 + random() % 3900000000ULL);
}

fnd::Data introduction(const std::string& sessionID, const std::string& peerID, const std::string& name) {
    fnd::Dictionary d{{"session", fnd::Value(sessionID)}, {"peer", fnd::Value(peerID)}, {"name", fnd::Value(name)}};
    return fnd::Value(std::move(d)).toPlistData(fnd::Value::Format::Binary);
}

struct Introduction {
    std::string session, peer, name;
};

std::optional<Introduction> readIntroduction(const fnd::Data& bytes) {
    if (bytes.empty() || bytes.size() > kMaxHelloBytes) return std::nullopt;
    auto value = fnd::Value::fromPlistData(bytes);
    if (!value || !value->isDictionary()) return std::nullopt;
    Introduction out{(*value)["session"].stringValue(), (*value)["peer"].stringValue(), (*value)["name"].stringValue()};
    if (out.peer.empty() || out.peer.size() > 64 || out.name.size() > 1024) return std::nullopt;
    return out;
}

PeerSessionError makeError(PeerSessionErrorCode code, std::string text) {
    return PeerSessionError{code, std::move(text)};
}

} // namespace

struct PeerSession::Event {
    enum Kind { Hello = kHello, Accept = kAccept, Deny = kDeny, Data = kData, Bye = kBye, Incoming = 100, Closed = 101 };
    int kind = Closed;
    int link = -1;
    fnd::Data payload;
};

// The socket side: one thread polls the listening socket and every connection, writes what the
// session queued and hands whole frames to the session's run loop.
struct PeerSession::Core : std::enable_shared_from_this<PeerSession::Core> {
    struct Link {
        int fd = -1;
        fnd::Data out;
        std::size_t outSent = 0;
        fnd::Data in;
        std::size_t queuedIn = 0; // delivered to the run loop, not yet handled there
        bool closeAfterFlush = false;
    };

    std::mutex lock;
    int wakeFd = -1;
    int listenFd = -1;
    bool stopping = false;
    int nextLink = 1;
    std::map<int, Link> links;
    fnd::RunLoop* loop = nullptr;
    std::weak_ptr<PeerSession> owner;
    std::thread thread;

    void start() {
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        auto self = shared_from_this();
        thread = std::thread([self] { self->run(); });
    }

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void shutdown() {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        wake();
        if (thread.joinable()) thread.join();
        std::lock_guard guard(lock);
        for (auto& [id, link] : links) {
            // What is still queued (a goodbye) goes out if the socket takes it at once.
            while (link.outSent < link.out.size()) {
                const ssize_t n = ::send(link.fd, link.out.data() + link.outSent, link.out.size() - link.outSent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0) break;
                link.outSent += std::size_t(n);
            }
            ::close(link.fd);
        }
        links.clear();
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
        if (wakeFd >= 0) ::close(wakeFd);
        wakeFd = -1;
    }

    int addLink(int fd) {
        std::lock_guard guard(lock);
        const int id = nextLink++;
        links[id].fd = fd;
        wake();
        return id;
    }

    bool canQueue(int id, std::size_t bytes) {
        std::lock_guard guard(lock);
        auto it = links.find(id);
        return it != links.end() && !it->second.closeAfterFlush &&
               it->second.out.size() - it->second.outSent + bytes + kHeaderBytes <= kMaxQueuedBytes;
    }

    void queue(int id, std::uint8_t kind, const fnd::Data& payload) {
        std::lock_guard guard(lock);
        auto it = links.find(id);
        if (it == links.end() || it->second.closeAfterFlush) return;
        Link& link = it->second;
        if (link.outSent == link.out.size()) {
            link.out.clear();
            link.outSent = 0;
        }
        const auto n = static_cast<std::uint32_t>(payload.size());
        const std::uint8_t header[kHeaderBytes] = {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8),
                                                   std::uint8_t(n), kind};
        link.out.insert(link.out.end(), header, header + kHeaderBytes);
        link.out.insert(link.out.end(), payload.begin(), payload.end());
        wake();
    }

    // Stops the link: at once, or once what it queued has gone out.
    void closeLink(int id, bool afterFlush) {
        std::lock_guard guard(lock);
        auto it = links.find(id);
        if (it == links.end()) return;
        if (afterFlush && it->second.outSent < it->second.out.size()) {
            it->second.closeAfterFlush = true;
            wake();
            return;
        }
        ::close(it->second.fd);
        links.erase(it);
    }

    void setListenFd(int fd) {
        std::lock_guard guard(lock);
        if (listenFd >= 0) ::close(listenFd);
        listenFd = fd;
        wake();
    }

    void consumed(int id, std::size_t bytes) {
        std::lock_guard guard(lock);
        auto it = links.find(id);
        if (it == links.end()) return;
        const bool wasFull = it->second.queuedIn >= kMaxQueuedBytes;
        it->second.queuedIn -= std::min(bytes, it->second.queuedIn);
        if (wasFull && it->second.queuedIn < kMaxQueuedBytes) wake();
    }

    // Called with the lock held.
    void post(Event event) {
        if (event.link >= 0 && (event.kind != Event::Incoming && event.kind != Event::Closed)) {
            auto it = links.find(event.link);
            if (it != links.end()) it->second.queuedIn += event.payload.size();
        }
        std::weak_ptr<PeerSession> weakOwner = owner;
        std::shared_ptr<Core> self = shared_from_this();
        loop->perform([weakOwner, self, event = std::move(event)] {
            const std::size_t size = event.payload.size();
            if (auto session = weakOwner.lock()) session->handle(event);
            self->consumed(event.link, size);
        });
    }

    // Called with the lock held; the link is gone afterwards.
    void fail(int id) {
        auto it = links.find(id);
        if (it == links.end()) return;
        ::close(it->second.fd);
        const bool quiet = it->second.closeAfterFlush; // the session already let it go
        links.erase(it);
        if (!quiet) post(Event{Event::Closed, id, {}});
    }

    // Whole frames at the front of the link's input go to the run loop; false when the peer broke
    // the framing.
    bool takeFrames(int id, Link& link) {
        std::size_t pos = 0;
        while (link.in.size() - pos >= kHeaderBytes) {
            const std::uint8_t* h = link.in.data() + pos;
            const std::size_t length = (std::size_t(h[0]) << 24) | (std::size_t(h[1]) << 16) |
                                       (std::size_t(h[2]) << 8) | std::size_t(h[3]);
            const std::uint8_t kind = h[4];
            if (kind < kHello || kind > kBye || length > kMaxDataLength ||
                (kind != kData && kind != kHello && length > kMaxHelloBytes))
                return false;
            if (link.in.size() - pos < kHeaderBytes + length) break;
            const auto* start = h + kHeaderBytes;
            post(Event{kind, id, fnd::Data(start, start + length)});
            pos += kHeaderBytes + length;
        }
        link.in.erase(link.in.begin(), link.in.begin() + static_cast<std::ptrdiff_t>(pos));
        return true;
    }

    void run() {
        std::vector<pollfd> fds;
        std::vector<int> ids;
        std::unique_lock guard(lock);
        while (!stopping) {
            fds.clear();
            ids.clear();
            fds.push_back({wakeFd, POLLIN, 0});
            ids.push_back(0);
            if (listenFd >= 0) {
                fds.push_back({listenFd, POLLIN, 0});
                ids.push_back(-1);
            }
            for (auto& [id, link] : links) {
                short events = 0;
                if (link.queuedIn < kMaxQueuedBytes && !link.closeAfterFlush) events |= POLLIN;
                if (link.outSent < link.out.size()) events |= POLLOUT;
                fds.push_back({link.fd, events, 0});
                ids.push_back(id);
            }
            guard.unlock();
            const int ready = ::poll(fds.data(), fds.size(), -1);
            guard.lock();
            if (ready < 0) continue;
            for (std::size_t i = 0; i < fds.size() && !stopping; ++i) {
                const short revents = fds[i].revents;
                if (!revents) continue;
                if (ids[i] == 0) {
                    std::uint64_t count;
                    [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof count);
                } else if (ids[i] == -1) {
                    if (fds[i].fd != listenFd) continue;
                    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (fd < 0) continue;
                    const int one = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    const int id = nextLink++;
                    links[id].fd = fd;
                    post(Event{Event::Incoming, id, {}});
                } else {
                    serve(ids[i], revents);
                }
            }
        }
    }

    void serve(int id, short revents) {
        auto it = links.find(id);
        if (it == links.end()) return;
        Link& link = it->second;
        if (revents & POLLOUT) {
            while (link.outSent < link.out.size()) {
                const ssize_t n = ::send(link.fd, link.out.data() + link.outSent, link.out.size() - link.outSent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    link.outSent += std::size_t(n);
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
                return fail(id);
            }
            if (link.outSent == link.out.size()) {
                link.out.clear();
                link.outSent = 0;
                if (link.closeAfterFlush) {
                    ::close(link.fd);
                    links.erase(it);
                    return;
                }
            }
        }
        if (revents & (POLLIN | POLLHUP | POLLERR)) {
            if (link.closeAfterFlush) return;
            const std::size_t had = link.in.size();
            link.in.resize(had + kReadBytes);
            const ssize_t n = ::recv(link.fd, link.in.data() + had, kReadBytes, MSG_DONTWAIT);
            if (n > 0) {
                link.in.resize(had + std::size_t(n));
                if (!takeFrames(id, link)) return fail(id);
            } else {
                link.in.resize(had);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
                return fail(id);
            }
        }
    }
};

// Hands what the registry shows of this session's kind of peers to the session.
class PeerSession::Browser : public fnd::NetServiceBrowserDelegate {
public:
    explicit Browser(std::weak_ptr<PeerSession> session) : session_(std::move(session)) {}

    void netServiceBrowserDidFindService(fnd::NetServiceBrowser&, std::shared_ptr<fnd::NetService> service,
                                         bool) override {
        auto session = session_.lock();
        auto intro = service ? readIntroduction(service->TXTRecordData()) : std::nullopt;
        if (!session || !intro || intro->session != session->sessionID_ || intro->peer == session->peerID_) return;
        session->advertised(intro->peer, intro->name, service->port());
    }
    void netServiceBrowserDidRemoveService(fnd::NetServiceBrowser&, std::shared_ptr<fnd::NetService> service,
                                           bool) override {
        auto session = session_.lock();
        auto intro = service ? readIntroduction(service->TXTRecordData()) : std::nullopt;
        if (session && intro) session->withdrawn(intro->peer);
    }

    std::shared_ptr<fnd::NetServiceBrowser> browser;
    std::shared_ptr<fnd::NetService> service;

private:
    std::weak_ptr<PeerSession> session_;
};

std::shared_ptr<PeerSession> PeerSession::make(std::string sessionID, std::optional<std::string> displayName,
                                               PeerSessionMode mode) {
    auto session = std::make_shared<PeerSession>(std::move(sessionID),
                                                 displayName ? std::move(*displayName) : fnd::Device::name(), mode);
    session->core_->owner = session;
    session->core_->start();
    return session;
}

PeerSession::PeerSession(std::string sessionID, std::string displayName, PeerSessionMode mode)
    : sessionID_(std::move(sessionID)), displayName_(std::move(displayName)), peerID_(newPeerID()), mode_(mode),
      loop_(&fnd::RunLoop::current()), core_(std::make_shared<Core>()) {
    core_->loop = loop_;
}

PeerSession::~PeerSession() {
    for (auto& [id, peer] : peers_)
        if (peer.timeout) peer.timeout->invalidate();
    if (browser_) {
        if (browser_->browser) browser_->browser->stop();
        if (browser_->service) browser_->service->stop();
    }
    // Peers see the connections close and report this side Disconnected.
    for (auto& [id, peer] : peers_)
        if (peer.link >= 0) core_->queue(peer.link, kBye, {});
    core_->shutdown();
}

// --- Availability ----------------------------------------------------------------------------------

void PeerSession::setAvailable(bool available) {
    if (available == available_) return;
    available_ = available;
    if (!available) {
        stopListening();
        stopBrowsing();
        return;
    }
    if (!browser_) browser_ = std::make_shared<Browser>(weak_from_this());
    if (mode_ != PeerSessionMode::Client && !listen()) {
        available_ = false;
        std::weak_ptr<PeerSession> weak = weak_from_this();
        loop_->perform([weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate())
                d->sessionDidFailWithError(*self, makeError(PeerSessionErrorCode::CannotEnable,
                                                            "The session could not be made available."));
        });
        return;
    }
    if (mode_ != PeerSessionMode::Server) startBrowsing();
}

bool PeerSession::listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return false;
    }
    core_->setListenFd(fd);
    // The registry's names are short; the whole display name travels in the record.
    std::string name = displayName_.empty() ? peerID_ : displayName_;
    if (name.size() > 40) name.resize(40);
    name += " " + peerID_;
    browser_->service = fnd::NetService::make("local.", "_" + sessionID_ + "._tcp", name, ntohs(address.sin_port));
    browser_->service->setTXTRecordData(introduction(sessionID_, peerID_, displayName_));
    browser_->service->publish();
    return true;
}

void PeerSession::stopListening() {
    if (browser_ && browser_->service) {
        browser_->service->stop();
        browser_->service.reset();
    }
    core_->setListenFd(-1);
}

void PeerSession::startBrowsing() {
    browser_->browser = fnd::NetServiceBrowser::make();
    browser_->browser->setDelegate(browser_);
    browser_->browser->searchForServicesOfType("_" + sessionID_ + "._tcp", "local.");
}

void PeerSession::stopBrowsing() {
    if (browser_ && browser_->browser) {
        browser_->browser->stop();
        browser_->browser.reset();
    }
    for (auto& [id, peer] : peers_) peer.advertisedPort = -1;
}

void PeerSession::advertised(const std::string& peerID, const std::string& name, int port) {
    Peer& peer = peers_[peerID];
    peer.advertisedPort = port;
    if (peer.link >= 0) return;
    peer.displayName = name;
    if (peer.state != PeerConnectionState::Available) changeState(peerID, PeerConnectionState::Available);
}

void PeerSession::withdrawn(const std::string& peerID) {
    auto it = peers_.find(peerID);
    if (it == peers_.end()) return;
    it->second.advertisedPort = -1;
    if (it->second.state == PeerConnectionState::Available) changeState(peerID, PeerConnectionState::Unavailable);
}

// --- Connecting ------------------------------------------------------------------------------------

void PeerSession::connectToPeer(const std::string& peerID, double timeout) {
    auto it = peers_.find(peerID);
    if (it == peers_.end() || it->second.advertisedPort < 0 || it->second.link >= 0) {
        std::weak_ptr<PeerSession> weak = weak_from_this();
        const bool busy = it != peers_.end() && it->second.link >= 0;
        loop_->perform([weak, peerID, busy] {
            if (auto self = weak.lock())
                self->failConnect(peerID, busy ? PeerSessionErrorCode::InProgress : PeerSessionErrorCode::PeerNotFound,
                                  busy ? "A connection to this peer is already in progress."
                                       : "The peer is not available.");
        });
        return;
    }
    Peer& peer = it->second;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(peer.advertisedPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        std::weak_ptr<PeerSession> weak = weak_from_this();
        loop_->perform([weak, peerID] {
            if (auto self = weak.lock())
                self->failConnect(peerID, PeerSessionErrorCode::ConnectionFailed, "The peer could not be reached.");
        });
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    peer.link = core_->addLink(fd);
    core_->queue(peer.link, kHello, introduction(sessionID_, peerID_, displayName_));
    peer.state = PeerConnectionState::Connecting;
    std::weak_ptr<PeerSession> weak = weak_from_this();
    peer.timeout = fnd::Timer::scheduled(*loop_, timeout, false, [weak, peerID](fnd::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        auto found = self->peers_.find(peerID);
        if (found == self->peers_.end() || found->second.state != PeerConnectionState::Connecting) return;
        self->dropLink(found->second.link, true);
        self->failConnect(peerID, PeerSessionErrorCode::TimedOut, "The peer did not answer in time.");
    });
    loop_->perform([weak, peerID] {
        auto self = weak.lock();
        if (!self) return;
        auto found = self->peers_.find(peerID);
        if (found != self->peers_.end() && found->second.state == PeerConnectionState::Connecting)
            self->changeState(peerID, PeerConnectionState::Connecting);
    });
}

void PeerSession::cancelConnectToPeer(const std::string& peerID) {
    auto it = peers_.find(peerID);
    if (it == peers_.end() || it->second.state != PeerConnectionState::Connecting) return;
    dropLink(it->second.link, true);
    if (it->second.timeout) it->second.timeout->invalidate();
    it->second.timeout.reset();
    it->second.state = it->second.advertisedPort >= 0 ? PeerConnectionState::Available : PeerConnectionState::Unavailable;
}

bool PeerSession::acceptConnectionFromPeer(const std::string& peerID, PeerSessionError* error) {
    auto it = peers_.find(peerID);
    if (it == peers_.end() || !it->second.asking || it->second.link < 0) {
        if (error) *error = makeError(PeerSessionErrorCode::PeerNotFound, "The peer no longer asks to connect.");
        return false;
    }
    it->second.asking = false;
    core_->queue(it->second.link, kAccept, introduction(sessionID_, peerID_, displayName_));
    it->second.state = PeerConnectionState::Connected;
    std::weak_ptr<PeerSession> weak = weak_from_this();
    loop_->perform([weak, peerID] {
        auto self = weak.lock();
        if (!self) return;
        auto found = self->peers_.find(peerID);
        if (found != self->peers_.end() && found->second.state == PeerConnectionState::Connected)
            self->changeState(peerID, PeerConnectionState::Connected);
    });
    return true;
}

void PeerSession::denyConnectionFromPeer(const std::string& peerID) {
    auto it = peers_.find(peerID);
    if (it == peers_.end() || !it->second.asking || it->second.link < 0) return;
    it->second.asking = false;
    core_->queue(it->second.link, kDeny, {});
    dropLink(it->second.link, false);
    it->second.state = PeerConnectionState::Disconnected;
}

void PeerSession::failConnect(const std::string& peerID, PeerSessionErrorCode code, const std::string& text) {
    auto it = peers_.find(peerID);
    if (it != peers_.end()) {
        if (it->second.timeout) it->second.timeout->invalidate();
        it->second.timeout.reset();
        if (it->second.state == PeerConnectionState::Connecting)
            it->second.state =
                it->second.advertisedPort >= 0 ? PeerConnectionState::Available : PeerConnectionState::Unavailable;
    }
    if (auto d = delegate()) d->sessionConnectionWithPeerFailed(*this, peerID, makeError(code, text));
}

// --- Data and disconnection ----------------------------------------------------------------------

bool PeerSession::sendData(const fnd::Data& data, const std::vector<std::string>& peers, PeerSendDataMode,
                           PeerSessionError* error) {
    // Both modes are delivered reliably: a loopback connection has nothing to gain from dropping.
    if (data.size() > kMaxDataLength) {
        if (error) *error = makeError(PeerSessionErrorCode::DataTooBig, "The packet is too big to send.");
        return false;
    }
    std::vector<int> links;
    for (const auto& peerID : peers) {
        auto it = peers_.find(peerID);
        if (it == peers_.end() || it->second.state != PeerConnectionState::Connected || it->second.link < 0) {
            if (error) *error = makeError(PeerSessionErrorCode::NotConnected, "The peer is not connected.");
            return false;
        }
        if (!core_->canQueue(it->second.link, data.size())) {
            if (error) *error = makeError(PeerSessionErrorCode::Transport, "Too much data is waiting to be sent.");
            return false;
        }
        links.push_back(it->second.link);
    }
    for (int link : links) core_->queue(link, kData, data);
    return true;
}

bool PeerSession::sendDataToAllPeers(const fnd::Data& data, PeerSendDataMode mode, PeerSessionError* error) {
    return sendData(data, peersWithConnectionState(PeerConnectionState::Connected), mode, error);
}

void PeerSession::disconnectFromAllPeers() {
    std::vector<std::string> ids;
    for (const auto& [id, peer] : peers_)
        if (peer.link >= 0) ids.push_back(id);
    for (const auto& id : ids) disconnectPeerFromAllPeers(id);
}

void PeerSession::disconnectPeerFromAllPeers(const std::string& peerID) {
    auto it = peers_.find(peerID);
    if (it == peers_.end() || it->second.link < 0) return;
    Peer& peer = it->second;
    const bool wasConnected = peer.state == PeerConnectionState::Connected;
    dropLink(peer.link, true);
    peer.asking = false;
    if (peer.timeout) peer.timeout->invalidate();
    peer.timeout.reset();
    if (!wasConnected) {
        if (peer.state == PeerConnectionState::Connecting)
            peer.state = peer.advertisedPort >= 0 ? PeerConnectionState::Available : PeerConnectionState::Unavailable;
        return;
    }
    peer.state = PeerConnectionState::Disconnected;
    std::weak_ptr<PeerSession> weak = weak_from_this();
    loop_->perform([weak, peerID] {
        if (auto self = weak.lock()) self->changeState(peerID, PeerConnectionState::Disconnected);
    });
}

void PeerSession::dropLink(int link, bool sayGoodbye) {
    if (link < 0) return;
    for (auto& [id, peer] : peers_)
        if (peer.link == link) peer.link = -1;
    if (sayGoodbye) core_->queue(link, kBye, {});
    core_->closeLink(link, true);
}

std::string PeerSession::displayNameForPeer(const std::string& peerID) const {
    auto it = peers_.find(peerID);
    return it == peers_.end() ? std::string() : it->second.displayName;
}

std::vector<std::string> PeerSession::peersWithConnectionState(PeerConnectionState state) const {
    std::vector<std::string> out;
    for (const auto& [id, peer] : peers_)
        if (peer.state == state) out.push_back(id);
    return out;
}

std::string PeerSession::peerOfLink(int link) const {
    for (const auto& [id, peer] : peers_)
        if (peer.link == link) return id;
    return {};
}

void PeerSession::changeState(const std::string& peerID, PeerConnectionState state) {
    peers_[peerID].state = state;
    if (auto d = delegate()) d->sessionPeerDidChangeState(*this, peerID, state);
}

// --- Events from the sockets -------------------------------------------------------------------------

void PeerSession::handle(const Event& event) {
    auto keepAlive = shared_from_this(); // a delegate may let go of the session in its callback
    const std::string peerID = peerOfLink(event.link);
    switch (event.kind) {
    case Event::Incoming:
        // Nothing to do until the peer introduces itself; a link nobody answers stays quiet.
        if (!available_ || mode_ == PeerSessionMode::Client) core_->closeLink(event.link, false);
        return;
    case Event::Hello: {
        auto intro = readIntroduction(event.payload);
        if (!peerID.empty() || !intro || intro->session != sessionID_ || intro->peer == peerID_ ||
            (peers_.count(intro->peer) && peers_[intro->peer].link >= 0)) {
            core_->closeLink(event.link, false);
            return;
        }
        Peer& peer = peers_[intro->peer];
        peer.displayName = intro->name;
        peer.link = event.link;
        peer.asking = true;
        if (auto d = delegate())
            d->sessionDidReceiveConnectionRequestFromPeer(*this, intro->peer);
        else
            denyConnectionFromPeer(intro->peer);
        return;
    }
    case Event::Accept:
        if (peerID.empty() || peers_[peerID].state != PeerConnectionState::Connecting) return;
        if (peers_[peerID].timeout) peers_[peerID].timeout->invalidate();
        peers_[peerID].timeout.reset();
        changeState(peerID, PeerConnectionState::Connected);
        return;
    case Event::Deny:
        if (peerID.empty()) return;
        dropLink(peers_[peerID].link, false);
        failConnect(peerID, PeerSessionErrorCode::Declined, "The peer declined the connection.");
        return;
    case Event::Data:
        if (peerID.empty() || peers_[peerID].state != PeerConnectionState::Connected) return;
        if (auto receiver = receiver_.lock()) receiver->receiveData(event.payload, peerID, *this);
        return;
    case Event::Bye:
    case Event::Closed: {
        if (peerID.empty()) {
            core_->closeLink(event.link, false);
            return;
        }
        Peer& peer = peers_[peerID];
        dropLink(peer.link, false);
        if (peer.asking) {
            peer.asking = false;
            peer.state = PeerConnectionState::Disconnected;
        } else if (peer.state == PeerConnectionState::Connecting) {
            failConnect(peerID, PeerSessionErrorCode::ConnectionClosed, "The connection was closed.");
        } else if (peer.state == PeerConnectionState::Connected) {
            changeState(peerID, PeerConnectionState::Disconnected);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace svc
