#include "Classes/Settings/Setup/SetupNewViewController.h"

#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"

FND_DEFINE_CLASS(SetupNewViewController, "SetupNewViewController", SetupViewController, c) {}

SetupNewViewController::~SetupNewViewController() = default;

void SetupNewViewController::viewDidLoad() {
    SetupViewController::viewDidLoad();
    setTitle(text("New Setup"));
    if (auto next = nextButton()) next->setEnabled(true);
}

void SetupNewViewController::loadSections() {
    SetupViewController::loadSections();
    auto& settings = QNSettings::sharedInstance();
    if (state_ == StateCloudWarning && settings.iCloudHasAccountData() && settings.iCloudEnabled()) {
        setSections(getHasCloudSections());
        return;
    }
    state_ = StatePinInfo;
    setSections(getPinInfoSections());
}

SetupViewController::Sections SetupNewViewController::getHasCloudSections() { return {sectionCloudText()}; }

SetupViewController::Sections SetupNewViewController::getPinInfoSections() { return {sectionPinText()}; }

SettingsGUISection::Ptr SetupNewViewController::sectionCloudText() {
    std::string names;
    if (auto cloud = QNSettings::sharedInstance().iCloudSyncSecurity())
        for (const auto& account : cloud->accounts()) names += account->name() + "\n";
    // The names go in as plain text: they came from iCloud and are never a format.
    std::string message = text("iCloudExistsWarningMessage");
    if (auto at = message.find("#accounts#"); at != std::string::npos) message.replace(at, 10, names);
    return textSection(1, message, "", themeImage("setup-icloud-warning.png"));
}

SettingsGUISection::Ptr SetupNewViewController::sectionPinText() {
    return textSection(1, text("WelcomeTamblor"), "", themeImage("new-setup-padlock.png"));
}

void SetupNewViewController::actionNext() {
    if (state_ == StateCloudWarning) {
        std::weak_ptr<SetupManager> weak = manager();
        MessageAlert::showMessage(text("setupConfirmCloudDeleteMessage"), text("setupConfirmCloudDeleteTitle"),
                                  fnd::localized("Delete"), fnd::localized("Cancel"), [weak](bool cancelled) {
                                      if (cancelled) return;
                                      if (auto manager = weak.lock()) manager->disregardCloudData();
                                  });
        return;
    }
    if (!QNSettings::iCloudSupported()) QNSettings::sharedInstance().setICloudEnabled(false);
    if (manager()) manager()->doPinSetup();
}
