#pragma once
// The streaming client's settings root, one per process: six parts, each a keyed archive under its
// own user-defaults key ("settingsGeneral", "settingsAccount", "settingsConversion",
// "settingsStreaming", "settingsSubtitles", "settingsServers"). The vault keeps the conversion,
// streaming, subtitles and servers parts per vault account instead (QNSettings… kinds); these here
// are the connection memory, the streaming accounts and the first values of a server interface.
//
// Threads: made once, on first use from any thread. The engine saves from its announce thread
// while the main thread may save too; saves take turns. The parts guard their own fields where
// more than one thread reaches them (general and security).

#include "External/Pellomar/PellomarData/SettingsConversion.h"
#include "External/Pellomar/PellomarData/SettingsGeneral.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/SettingsServers.h"
#include "External/Pellomar/PellomarData/SettingsStreaming.h"
#include "External/Pellomar/PellomarData/SettingsSubtitles.h"

#include <memory>
#include <mutex>

class Settings {
public:
    // Loads the parts in the order general, security, conversion, streaming, subtitles, servers.
    static Settings& sharedInstance();
    // Loads every part again from the user defaults (of the test's sandbox).
    static void resetForTesting();

    // Saves every part, in the order they load; one save at a time.
    void save();
    // Saves the security part alone (the account list), taking the same turn.
    void saveSecurity();

    SettingsGeneral& general() { return *general_; }
    SettingsSecurity& security() { return *security_; }
    SettingsConversion& conversion() { return *conversion_; }
    SettingsStreaming& streaming() { return *streaming_; }
    SettingsSubtitles& subtitles() { return *subtitles_; }
    SettingsServers& servers() { return *servers_; }
    // The parts as objects, for callers that keep them (a server interface's first values).
    std::shared_ptr<SettingsConversion> conversionPart() const { return conversion_; }
    std::shared_ptr<SettingsStreaming> streamingPart() const { return streaming_; }

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    Settings();
    void load();

    std::mutex saveLock_;
    std::shared_ptr<SettingsGeneral> general_;
    std::shared_ptr<SettingsSecurity> security_;
    std::shared_ptr<SettingsConversion> conversion_;
    std::shared_ptr<SettingsStreaming> streaming_;
    std::shared_ptr<SettingsSubtitles> subtitles_;
    std::shared_ptr<SettingsServers> servers_;
};
