#pragma once
// Settings › Morwenth: the sync service for the current account. Registered, it shows the
// e-mail address, the usage, the folder notification switches (push, e-mail), the upload quality
// of photos and videos, the user's devices (each other device can be unregistered), Unregister
// for this device and the service's terms. Not registered, it shows the logo and a hint that
// registration starts in the Shared area. It follows the engine's registration status.
//
// The device list is asked for once, when the screen loads registered. Settings changed here go
// to the service once, as the screen goes away.
//
// Main thread only (the service calls run on the engine's request queue).

#include "Classes/TBSync/TBSyncUserDevice.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <memory>
#include <vector>

class SettingsGUIItemList;
class SettingsGUIItemSwitch;
class SettingsGUILabelItem;
class TBSyncManager;

class QNSettingsTBSyncViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    static constexpr const char* kLogoImage = "morwenth-logo.png";
    static constexpr const char* kWebSiteInfoKey = "MorwenthWebURL";
    // Badge and alert.
    static constexpr unsigned kPushNotificationTypes = 5;

    explicit QNSettingsTBSyncViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsTBSyncViewController() override;

    const std::shared_ptr<TBSyncManager>& manager() const { return manager_; }
    const std::vector<TBSyncUserDevice>& devices() const { return devices_; }
    bool loadingDevices() const { return loadingDevices_; }
    bool didChange() const { return didChange_; }
    // The service's terms page: "/terms" of its web site (configuration).
    static std::string termsURL();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void registrationStatusUpdated();

    void loadSections() override;
    SettingsGUISection::Ptr sectionAccountRegistered();
    SettingsGUISection::Ptr sectionQuota();
    SettingsGUISection::Ptr sectionNotifications();
    SettingsGUISection::Ptr sectionQuality();
    SettingsGUISection::Ptr sectionUserDevices();
    SettingsGUISection::Ptr sectionAccountUnregister();
    SettingsGUISection::Ptr sectionTerms();
    SettingsGUISection::Ptr sectionAccountRegister();
    SettingsGUISection::Ptr sectionLogo();

    void actionPushNotificationChange(SettingsGUIItemSwitch* item);
    void actionEmailNotificationChange(SettingsGUIItemSwitch* item);
    void actionPhotoQualityChanged(SettingsGUIItemList* item);
    void actionVideoQualityChanged(SettingsGUIItemList* item);
    void actionUnregisterDevice(SettingsGUIItem* item);
    // Asks first; confirming unregisters this device.
    void actionUnregister();
    void confirmUnregister();
    void actionShowTermsAndConditions();

private:
    std::shared_ptr<SettingsGUIItemList> qualityRow(const std::string& label, int selected,
                                                    void (QNSettingsTBSyncViewController::*action)(SettingsGUIItemList*),
                                                    const char* selector);

    std::shared_ptr<TBSyncManager> manager_;
    std::vector<TBSyncUserDevice> devices_;
    bool loadingDevices_ = false;
    bool didChange_ = false;
};
