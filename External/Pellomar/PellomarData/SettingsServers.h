#pragma once
// The streaming servers the user entered by hand, in the user's order.
//
// Keyed archive: "servers" (array of ServerHost); entries of other classes are left out on
// decoding. save() stores
// the archive under "settingsServers" in the user defaults; the vault's per-account kind
// (QNSettingsServers) saves the vault's settings root instead.

#include "External/Pellomar/PellomarData/ServerHost.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <memory>
#include <vector>

class SettingsServers : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kDefaultsKey = "settingsServers";

    SettingsServers() = default;
    explicit SettingsServers(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The stored object when readable, else an empty list.
    static std::shared_ptr<SettingsServers> settingsFromDefaults();
    virtual void save();

    const std::vector<std::shared_ptr<ServerHost>>& servers() const { return servers_; }
    void setServers(std::vector<std::shared_ptr<ServerHost>> servers) { servers_ = std::move(servers); }
    void addServer(std::shared_ptr<ServerHost> server) { servers_.push_back(std::move(server)); }

private:
    std::vector<std::shared_ptr<ServerHost>> servers_;
};
