#pragma once
// Browses for the services of one type in one domain and tells a delegate about each service that
// appears or goes away, on the run loop of the thread that started the search.
//
// Services are found in the machine's service registry (fnd::NetService): everything published
// there lives on this machine, so the Wi-Fi interface the browse is tied to adds no filter. A type
// that is not ASCII, or not of the "_name._tcp" / "_name._udp" shape service types take, ends the
// search at once with the bad-parameter code, as the service daemon answers such a browse.

#include "Platform/Foundation/NetServiceBrowser.h"

#include <memory>
#include <optional>
#include <string>

namespace fnd {
class NetService;
}

class NetServiceBrowserWiFi;

inline constexpr const char* kNetServiceBrowserWiFiErrorDomain = "kNetServiceBrowserWiFiErrorDomain";

// The service daemon's error numbers this browser can end with.
enum : int {
    kDNSServiceErr_Unknown = -65537,
    kDNSServiceErr_BadParam = -65540,
};

struct NetServiceBrowserWiFiError {
    std::string domain = kNetServiceBrowserWiFiErrorDomain;
    int code = 0;
};

class NetServiceBrowserWiFiDelegate {
public:
    virtual ~NetServiceBrowserWiFiDelegate() = default;
    virtual void netServiceBrowserWillSearch(NetServiceBrowserWiFi&) {}
    virtual void netServiceBrowserDidFindService(NetServiceBrowserWiFi&, std::shared_ptr<fnd::NetService>,
                                                 bool /*moreComing*/) {}
    virtual void netServiceBrowserDidRemoveService(NetServiceBrowserWiFi&, std::shared_ptr<fnd::NetService>,
                                                   bool /*moreComing*/) {}
    virtual void netServiceBrowserDidStopSearch(NetServiceBrowserWiFi&) {}
};

class NetServiceBrowserWiFi : public std::enable_shared_from_this<NetServiceBrowserWiFi> {
public:
    static std::shared_ptr<NetServiceBrowserWiFi> make();
    ~NetServiceBrowserWiFi();

    // Keeps the type and domain (empty for the default domains) and starts.
    void searchForServicesOfType(std::string type, std::string domain);
    // Starts a search for the kept type and domain; nothing while one runs.
    void start();
    // Ends the search: the delegate hears netServiceBrowserDidStopSearch and `finished` is set.
    void stop();

    const std::string& srvType() const { return srvType_; }
    void setSrvType(std::string type) { srvType_ = std::move(type); }
    const std::string& srvDomain() const { return srvDomain_; }
    void setSrvDomain(std::string domain) { srvDomain_ = std::move(domain); }
    void setDelegate(std::weak_ptr<NetServiceBrowserWiFiDelegate> delegate) { delegate_ = std::move(delegate); }
    bool finished() const { return finished_; }
    const std::optional<NetServiceBrowserWiFiError>& error() const { return error_; }
    bool isSearching() const { return browser_ != nullptr; }

private:
    class Relay;
    NetServiceBrowserWiFi() = default;

    void startSearch();
    void stopWithError(std::optional<NetServiceBrowserWiFiError> error);
    void stopWithDNSServiceError(int code);

    std::string srvType_;
    std::string srvDomain_;
    std::weak_ptr<NetServiceBrowserWiFiDelegate> delegate_;
    bool finished_ = false;
    std::optional<NetServiceBrowserWiFiError> error_;
    std::shared_ptr<fnd::NetServiceBrowser> browser_; // while searching
    std::shared_ptr<Relay> relay_;                    // the platform browser's delegate
};
