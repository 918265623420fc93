#pragma once
// The wizard's first page when the system has iCloud: the product's icon, a welcome text and two
// choices, a new set-up or a restore of the accounts iCloud holds. Next waits for a choice.

#include "Classes/Settings/Setup/SetupViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"

class SetupWelcomeViewController : public SetupViewController {
    FND_OBJECT()
public:
    using SetupViewController::SetupViewController;
    ~SetupWelcomeViewController() override;

    const std::shared_ptr<SettingsGUIItemDescription>& newItem() const { return newItem_; }
    const std::shared_ptr<SettingsGUIItemDescription>& restoreItem() const { return restoreItem_; }

    void viewDidLoad() override;
    void loadSections() override;
    void actionNew();
    void actionRestore();
    void actionNext() override;

protected:
    ui::Rect setupViewFrame() override;

private:
    std::shared_ptr<SettingsGUIItemDescription> newItem_;
    std::shared_ptr<SettingsGUIItemDescription> restoreItem_;
};
