#pragma once
// The first-run set-up wizard's coordinator. The wizard leads a new owner from the welcome page
// through the first account and its PIN to the remote lock screen, then on to the migration
// notice and the last page.
//
// For now it holds the two steps the remote lock screen takes when it is a page of the wizard;
// the pages themselves, the start and the two endings come with the wizard. Main thread only.

#include <memory>

class SetupManager : public std::enable_shared_from_this<SetupManager> {
public:
    SetupManager() = default;
    virtual ~SetupManager() = default;
    SetupManager(const SetupManager&) = delete;
    SetupManager& operator=(const SetupManager&) = delete;

    // Pushes the migration notice page.
    virtual void showMigrationTool();
    // Pushes the last page, from which the owner enters the vault.
    virtual void showComplete();
};
