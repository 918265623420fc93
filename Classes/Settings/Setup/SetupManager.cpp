#include "Classes/Settings/Setup/SetupManager.h"

// The wizard's pages are not part of the application yet: there is nothing to push.
void SetupManager::showMigrationTool() {}

void SetupManager::showComplete() {}
