#pragma once
// Finds streaming servers on the local network, one engine per process, by two means at once:
// browsing the service registry for "_pellomar._tcp." in "local.", and a listener for the
// announcement datagram a server sends to 127.0.0.1 on the Info.plist port "TBUDPPort". Each
// server found becomes a ServerHost in availableServers(), at most one per address text, and is
// announced on the main thread with kDiscoveryEngineNotificationFoundNewHost (object: the new
// ServerHost, which the list holds). A service that goes away while browsing is forgotten by its
// address, with kDiscoveryEngineNotificationRemovedHost (object: the engine).
//
// Announcements from elsewhere are checked before they count: a datagram that is longer than
// 511 bytes or names no port from 1 to 65535 is passed over and the listener waits on; a service
// without an IPv4 address is passed over (the client speaks to servers by dotted address).
//
// Threads: search(), stop(), foundHost() and removeHost() run on the main thread, and so does
// every browser callback; availableServers() may be read from any thread. The listener waits on
// its own thread for one usable datagram, without a time limit; it ends with that datagram, at
// the process's end (fnd::Thread::endAll) and in resetForTesting().

#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/NetServiceBrowser.h"
#include "Platform/Foundation/Value.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ServerHost;

inline constexpr const char* kDiscoveryEngineNotificationFoundNewHost = "kDiscoveryEngineNotificationFoundNewHost";
inline constexpr const char* kDiscoveryEngineNotificationRemovedHost = "kDiscoveryEngineNotificationRemovedHost";

class DiscoveryEngine : public fnd::NetServiceBrowserDelegate,
                        public fnd::NetServiceDelegate,
                        public std::enable_shared_from_this<DiscoveryEngine> {
public:
    static constexpr const char* kServiceType = "_pellomar._tcp.";
    static constexpr const char* kServiceDomain = "local.";
    static constexpr int kMaximumDatagram = 511;
    static constexpr double kResolveDelay = 0.1;
    static constexpr double kResolveTimeout = 1.0;
    static constexpr double kSearchAgainDelay = 1.0;

    static DiscoveryEngine& sharedInstance();

    // Main thread. Starts a search unless one runs: empties the list, starts a datagram listener
    // and browses the registry.
    void search();
    // Main thread. Ends browsing; a waiting listener keeps waiting for its datagram.
    void stop();

    bool searching() const { return searching_; }
    void setSearching(bool value) { searching_ = value; }
    // Keep browsing after the first find (the streaming settings screen, while it is open).
    bool searchContinually() const { return searchContinually_; }
    void setSearchContinually(bool value) { searchContinually_ = value; }
    // A copy, in the order found; any thread.
    std::vector<std::shared_ptr<ServerHost>> availableServers() const;
    // The same, in the order the settings list them: by name.
    std::vector<std::shared_ptr<ServerHost>> availableServersByName() const;
    void setAvailableServers(std::vector<std::shared_ptr<ServerHost>> servers);

    // Main thread. A server found: "ip" with "data" (a datagram's text) or with "name" and "port"
    // (a resolved service). The first record per address text is kept.
    void foundHost(const fnd::Dictionary& info);
    // Main thread. Forgets the first server at this address.
    void removeHost(const std::string& address);

    // Starts a listener for one datagram on its own thread (the port from Info.plist).
    void UDPListenBackground();
    // Listeners started and not ended yet; whether one has its port and waits for a datagram.
    int listenerCount() const;
    bool listening() const;

    // Stops browsing, ends every listener and waits for it, forgets the servers and both flags.
    static void resetForTesting();

    // fnd::NetServiceBrowserDelegate
    void netServiceBrowserDidFindService(fnd::NetServiceBrowser&, std::shared_ptr<fnd::NetService> service,
                                         bool moreComing) override;
    void netServiceBrowserDidRemoveService(fnd::NetServiceBrowser&, std::shared_ptr<fnd::NetService> service,
                                           bool moreComing) override;
    // fnd::NetServiceDelegate
    void netServiceDidResolveAddress(fnd::NetService& service) override;
    void netServiceDidNotResolve(fnd::NetService& service, fnd::NetServiceError error) override;

    struct Listener;
    DiscoveryEngine() = default;

private:
    void resolveLater(const std::shared_ptr<fnd::NetService>& service);
    void searchLater();
    static int udpPort();

    std::atomic<bool> searching_{false};
    std::atomic<bool> searchContinually_{false};
    mutable std::mutex serversLock_;
    std::vector<std::shared_ptr<ServerHost>> availableServers_;
    std::shared_ptr<fnd::NetServiceBrowser> browser_;
    std::vector<std::shared_ptr<fnd::NetService>> addedHosts_;
    // Registry name → the address it resolved to: a service that went away can no longer be
    // resolved, so its removal is matched by what it was.
    std::map<std::string, std::string> resolvedAddresses_;
    mutable std::mutex listenersLock_;
    std::vector<std::shared_ptr<Listener>> listeners_;
};
