#pragma once
// The new set-up's iCloud question: keep the vault's accounts and settings in iCloud or not.
// Next turns iCloud on or off as chosen (without overwriting accounts iCloud already holds) and
// goes on to the New Setup page.

#include "Classes/Settings/Setup/SetupViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"

class SetupCloudEnableViewController : public SetupViewController {
    FND_OBJECT()
public:
    using SetupViewController::SetupViewController;
    ~SetupCloudEnableViewController() override;

    const std::shared_ptr<SettingsGUIItemDescription>& enableItem() const { return enableItem_; }
    const std::shared_ptr<SettingsGUIItemDescription>& disableItem() const { return disableItem_; }

    void viewDidLoad() override;
    void loadSections() override;
    void actionEnable();
    void actionDisable();
    void actionDone() {}
    void actionNext() override;

protected:
    ui::Rect setupViewFrame() override;

private:
    std::shared_ptr<SettingsGUIItemDescription> enableItem_;
    std::shared_ptr<SettingsGUIItemDescription> disableItem_;
};
