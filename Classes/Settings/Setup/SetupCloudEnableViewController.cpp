#include "Classes/Settings/Setup/SetupCloudEnableViewController.h"

#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/Setup/SetupChoiceRows.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "External/libraries/Core/DeviceType.h"

FND_DEFINE_CLASS(SetupCloudEnableViewController, "SetupCloudEnableViewController", SetupViewController, c) {}

SetupCloudEnableViewController::~SetupCloudEnableViewController() = default;

void SetupCloudEnableViewController::viewDidLoad() {
    SetupViewController::viewDidLoad();
    setTitle(text("Enable iCloud"));
}

void SetupCloudEnableViewController::loadSections() {
    SetupViewController::loadSections();
    auto self = sharedSelf<SetupCloudEnableViewController>();
    Sections sections;
    sections.push_back(textSection(0, text("setupEnableiCloudMessage"), "", themeImage("setup-icloud.png")));
    auto choices = std::make_shared<SettingsGUISection>("");
    enableItem_ = setupchoice::make(
        text("Enable iCloud"), themeImage("setup-icloud-not-selected-enabled.png"),
        fnd::TargetAction(self, "actionEnable", &SetupCloudEnableViewController::actionEnable));
    disableItem_ = setupchoice::make(
        text("Disable iCloud"), themeImage("setup-icloud-not-selected-disabled.png"),
        fnd::TargetAction(self, "actionDisable", &SetupCloudEnableViewController::actionDisable));
    choices->addItem(enableItem_);
    choices->addItem(disableItem_);
    sections.push_back(choices);
    setSections(std::move(sections));
}

void SetupCloudEnableViewController::actionEnable() {
    setupchoice::choose(*this, *enableItem_, themeImage("setup-icloud-selected-enabled.png"), *disableItem_,
                        themeImage("setup-icloud-not-selected-disabled.png"));
}

void SetupCloudEnableViewController::actionDisable() {
    setupchoice::choose(*this, *disableItem_, themeImage("setup-icloud-selected-disabled.png"), *enableItem_,
                        themeImage("setup-icloud-not-selected-enabled.png"));
}

void SetupCloudEnableViewController::actionNext() {
    QNSettings::sharedInstance().setICloudEnabled(enableItem_ && enableItem_->isSelected());
    if (manager()) manager()->doNewSetup();
}

ui::Rect SetupCloudEnableViewController::setupViewFrame() {
    const auto b = view()->bounds();
    return {0, 0, b.width(), b.height() - (DeviceType::isiPadUI() ? 170 : 150)};
}
