#pragma once
// A device registered to the user at the sync service.

#include "Platform/Foundation/Value.h"

#include <string>

class TBSyncUserDevice {
public:
    TBSyncUserDevice() = default;
    TBSyncUserDevice(std::string name, std::string udid) : name_(std::move(name)), udid_(std::move(udid)) {}
    // {"name", "udid"}.
    static TBSyncUserDevice fromObject(const fnd::Value& object);

    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    const std::string& udid() const { return udid_; }
    void setUdid(std::string v) { udid_ = std::move(v); }

private:
    std::string name_;
    std::string udid_;
};
