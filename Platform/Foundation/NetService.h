#pragma once
// Service discovery on this machine. A published service is one small property-list file in a
// registry folder that every process of this user shares; nothing is sent on the network, so a
// service is only ever seen by programs on the same machine and always resolves to 127.0.0.1.
//
// The registry folder is $TAMBLOR_SERVICE_REGISTRY when set (tests point it at a temporary
// folder), else $XDG_RUNTIME_DIR/tamblor-services, else /tmp/tamblor-services-<uid>. The
// publisher keeps an exclusive lock on its file for as long as the service is up; a file whose
// lock nobody holds belongs to a process that died without stopping and is ignored (and cleared
// by the next publisher of that name).
//
// A name already taken by a live service of the same type and domain is renamed the way the
// platform does it by default: "Name (2)", "Name (3)", ...; name() then reads the name in use.
// Callbacks arrive on the run loop of the thread that called publish() or resolve().

#include "Platform/Foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace fnd {

class NetService;
class Timer;

// Error codes as the platform numbers them.
enum class NetServiceError : int {
    Unknown = -72000,
    Collision = -72001,
    NotFound = -72002,
    ActivityInProgress = -72003,
    BadArgument = -72004,
    Cancelled = -72005,
    Invalid = -72006,
    Timeout = -72007,
};

class NetServiceDelegate {
public:
    virtual ~NetServiceDelegate() = default;
    virtual void netServiceDidPublish(NetService&) {}
    virtual void netServiceDidNotPublish(NetService&, NetServiceError) {}
    virtual void netServiceDidResolveAddress(NetService&) {}
    virtual void netServiceDidNotResolve(NetService&, NetServiceError) {}
    virtual void netServiceDidStop(NetService&) {}
};

class NetService : public std::enable_shared_from_this<NetService> {
public:
    // A service to publish (or to resolve by name).
    static std::shared_ptr<NetService> make(std::string domain, std::string type, std::string name, int port);
    // A service known by name only, to resolve.
    static std::shared_ptr<NetService> make(std::string domain, std::string type, std::string name);
    ~NetService();

    const std::string& domain() const { return domain_; }
    const std::string& type() const { return type_; }
    const std::string& name() const { return name_; }
    int port() const { return port_; }               // -1 until resolved when not given
    const std::string& hostName() const { return hostName_; } // empty until resolved
    // Each a struct sockaddr_in (or sockaddr_in6) in its bytes, as the platform hands them out.
    const std::vector<Data>& addresses() const { return addresses_; }
    const Data& TXTRecordData() const { return txt_; }
    // Replaces the TXT record; a published service's record is rewritten in place.
    bool setTXTRecordData(Data txt);
    // The addresses a resolve of this service answers, in this order, as numeric texts ("127.0.0.1",
    // "::1"); set before publish(). Empty (the default): 127.0.0.1 alone. Texts that are not
    // numeric addresses are left out when resolving.
    void setPublishedAddresses(std::vector<std::string> addresses) { publishedAddresses_ = std::move(addresses); }

    void setDelegate(std::weak_ptr<NetServiceDelegate> delegate) { delegate_ = std::move(delegate); }

    void publish();
    // Withdraws a published service or cancels a resolve; the delegate hears netServiceDidStop.
    void stop();
    void resolveWithTimeout(double seconds);

    // The registry folder in use (see the top of this file).
    static std::string registryPath();

    // internal: a service seen by a browser.
    static std::shared_ptr<NetService> fromRecord(const Value& record);

    NetService(std::string domain, std::string type, std::string name, int port);

private:
    void finishResolve(bool found);
    bool tryResolve();
    bool writeRecord(const std::string& path, int* lockFd);
    template <class F> void tell(F&& f);

    std::string domain_;
    std::string type_;
    std::string name_;
    int port_ = -1;
    std::string hostName_;
    std::vector<Data> addresses_;
    Data txt_;
    std::vector<std::string> publishedAddresses_;
    std::weak_ptr<NetServiceDelegate> delegate_;
    class RunLoop* loop_ = nullptr;
    std::string filePath_; // while published
    int lockFd_ = -1;      // held while published
    std::shared_ptr<Timer> resolveTimer_;
    double resolveDeadline_ = 0;
};

} // namespace fnd
