#pragma once
// The decoy account's settings screen. The decoy is a harmless account that opens in place of the
// real one after a chosen number of wrong PINs on the lock screen; switching the feature on
// creates it (hidden, without a lock, named "Mirandel", opening on the third wrong PIN), switching
// it off deletes it with its media. The decoy is looked up afresh in the settings every time.
//
// Every change is saved at once: a threshold the owner chose must not be lost to an application
// that ends before the next save.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <string>

class QNAccount;
class SettingsGUIItemList;
class SettingsGUIItemSwitch;

class QNSettingsAccountMirandelViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    static constexpr const char* kMirandelName = "Mirandel";
    static constexpr int kDefaultThreshold = 3;
    static constexpr int kMaximumThreshold = 6;

    explicit QNSettingsAccountMirandelViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsAccountMirandelViewController() override;

    void loadSections() override;
    void actionEnabledToggled(SettingsGUIItemSwitch* item);
    void actionAccountDummyChanged(SettingsGUIItemList* item);
    // The help under the threshold, with a warning when the maximum of login attempts would end
    // the application before the decoy opens.
    std::string footerTextForInvalidLogin() const;

    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

private:
    SettingsGUISection::Ptr thresholdSection_;
};
