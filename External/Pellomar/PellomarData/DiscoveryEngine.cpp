#include "External/Pellomar/PellomarData/DiscoveryEngine.h"

#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/XMLParse.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The server's port from an announcement's text; none when it names no usable port.
std::optional<int> datagramPort(const std::string& text) {
    XMLParse parse(text, true);
    const auto& elements = parse.contentElements();
    auto found = elements.find("HttpPort");
    if (found == elements.end()) return std::nullopt;
    const std::string digits = fnd::text::trimWhitespaceAndNewlines(found->second);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int port = fnd::text::intValue(digits);
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

} // namespace

// One datagram listener: its thread waits on the socket and on `wakeFd`, which ends the wait.
struct DiscoveryEngine::Listener {
    int wakeFd = -1;
    std::atomic<bool> bound{false};
    std::atomic<bool> ended{false};

    Listener() : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Listener() {
        if (wakeFd >= 0) ::close(wakeFd);
    }
    void wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    }
};

DiscoveryEngine& DiscoveryEngine::sharedInstance() {
    // Shared, so browsers and services can hold it weakly as their delegate; never destroyed.
    static auto* engine = new std::shared_ptr<DiscoveryEngine>(std::make_shared<DiscoveryEngine>());
    return **engine;
}

std::vector<std::shared_ptr<ServerHost>> DiscoveryEngine::availableServers() const {
    std::lock_guard guard(serversLock_);
    return availableServers_;
}

std::vector<std::shared_ptr<ServerHost>> DiscoveryEngine::availableServersByName() const {
    auto servers = availableServers();
    std::stable_sort(servers.begin(), servers.end(), [](const auto& a, const auto& b) {
        return a->sortByName(*b) == fnd::text::Ordering::Ascending;
    });
    return servers;
}

void DiscoveryEngine::setAvailableServers(std::vector<std::shared_ptr<ServerHost>> servers) {
    std::lock_guard guard(serversLock_);
    availableServers_ = std::move(servers);
}

void DiscoveryEngine::search() {
    if (searching_.exchange(true)) return;
    setAvailableServers({});
    UDPListenBackground();
    if (!browser_) {
        browser_ = fnd::NetServiceBrowser::make();
        browser_->setDelegate(weak_from_this());
    }
    browser_->searchForServicesOfType(kServiceType, kServiceDomain);
}

void DiscoveryEngine::stop() {
    searching_ = false;
    if (browser_) {
        browser_->stop();
        browser_.reset();
    }
}

void DiscoveryEngine::foundHost(const fnd::Dictionary& info) {
    if (!searchContinually_) stop();
    auto value = [&](const char* key) {
        auto found = info.find(key);
        return found == info.end() ? fnd::Value() : found->second;
    };
    auto host = std::make_shared<ServerHost>();
    host->setHost(value("ip").stringValue());
    if (info.count("data")) {
        XMLParse parse(value("data").stringValue(), true);
        const auto& elements = parse.contentElements();
        auto name = elements.find("ServerName");
        auto port = elements.find("HttpPort");
        host->setName(name == elements.end() ? std::string() : name->second);
        host->setPort(port == elements.end() ? 0 : fnd::text::intValue(port->second));
    } else {
        host->setName(value("name").stringValue());
        host->setPort(value("port").intValue());
    }
    {
        std::lock_guard guard(serversLock_);
        for (const auto& known : availableServers_)
            if (known->host() == host->host()) return; // one record per address, the first found
        availableServers_.push_back(host);
    }
    fnd::NotificationCenter::defaultCenter().post(kDiscoveryEngineNotificationFoundNewHost, host.get());
}

void DiscoveryEngine::removeHost(const std::string& address) {
    {
        std::lock_guard guard(serversLock_);
        auto found = std::find_if(availableServers_.begin(), availableServers_.end(),
                                  [&](const auto& host) { return host->host() == address; });
        if (found == availableServers_.end()) return;
        availableServers_.erase(found);
    }
    fnd::NotificationCenter::defaultCenter().post(kDiscoveryEngineNotificationRemovedHost, this);
}

int DiscoveryEngine::udpPort() {
    return fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("TBUDPPort").intValue();
}

int DiscoveryEngine::listenerCount() const {
    std::lock_guard guard(listenersLock_);
    return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                          [](const auto& listener) { return !listener->ended; }));
}

bool DiscoveryEngine::listening() const {
    std::lock_guard guard(listenersLock_);
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const auto& listener) { return listener->bound && !listener->ended; });
}

void DiscoveryEngine::UDPListenBackground() {
    const int port = udpPort();
    if (port < 1 || port > 65535) return;
    auto listener = std::make_shared<Listener>();
    if (listener->wakeFd < 0) return;
    {
        std::lock_guard guard(listenersLock_);
        std::erase_if(listeners_, [](const auto& l) { return l->ended.load(); });
        listeners_.push_back(listener);
    }
    std::weak_ptr<DiscoveryEngine> weak = weak_from_this();
    fnd::Thread::detach(
        [listener, port, weak] {
            struct Ending {
                Listener& l;
                ~Ending() { l.ended = true; }
            } ending{*listener};
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (fd < 0) return;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                // The port is still held by an earlier listener: that one will hear the server.
                ::close(fd);
                return;
            }
            listener->bound = true;
            fnd::Dictionary info;
            while (!fnd::Thread::isEnding()) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {listener->wakeFd, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    break;
                }
                if (fds[1].revents) break;
                if (!(fds[0].revents & POLLIN)) continue;
                char buffer[kMaximumDatagram + 1] = {};
                sockaddr_in sender{};
                socklen_t senderSize = sizeof sender;
                const ssize_t length = ::recvfrom(fd, buffer, kMaximumDatagram, MSG_TRUNC,
                                                  reinterpret_cast<sockaddr*>(&sender), &senderSize);
                if (length < 0) continue;
                // A datagram longer than an announcement, or one that names no port, comes from
                // something else: keep waiting for the server's.
                if (length > kMaximumDatagram) continue;
                const std::string text(buffer); // up to the first zero byte, as text is read
                if (!datagramPort(text)) continue;
                char ip[INET_ADDRSTRLEN] = "";
                ::inet_ntop(AF_INET, &sender.sin_addr, ip, sizeof ip);
                info = {{"ip", fnd::Value(std::string(ip))}, {"data", fnd::Value(text)}};
                break;
            }
            ::close(fd);
            if (info.empty()) return;
            fnd::performOnMainThreadAndWait([weak, &info] {
                if (auto self = weak.lock()) self->foundHost(info);
            });
        },
        [listener] { listener->wake(); });
}

void DiscoveryEngine::resolveLater(const std::shared_ptr<fnd::NetService>& service) {
    std::weak_ptr<DiscoveryEngine> weak = weak_from_this();
    std::weak_ptr<fnd::NetService> weakService = service;
    fnd::RunLoop::main().performAfterDelay(kResolveDelay, this, "resolve",
                                           fnd::Value(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(service.get()))),
                                           [weak, weakService] {
        auto self = weak.lock();
        auto service = weakService.lock();
        if (!self || !service) return;
        service->setDelegate(weak);
        service->resolveWithTimeout(kResolveTimeout);
    });
}

void DiscoveryEngine::searchLater() {
    std::weak_ptr<DiscoveryEngine> weak = weak_from_this();
    fnd::RunLoop::main().performAfterDelay(kSearchAgainDelay, this, "search", fnd::Value(), [weak] {
        if (auto self = weak.lock()) self->search();
    });
}

void DiscoveryEngine::netServiceBrowserDidFindService(fnd::NetServiceBrowser&,
                                                      std::shared_ptr<fnd::NetService> service, bool) {
    addedHosts_.push_back(service);
    resolveLater(service);
}

void DiscoveryEngine::netServiceBrowserDidRemoveService(fnd::NetServiceBrowser&,
                                                        std::shared_ptr<fnd::NetService> service, bool) {
    // A service that went away resolves no more; the address it had is the one to forget.
    auto known = resolvedAddresses_.find(service->name());
    if (known == resolvedAddresses_.end()) return;
    const std::string address = known->second;
    resolvedAddresses_.erase(known);
    std::weak_ptr<DiscoveryEngine> weak = weak_from_this();
    fnd::RunLoop::main().performAfterDelay(kResolveDelay, this, "removeHost", fnd::Value(address), [weak, address] {
        if (auto self = weak.lock()) self->removeHost(address);
    });
}

void DiscoveryEngine::netServiceDidResolveAddress(fnd::NetService& service) {
    auto added = std::find_if(addedHosts_.begin(), addedHosts_.end(), [&](const auto& s) { return s.get() == &service; });
    if (added == addedHosts_.end()) return;
    auto keep = *added; // the service stays alive through this call
    addedHosts_.erase(added);
    // The first IPv4 address: the client speaks to servers by dotted address only.
    std::string ip;
    for (const auto& address : service.addresses()) {
        if (address.size() < sizeof(sockaddr_in)) continue;
        sockaddr_in v4{};
        std::memcpy(&v4, address.data(), sizeof v4);
        if (v4.sin_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        ip = text;
        break;
    }
    if (ip.empty()) {
        searchLater();
        return;
    }
    resolvedAddresses_[service.name()] = ip;
    foundHost({{"ip", fnd::Value(ip)},
               {"name", fnd::Value(service.name())},
               {"port", fnd::Value(static_cast<std::int64_t>(service.port()))}});
}

void DiscoveryEngine::netServiceDidNotResolve(fnd::NetService& service, fnd::NetServiceError) {
    auto added = std::find_if(addedHosts_.begin(), addedHosts_.end(), [&](const auto& s) { return s.get() == &service; });
    if (added == addedHosts_.end()) return;
    auto keep = *added;
    addedHosts_.erase(added);
    if (searchContinually_ || !searching_) return;
    searchLater();
    if (browser_) {
        browser_->stop();
        browser_->searchForServicesOfType(kServiceType, kServiceDomain);
    }
}

void DiscoveryEngine::resetForTesting() {
    auto& engine = sharedInstance();
    engine.stop();
    fnd::RunLoop::main().cancelPreviousPerformRequests(&engine);
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard guard(engine.listenersLock_);
        listeners.swap(engine.listeners_);
    }
    for (const auto& listener : listeners) listener->wake();
    // A listener may be handing its datagram to the main thread: keep the main loop turning, for
    // as long as that takes.
    auto allEnded = [&] {
        return std::all_of(listeners.begin(), listeners.end(), [](const auto& l) { return l->ended.load(); });
    };
    if (fnd::RunLoop::isMainThread())
        fnd::RunLoop::main().runUntil(allEnded, std::numeric_limits<double>::infinity());
    else
        while (!allEnded()) std::this_thread::yield();
    engine.addedHosts_.clear();
    engine.resolvedAddresses_.clear();
    engine.setAvailableServers({});
    engine.searching_ = false;
    engine.searchContinually_ = false;
}
