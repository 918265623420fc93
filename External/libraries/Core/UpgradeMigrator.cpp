#include "External/libraries/Core/UpgradeMigrator.h"

#include "External/libraries/Core/MigrationFixBackupFlags.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {

bool matches(const UpgradeMigrationInfo& info, const std::optional<std::string>& lastKnown) {
    return info.fromVersion() == lastKnown;
}

} // namespace

UpgradeMigrator::UpgradeMigrator() {
    // Migrations are found by name only; touching the system's own one here keeps its registration
    // linked into every program that runs migrations.
    MigrationFixBackupFlags::staticClassInfo();
    auto& defaults = fnd::UserDefaults::standard();
    lastKnownVersion_ = defaults.stringForKey(kLastKnownVersionKey);
    if (!lastKnownVersion_) lastKnownVersion_ = defaults.stringForKey(kMessagingLastKnownVersionKey);
}

void UpgradeMigrator::registerMigrationFrom(std::optional<std::string> fromVersion,
                                            const std::string& className, bool inBackground) {
    const fnd::ClassInfo* cls = fnd::ClassRegistry::shared().classNamed(className);
    std::shared_ptr<fnd::Object> object = cls ? cls->create() : nullptr;
    auto migration = std::dynamic_pointer_cast<UpgradeMigrationProtocol>(object);
    FND_ASSERT(migration != nullptr, "Migrator must conform to UpgradeMigrationProtocol");
    if (!migration) return;
    auto info = std::make_shared<UpgradeMigrationInfo>();
    info->setInBackground(inBackground);
    info->setFromVersion(std::move(fromVersion));
    info->setMigration(std::move(migration));
    registeredMigrators_.push_back(std::move(info));
}

void UpgradeMigrator::checkVersion() {
    auto current = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    if (!current.isString()) return;
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(current, kLastKnownVersionKey);
    defaults.synchronize();
}

void UpgradeMigrator::runMigrations() {
    checkVersion();
    for (const auto& info : registeredMigrators_)
        if (!info->inBackground() && matches(*info, lastKnownVersion_)) info->migration()->runMigration();

    // The task keeps the records (and so the migrations) alive until it ends.
    std::vector<std::shared_ptr<UpgradeMigrationInfo>> background;
    for (const auto& info : registeredMigrators_)
        if (info->inBackground() && matches(*info, lastKnownVersion_)) background.push_back(info);
    if (background.empty()) return;
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([background] {
        for (const auto& info : background)
            info->migration()->runMigration();
    });
}
