#pragma once
// Repairs the do-not-back-up flag of the vault's root folders: an account's root folder carries
// the attribute "com.apple.MobileBackup" holding the byte 1; a folder whose attribute holds
// anything else loses it (and is then backed up, as a folder without it is). Files, deeper folders
// and entries that cannot be read are left alone. Registered from version "2.0.0", in the
// background.

#include "External/libraries/Core/UpgradeMigrationProtocol.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class MigrationFixBackupFlags : public fnd::Object, public UpgradeMigrationProtocol {
    FND_OBJECT()
public:
    static constexpr const char* kBackupAttribute = "com.apple.MobileBackup";

    bool runMigration() override;
};
