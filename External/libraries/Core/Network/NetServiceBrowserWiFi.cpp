#include "External/libraries/Core/Network/NetServiceBrowserWiFi.h"

#include "Platform/Foundation/NetService.h"

#include <cctype>
#include <string_view>

namespace {

// "_name._tcp" or "_name._udp", with or without the final dot, in ASCII; names are at most 15
// characters of letters, digits and hyphens.
bool wellFormedType(std::string_view type) {
    if (!type.empty() && type.back() == '.') type.remove_suffix(1);
    const auto dot = type.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view name = type.substr(0, dot), transport = type.substr(dot + 1);
    if (transport != "_tcp" && transport != "_udp") return false;
    if (name.size() < 2 || name.size() > 16 || name[0] != '_') return false;
    for (char c : name.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

} // namespace

// Hands the platform browser's reports to the Wi-Fi browser in its own delegate's shape.
class NetServiceBrowserWiFi::Relay : public fnd::NetServiceBrowserDelegate {
public:
    explicit Relay(std::weak_ptr<NetServiceBrowserWiFi> owner) : owner_(std::move(owner)) {}

    void netServiceBrowserDidFindService(fnd::NetServiceBrowser&, std::shared_ptr<fnd::NetService> service,
                                         bool moreComing) override {
        auto owner = owner_.lock();
        if (!owner) return;
        if (auto delegate = owner->delegate_.lock())
            delegate->netServiceBrowserDidFindService(*owner, std::move(service), moreComing);
    }
    void netServiceBrowserDidRemoveService(fnd::NetServiceBrowser&, std::shared_ptr<fnd::NetService> service,
                                           bool moreComing) override {
        auto owner = owner_.lock();
        if (!owner) return;
        if (auto delegate = owner->delegate_.lock())
            delegate->netServiceBrowserDidRemoveService(*owner, std::move(service), moreComing);
    }

private:
    std::weak_ptr<NetServiceBrowserWiFi> owner_;
};

std::shared_ptr<NetServiceBrowserWiFi> NetServiceBrowserWiFi::make() {
    return std::shared_ptr<NetServiceBrowserWiFi>(new NetServiceBrowserWiFi());
}

NetServiceBrowserWiFi::~NetServiceBrowserWiFi() {
    if (browser_) browser_->setDelegate({});
}

void NetServiceBrowserWiFi::searchForServicesOfType(std::string type, std::string domain) {
    srvType_ = std::move(type);
    srvDomain_ = std::move(domain);
    start();
}

void NetServiceBrowserWiFi::start() {
    if (browser_) return;
    error_.reset();
    finished_ = false;
    startSearch();
}

void NetServiceBrowserWiFi::startSearch() {
    if (!wellFormedType(srvType_)) return stopWithDNSServiceError(kDNSServiceErr_BadParam);
    relay_ = std::make_shared<Relay>(weak_from_this());
    browser_ = fnd::NetServiceBrowser::make();
    browser_->setDelegate(relay_);
    browser_->searchForServicesOfType(srvType_, srvDomain_);
    if (auto delegate = delegate_.lock()) delegate->netServiceBrowserWillSearch(*this);
}

void NetServiceBrowserWiFi::stop() {
    if (browser_) {
        // The platform browser's own stop report would arrive a second time through the relay.
        browser_->setDelegate({});
        browser_->stop();
        browser_.reset();
    }
    relay_.reset();
    if (auto delegate = delegate_.lock()) delegate->netServiceBrowserDidStopSearch(*this);
    finished_ = true;
}

void NetServiceBrowserWiFi::stopWithError(std::optional<NetServiceBrowserWiFiError> error) {
    error_ = std::move(error);
    stop();
}

void NetServiceBrowserWiFi::stopWithDNSServiceError(int code) {
    if (code == 0) return stopWithError(std::nullopt);
    stopWithError(NetServiceBrowserWiFiError{kNetServiceBrowserWiFiErrorDomain, code});
}
