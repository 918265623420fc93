#include "Classes/Settings/Setup/SetupMigrationToolViewController.h"

#include "Classes/Settings/Setup/SetupManager.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(SetupMigrationToolViewController, "SetupMigrationToolViewController", SetupViewController, c) {}

SetupMigrationToolViewController::~SetupMigrationToolViewController() = default;

void SetupMigrationToolViewController::viewDidLoad() {
    SetupViewController::viewDidLoad();
    setTitle(text("setupMigrationToolTitle"));
    navigationItem()->setHidesBackButton(false);
    if (auto next = nextButton()) next->setEnabled(true);
}

void SetupMigrationToolViewController::loadSections() {
    SetupViewController::loadSections();
    setSections({sectionText()});
}

SettingsGUISection::Ptr SetupMigrationToolViewController::sectionText() {
    return textSection(1, "", text("setupMigrationToolMessage"), themeImage("setup-migration-tool.png"));
}

void SetupMigrationToolViewController::actionNext() {
    if (manager()) manager()->showComplete();
}
