#pragma once
// The remote lock's "Report" screen: two switches for what a break-in report carries, the
// device's position and a picture of the intruder. Each change is written into the settings at
// once; leaving the screen saves them. Turning the position on starts location updates, so the
// platform asks the owner for permission while the choice is fresh.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <memory>

namespace svc {
class LocationManager;
}
class SettingsGUIItemSwitch;

class QNSettingsRemoteResetDataViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    explicit QNSettingsRemoteResetDataViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsRemoteResetDataViewController() override;

    // Made when the position is first asked for; it runs until the screen goes.
    const std::shared_ptr<svc::LocationManager>& manager() const { return manager_; }

    void loadSections() override;
    SettingsGUISection::Ptr sectionOne();
    void locationChanged(SettingsGUIItemSwitch* item);
    void photoChanged(SettingsGUIItemSwitch* item);

    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<svc::LocationManager> manager_;
};
