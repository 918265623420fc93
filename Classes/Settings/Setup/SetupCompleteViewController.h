#pragma once
// The new set-up's last page; Done ends the wizard and opens the new account.

#include "Classes/Settings/Setup/SetupViewController.h"

class SetupCompleteViewController : public SetupViewController {
    FND_OBJECT()
public:
    using SetupViewController::SetupViewController;
    ~SetupCompleteViewController() override;

    void viewDidLoad() override;
    void loadSections() override;
    SettingsGUISection::Ptr sectionText();
    void actionDone();
};
