#include "Classes/Settings/Setup/SetupWelcomeViewController.h"

#include "Classes/Settings/Setup/SetupChoiceRows.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "External/libraries/Core/DeviceType.h"

FND_DEFINE_CLASS(SetupWelcomeViewController, "SetupWelcomeViewController", SetupViewController, c) {}

SetupWelcomeViewController::~SetupWelcomeViewController() = default;

void SetupWelcomeViewController::viewDidLoad() {
    SetupViewController::viewDidLoad();
    setTitle(text("Welcome"));
}

void SetupWelcomeViewController::loadSections() {
    SetupViewController::loadSections();
    auto self = sharedSelf<SetupWelcomeViewController>();
    Sections sections;
    sections.push_back(textSection(0, text("setupNewOriCloudMessage"), "", gfx::Image::named("TBicon72")));
    auto choices = std::make_shared<SettingsGUISection>("");
    newItem_ = setupchoice::make(text("New Setup"), themeImage("setup-new-user-select-disabled.png"),
                                 fnd::TargetAction(self, "actionNew", &SetupWelcomeViewController::actionNew));
    restoreItem_ = setupchoice::make(text("iCloud Restore"), themeImage("setup-icloud-select-disabled.png"),
                                     fnd::TargetAction(self, "actionRestore", &SetupWelcomeViewController::actionRestore));
    choices->addItem(newItem_);
    choices->addItem(restoreItem_);
    sections.push_back(choices);
    setSections(std::move(sections));
}

void SetupWelcomeViewController::actionNew() {
    setupchoice::choose(*this, *newItem_, themeImage("setup-new-user-select.png"), *restoreItem_,
                        themeImage("setup-icloud-select-disabled.png"));
}

void SetupWelcomeViewController::actionRestore() {
    setupchoice::choose(*this, *restoreItem_, themeImage("setup-icloud-select.png"), *newItem_,
                        themeImage("setup-new-user-select-disabled.png"));
}

void SetupWelcomeViewController::actionNext() {
    if (!manager()) return;
    if (newItem_ && newItem_->isSelected())
        manager()->doCloudEnable();
    else
        manager()->restoreCloud();
}

ui::Rect SetupWelcomeViewController::setupViewFrame() {
    const bool pad = DeviceType::isiPadUI();
    const auto b = view()->bounds();
    double width = b.width(), height = b.height();
    if (pad && height >= 768) {
        width = 540;
        height = 576;
    }
    return {0, 0, width, height - (pad ? 170 : 150)};
}
