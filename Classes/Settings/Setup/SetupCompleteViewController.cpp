#include "Classes/Settings/Setup/SetupCompleteViewController.h"

#include "Classes/Settings/Setup/SetupManager.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(SetupCompleteViewController, "SetupCompleteViewController", SetupViewController, c) {}

SetupCompleteViewController::~SetupCompleteViewController() = default;

void SetupCompleteViewController::viewDidLoad() {
    SetupViewController::viewDidLoad();
    setTitle(text("Setup Done"));
    navigationItem()->setHidesBackButton(false);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(sharedSelf<SetupCompleteViewController>(), "actionDone",
                          &SetupCompleteViewController::actionDone)));
}

void SetupCompleteViewController::loadSections() {
    SetupViewController::loadSections();
    setSections({sectionText()});
}

SettingsGUISection::Ptr SetupCompleteViewController::sectionText() {
    return textSection(1, text("setupCompleteMessage"), "", themeImage("setup-complete.png"));
}

void SetupCompleteViewController::actionDone() {
    if (manager()) manager()->showApp();
}
