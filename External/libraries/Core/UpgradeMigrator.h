#pragma once
// Runs one-off migrations on the first launch after an update from a given version. Migrations are
// registered by class name (fnd::ClassRegistry: the class registers a factory and adopts
// UpgradeMigrationProtocol) with the version they migrate from; runMigrations compares the version
// the application last ran as with each, runs the matching ones (the foreground ones on the
// calling thread, the background ones one after the other on the global background queue) and
// records the current version first, so each runs at most once per update. Versions are compared
// only for equality; a migration registered without a from-version runs on a first installation.
//
// The version last run is the user default "UpgradeMigratorLastKnownBundleVersion", else the
// messaging client's "RelaymarkLastKnownBundleVersion". It is read when the migrator is made:
// the messaging client records the current version in its key during launch, before the
// migrations run, and a reading taken then would hide the update.

#include "External/libraries/Core/UpgradeMigrationInfo.h"
#include "Platform/Foundation/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UpgradeMigrator : public fnd::Object {
public:
    static constexpr const char* kLastKnownVersionKey = "UpgradeMigratorLastKnownBundleVersion";
    static constexpr const char* kMessagingLastKnownVersionKey = "RelaymarkLastKnownBundleVersion";

    UpgradeMigrator();

    // Looks the class up and makes one instance at once. A name that names no class, or a class
    // that does not adopt UpgradeMigrationProtocol, is a programming error.
    void registerMigrationFrom(std::optional<std::string> fromVersion, const std::string& className,
                               bool inBackground);
    void runMigrations();
    // Records the current version ("CFBundleVersion") in the user defaults.
    void checkVersion();

    const std::optional<std::string>& lastKnownVersion() const { return lastKnownVersion_; }
    void setLastKnownVersion(std::optional<std::string> version) { lastKnownVersion_ = std::move(version); }
    const std::vector<std::shared_ptr<UpgradeMigrationInfo>>& registeredMigrators() const {
        return registeredMigrators_;
    }

private:
    std::optional<std::string> lastKnownVersion_;
    std::vector<std::shared_ptr<UpgradeMigrationInfo>> registeredMigrators_;
};
