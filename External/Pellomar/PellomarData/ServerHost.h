#pragma once
// The address of one streaming server: its IPv4 address, display name and HTTP port, and, when
// known, its name at the public lookup service. Records live in shared_ptrs: the connection
// engine tells the last known server from a discovered one by identity, not by address.
//
// Keyed archive: "host", "name", "port" are written; "lookupName" is read when present.
// publicIP is not archived. Not thread-safe: set up before it is shared, then read.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Text.h"

#include <cstdint>
#include <optional>
#include <string>

class ServerHost : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr std::int32_t kDefaultPort = 8683;

    ServerHost() = default;
    ServerHost(std::string host, std::string name, std::int32_t port = kDefaultPort)
        : host_(std::move(host)), name_(std::move(name)), port_(port) {}
    explicit ServerHost(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    const std::string& host() const { return host_; }
    void setHost(std::string host) { host_ = std::move(host); }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::int32_t port() const { return port_; }
    void setPort(std::int32_t port) { port_ = port; }
    const std::optional<std::string>& lookupName() const { return lookupName_; }
    void setLookupName(std::optional<std::string> name) { lookupName_ = std::move(name); }
    // The address came from the public lookup (such a server is never kept as the last known).
    bool publicIP() const { return publicIP_; }
    void setPublicIP(bool value) { publicIP_ = value; }

    // Same address and port (names aside).
    bool isEqualToHost(const ServerHost& other) const { return host_ == other.host_ && port_ == other.port_; }
    // By name, ignoring case.
    fnd::text::Ordering sortByName(const ServerHost& other) const {
        return fnd::text::caseInsensitiveCompare(name_, other.name_);
    }
    // "<host> <name> <port>".
    std::string description() const;

private:
    std::string host_;
    std::string name_;
    std::int32_t port_ = kDefaultPort;
    std::optional<std::string> lookupName_;
    bool publicIP_ = false;
};
