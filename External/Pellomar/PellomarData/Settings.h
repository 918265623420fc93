#pragma once
// The streaming client's own settings. So far the general section's last known server, which the
// connection engine tries first; the rest comes with the streaming screens.
//
// Main thread only.

#include "External/Pellomar/PellomarData/ServerHost.h"

#include <optional>

class SettingsGeneral {
public:
    const std::optional<ServerHost>& lastKnownHost() const { return lastKnownHost_; }
    void setLastKnownHost(ServerHost host) { lastKnownHost_ = std::move(host); }

private:
    std::optional<ServerHost> lastKnownHost_;
};

class Settings {
public:
    static Settings& sharedInstance();
    static void resetForTesting();

    SettingsGeneral& general() { return general_; }

private:
    SettingsGeneral general_;
};
