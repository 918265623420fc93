#pragma once
// Finds the services of one type in the machine-wide registry that NetService publishes into.
// A helper thread watches the registry folder (inotify, with a slow rescan so that a publisher
// that died is noticed too) and hands each change to the run loop that started the search, where
// the delegate hears about services that appeared and went away.

#include <map>
#include <memory>
#include <string>

namespace fnd {

class NetService;
class NetServiceBrowser;
class RunLoop;

class NetServiceBrowserDelegate {
public:
    virtual ~NetServiceBrowserDelegate() = default;
    virtual void netServiceBrowserDidFindService(NetServiceBrowser&, std::shared_ptr<NetService>,
                                                 bool /*moreComing*/) {}
    virtual void netServiceBrowserDidRemoveService(NetServiceBrowser&, std::shared_ptr<NetService>,
                                                   bool /*moreComing*/) {}
    virtual void netServiceBrowserDidStopSearch(NetServiceBrowser&) {}
};

class NetServiceBrowser : public std::enable_shared_from_this<NetServiceBrowser> {
public:
    static std::shared_ptr<NetServiceBrowser> make();
    ~NetServiceBrowser();

    void setDelegate(std::weak_ptr<NetServiceBrowserDelegate> delegate) { delegate_ = std::move(delegate); }

    // Starts (or restarts) a search; an empty domain means "local.".
    void searchForServicesOfType(std::string type, std::string domain);
    // Ends the search; the delegate hears netServiceBrowserDidStopSearch.
    void stop();
    bool isSearching() const { return watcher_ != nullptr; }

    struct Watcher;
    NetServiceBrowser();

private:
    void apply(const std::map<std::string, std::string>& snapshot);

    std::weak_ptr<NetServiceBrowserDelegate> delegate_;
    std::string type_;
    std::string domain_;
    std::shared_ptr<Watcher> watcher_;
    // registry file name → its contents and the service handed out for it
    std::map<std::string, std::pair<std::string, std::shared_ptr<NetService>>> found_;
};

} // namespace fnd
