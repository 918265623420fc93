#pragma once
// The new set-up's notice about moving media over from an earlier version; Next goes on to Setup
// Done.

#include "Classes/Settings/Setup/SetupViewController.h"

class SetupMigrationToolViewController : public SetupViewController {
    FND_OBJECT()
public:
    using SetupViewController::SetupViewController;
    ~SetupMigrationToolViewController() override;

    void viewDidLoad() override;
    void loadSections() override;
    SettingsGUISection::Ptr sectionText();
    void actionNext() override;
};
