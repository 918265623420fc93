#pragma once
// The streaming servers the user entered by hand, in the user's order.
//
// Keyed archive: "servers" (array of the server address records). The records are kept as the
// objects the archive held; decoding keeps those of the classes the reader allowed. save() stores
// the archive under "settingsServers" in the user defaults; the vault's per-account kind
// (QNSettingsServers) saves the vault's settings root instead.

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

    virtual void save();

    const std::vector<std::shared_ptr<fnd::Object>>& servers() const { return servers_; }
    void setServers(std::vector<std::shared_ptr<fnd::Object>> servers) { servers_ = std::move(servers); }
    void addServer(std::shared_ptr<fnd::Object> server) { servers_.push_back(std::move(server)); }

private:
    std::vector<std::shared_ptr<fnd::Object>> servers_;
};
