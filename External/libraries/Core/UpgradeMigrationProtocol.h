#pragma once
// A one-off data migration run when the application starts for the first time after an update.

class UpgradeMigrationProtocol {
public:
    virtual ~UpgradeMigrationProtocol() = default;
    // The answer is not looked at.
    virtual bool runMigration() = 0;
};
