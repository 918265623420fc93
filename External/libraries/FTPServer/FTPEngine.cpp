#include "External/libraries/FTPServer/FTPEngine.h"

#include "External/libraries/FTPServer/FTPSession.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

namespace {

bool hasLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

FTPFileDescriptor openListener(const FTPEndpoint& address) {
    FTPFileDescriptor socket(::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) return {};
    int one = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (address.family() == AF_INET6) ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    if (::bind(socket.get(), address.address(), address.length()) != 0 || ::listen(socket.get(), 64) != 0) {
        int error = errno;
        socket = {};
        errno = error; // for the caller: why
        return {};
    }
    return socket;
}

} // namespace

FTPEngine::FTPEngine() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

FTPEngine::~FTPEngine() {
    stop();
    disconnectAll();
}

// MARK: - Settings

void FTPEngine::setMaxPasswordAttempts(int attempts) {
    std::lock_guard lock(mutex_);
    settings_.maxPasswordAttempts = std::clamp(attempts, 1, kPasswordAttemptsCap);
}

int FTPEngine::maxPasswordAttempts() const {
    std::lock_guard lock(mutex_);
    return settings_.maxPasswordAttempts;
}

void FTPEngine::setPasswordDelay(double seconds) {
    std::lock_guard lock(mutex_);
    settings_.passwordDelay = std::max(0.0, seconds);
}

void FTPEngine::setIdleTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    settings_.idleTimeout = std::max(0.0, seconds);
}

void FTPEngine::setLoginTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    settings_.loginTimeout = std::max(0.0, seconds);
}

void FTPEngine::setDataTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    settings_.dataTimeout = std::max(0.0, seconds);
}

void FTPEngine::setMaxClients(int count) {
    std::lock_guard lock(mutex_);
    maxClients_ = std::max(1, count);
}

void FTPEngine::setMaxClientsPerAddressBeforeLogin(int count) {
    std::lock_guard lock(mutex_);
    maxClientsPerAddressBeforeLogin_ = std::max(1, count);
}

bool FTPEngine::setDataPortRange(std::uint16_t first, unsigned count) {
    if (first == 0 ? count != 0 : (count == 0 || unsigned(first) + count - 1 > 65535)) return false;
    std::lock_guard lock(mutex_);
    settings_.firstDataPort = first;
    settings_.dataPortCount = count;
    return true;
}

void FTPEngine::setLoginThrottlePolicy(FTPLoginThrottle::Policy policy) {
    throttle_.setPolicy(policy);
}

void FTPEngine::setEventCallback(EventCallback callback) {
    std::lock_guard lock(mutex_);
    eventCallback_ = std::move(callback);
}

void FTPEngine::setPermissionCallback(PermissionCallback callback) {
    std::lock_guard lock(mutex_);
    permissionCallback_ = std::move(callback);
}

void FTPEngine::setUploadCheckCallback(UploadCheckCallback callback) {
    std::lock_guard lock(mutex_);
    uploadCheckCallback_ = std::move(callback);
}

FTPEngine::Settings FTPEngine::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void FTPEngine::emit(const FTPEvent& event) {
    EventCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = eventCallback_;
    }
    if (callback) callback(event);
}

bool FTPEngine::checkPermission(const FTPPermissionRequest& request, std::string& message) {
    PermissionCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = permissionCallback_;
    }
    return !callback || callback(request, message);
}

bool FTPEngine::checkUpload(const std::string& path, std::string& message) {
    UploadCheckCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = uploadCheckCallback_;
    }
    return !callback || callback(path, message);
}

// MARK: - Users

std::shared_ptr<FTPUserAccount> FTPEngine::addUser(const std::string& name, const std::string& password,
                                                   const std::string& rootPath) {
    if (name.empty() || hasLineBreakOrNul(name) || hasLineBreakOrNul(password) || rootPath.empty())
        return nullptr;
    std::lock_guard lock(mutex_);
    for (const auto& user : users_)
        if (user->name() == name) return nullptr;
    auto user = std::make_shared<FTPUserAccount>(name, password, rootPath);
    users_.push_back(user);
    return user;
}

void FTPEngine::removeUser(const std::shared_ptr<FTPUserAccount>& user) {
    std::lock_guard lock(mutex_);
    std::erase(users_, user);
    for (auto& [key, session] : sessions_)
        if (user && session->loggedInUser() == user) session->close();
}

std::shared_ptr<FTPUserAccount> FTPEngine::findUser(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const auto& user : users_)
        if (user->name() == name) return user;
    return nullptr;
}

int FTPEngine::removeLeftoverUploads(const std::string& rootPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(rootPath, fs::directory_options::skip_permission_denied, error), end;
    int removed = 0;
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(".upload-", 0) != 0) continue;
        std::error_code ignored;
        if (fs::is_regular_file(it->symlink_status(ignored)) && fs::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

int FTPEngine::loggedInCount(const FTPUserAccount& user) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [key, session] : sessions_)
        if (session->loggedInUser().get() == &user) ++count;
    return count;
}

// MARK: - Listening

bool FTPEngine::listen(const std::string& host, std::uint16_t port) {
    std::lock_guard lock(mutex_);
    if (!listeners_.empty() || accepting_) return false;
    std::vector<FTPFileDescriptor> sockets;
    if (host.empty()) {
        auto v4 = FTPEndpoint::fromHost("0.0.0.0", port);
        sockets.push_back(openListener(*v4));
        if (!sockets.back()) return false;
        // IPv6 too, on the same port, where the system offers it; without it IPv4 serves alone.
        // A system with IPv6 whose port is taken there fails the whole: another program would
        // otherwise answer the clients that come by IPv6 (and hear their passwords).
        auto v6 = FTPEndpoint::fromHost("::", FTPEndpoint::localOf(sockets.back().get())->port());
        if (FTPFileDescriptor socket = openListener(*v6))
            sockets.push_back(std::move(socket));
        else if (errno != EAFNOSUPPORT && errno != EADDRNOTAVAIL)
            return false;
    } else {
        auto address = FTPEndpoint::fromHost(host, port);
        if (!address) return false;
        sockets.push_back(openListener(*address));
        if (!sockets.back()) return false;
    }
    port_ = FTPEndpoint::localOf(sockets.front().get())->port();
    listeners_ = std::move(sockets);
    return true;
}

bool FTPEngine::startAccepting() {
    std::lock_guard lock(mutex_);
    if (listeners_.empty() || accepting_) return false;
    std::uint64_t drained;
    while (::read(wake_.get(), &drained, sizeof drained) > 0) {
    }
    accepting_ = true;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void FTPEngine::stop() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        if (accepting_) {
            std::uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(wake_.get(), &one, sizeof one);
        }
        thread = std::move(acceptThread_);
    }
    if (thread.joinable()) thread.join();
    std::lock_guard lock(mutex_);
    accepting_ = false;
    listeners_.clear();
    port_ = 0;
}

bool FTPEngine::isListening() const {
    std::lock_guard lock(mutex_);
    return !listeners_.empty();
}

bool FTPEngine::isAccepting() const {
    return accepting_;
}

std::uint16_t FTPEngine::port() const {
    std::lock_guard lock(mutex_);
    return port_;
}

void FTPEngine::acceptLoop() {
    std::vector<int> fds;
    {
        std::lock_guard lock(mutex_);
        for (const auto& listener : listeners_)
            fds.push_back(listener.get());
    }
    std::vector<pollfd> polls;
    polls.push_back({wake_.get(), POLLIN, 0});
    for (int fd : fds)
        polls.push_back({fd, POLLIN, 0});
    for (;;) {
        int ready = ::poll(polls.data(), polls.size(), -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (polls[0].revents) return;
        for (std::size_t i = 1; i < polls.size(); ++i)
            if (polls[i].revents & POLLIN) acceptOne(polls[i].fd);
    }
}

void FTPEngine::acceptOne(int listenFd) {
    for (;;) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        FTPFileDescriptor control(
            ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!control) return; // EAGAIN, or a client that went before we took it
        auto peer = FTPEndpoint::fromSockaddr(reinterpret_cast<sockaddr*>(&from), length);
        auto local = FTPEndpoint::localOf(control.get());
        if (!peer || !local) continue;
        int one = 1;
        ::setsockopt(control.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::shared_ptr<FTPSession> session;
        {
            std::lock_guard lock(mutex_);
            if (!mayAccept(peer->addressKey())) {
                static const char busy[] = "421 Too many connections; try again later.\r\n";
                ::send(control.get(), busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                continue;
            }
            session = std::make_shared<FTPSession>(*this, std::move(control), *peer, *local, ++serials_);
            sessions_[session.get()] = session;
            // Started under the lock, so the thread is on record before its session can end.
            sessionThreads_[session.get()] = std::thread([this, session] {
                session->run();
                sessionEnded(session.get());
            });
        }
        joinEndedSessionThreads();
    }
}

void FTPEngine::joinEndedSessionThreads() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(endedSessionThreads_);
    }
    for (auto& thread : ended)
        if (thread.get_id() != std::this_thread::get_id()) thread.join();
}

bool FTPEngine::mayAccept(const std::string& addressKey) {
    int limit = std::min(maxClientsPerAddressBeforeLogin_, std::max(1, maxClients_ / 2));
    int waiting = 0, live = 0;
    std::map<std::string, int> waitingByAddress;
    for (const auto& [key, session] : sessions_) {
        if (session->isClosing()) continue; // on its way out: holds no place
        ++live;
        if (session->loggedInUser()) continue;
        if (session->peerKey() == addressKey) ++waiting;
        ++waitingByAddress[session->peerKey()];
    }
    if (waiting >= limit) return false;
    if (live < maxClients_) return true;
    // Full: a client that has not logged in gives way, the one waiting longest first, so idle
    // connections of strangers never keep the owner out. Addresses that hold several places give
    // way before one that holds a single one, so however often many addresses reconnect, the
    // owner's one login in progress is not what makes room for them.
    FTPSession* oldestWaiting = nullptr;
    bool oldestShares = false;
    for (const auto& [key, session] : sessions_) {
        if (session->isClosing() || session->loggedInUser()) continue;
        bool shares = waitingByAddress[session->peerKey()] > 1;
        if (!oldestWaiting || (shares && !oldestShares) ||
            (shares == oldestShares && session->serial() < oldestWaiting->serial())) {
            oldestWaiting = session.get();
            oldestShares = shares;
        }
    }
    if (!oldestWaiting) return false;
    oldestWaiting->close();
    return true;
}

void FTPEngine::sessionEnded(FTPSession* session) {
    std::shared_ptr<FTPSession> keep; // released outside the lock
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(session);
    if (it != sessions_.end()) {
        keep = std::move(it->second);
        sessions_.erase(it);
    }
    // The thread cannot join itself: whoever starts or ends sessions next joins it.
    if (auto thread = sessionThreads_.find(session); thread != sessionThreads_.end()) {
        endedSessionThreads_.push_back(std::move(thread->second));
        sessionThreads_.erase(thread);
    }
    sessionsChanged_.notify_all();
}

void FTPEngine::disconnectAll() {
    {
        std::unique_lock lock(mutex_);
        for (auto& [key, session] : sessions_)
            session->close();
        sessionsChanged_.wait(lock, [&] { return sessions_.empty(); });
    }
    joinEndedSessionThreads();
}

std::size_t FTPEngine::clientCount() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}
