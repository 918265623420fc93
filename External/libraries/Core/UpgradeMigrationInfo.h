#pragma once
// One registered migration: the version it migrates from (none: a first installation), whether it
// runs in the background, and the migration object itself.

#include "External/libraries/Core/UpgradeMigrationProtocol.h"
#include "Platform/Foundation/Object.h"

#include <memory>
#include <optional>
#include <string>

class UpgradeMigrationInfo : public fnd::Object {
public:
    bool inBackground() const { return inBackground_; }
    void setInBackground(bool inBackground) { inBackground_ = inBackground; }
    const std::optional<std::string>& fromVersion() const { return fromVersion_; }
    void setFromVersion(std::optional<std::string> version) { fromVersion_ = std::move(version); }
    const std::shared_ptr<UpgradeMigrationProtocol>& migration() const { return migration_; }
    void setMigration(std::shared_ptr<UpgradeMigrationProtocol> migration) {
        migration_ = std::move(migration);
    }

private:
    bool inBackground_ = false;
    std::optional<std::string> fromVersion_;
    std::shared_ptr<UpgradeMigrationProtocol> migration_;
};
