#pragma once
// The streaming client's own settings. So far the general section's last known server, which the
// connection engine tries first, and the security section's current account; the rest comes with
// the streaming screens.
//
// Main thread only, but for security(), which is thread-safe.

#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"

#include <memory>

class SettingsGeneral {
public:
    // The server last connected to; the engine compares it with discovered ones by identity.
    const std::shared_ptr<ServerHost>& lastKnownHost() const { return lastKnownHost_; }
    void setLastKnownHost(std::shared_ptr<ServerHost> host) { lastKnownHost_ = std::move(host); }

private:
    std::shared_ptr<ServerHost> lastKnownHost_;
};

class Settings {
public:
    static Settings& sharedInstance();
    static void resetForTesting();

    SettingsGeneral& general() { return general_; }
    SettingsSecurity& security() { return security_; }

private:
    SettingsGeneral general_;
    SettingsSecurity security_;
};
