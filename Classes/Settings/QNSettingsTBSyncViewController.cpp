#include "Classes/Settings/QNSettingsTBSyncViewController.h"

#include "Classes/Model/QNFileSystem.h"
#include "Classes/Settings/QNSettingsTBSyncQuotaView.h"
#include "Classes/TBSync/TBSync.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "External/libraries/HXUI/HXStackBarLegendItemView.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemActivity.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemImage.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemView.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/HXUI/Settings/SettingsListItem.h"
#include "External/libraries/HXUI/WebModalViewController.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationController.h"

#include <algorithm>

FND_DEFINE_CLASS(QNSettingsTBSyncViewController, "QNSettingsTBSyncViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.method("registrationStatusUpdated", &QNSettingsTBSyncViewController::registrationStatusUpdated);
    c.method("actionUnregister", &QNSettingsTBSyncViewController::actionUnregister);
    c.method("confirmUnregister", &QNSettingsTBSyncViewController::confirmUnregister);
    c.method("actionShowTermsAndConditions", &QNSettingsTBSyncViewController::actionShowTermsAndConditions);
}

namespace {

constexpr const char* kRegisterFooter =
    "Morwenth lets you share media privately and securely.\n\nTo enable navigate to the 'Shared' folder in the app.";

std::shared_ptr<TBSyncManager> currentEngine() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    auto store = fileSystem ? fileSystem->syncFileStore() : nullptr;
    return store ? store->syncManager() : TBSyncManager::sharedPointer();
}

std::shared_ptr<SettingsGUIItemImage> logoRow(double above, double below) {
    auto logo = std::make_shared<SettingsGUIItemImage>(gfx::Image::named(QNSettingsTBSyncViewController::kLogoImage));
    logo->setImageContentMode(static_cast<int>(ui::ViewContentMode::Center));
    logo->setContentPadding({above, 0, below, 0});
    // The logo is drawn light for the service's dark header; here it sits on that header's colour.
    logo->setBackgroundColor(gfx::Color::rgb8(0x12, 0x34, 0x3A));
    return logo;
}

} // namespace

QNSettingsTBSyncViewController::QNSettingsTBSyncViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {
    setTitle("Morwenth");
}

QNSettingsTBSyncViewController::~QNSettingsTBSyncViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string QNSettingsTBSyncViewController::termsURL() {
    std::string site = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(kWebSiteInfoKey).stringValue();
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + "/terms";
}

void QNSettingsTBSyncViewController::viewDidLoad() {
    manager_ = currentEngine();
    std::weak_ptr<QNSettingsTBSyncViewController> weak = sharedSelf<QNSettingsTBSyncViewController>();
    fnd::NotificationCenter::defaultCenter().addObserver(this, kTBSyncRegistrationStatusUpdated, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock()) self->registrationStatusUpdated();
                                                         });
    devices_.clear();
    if (manager_->isRegistered()) {
        loadingDevices_ = true;
        manager_->syncRequest([](TBSync& client) { return client.userDevices(); },
                              [weak](std::optional<std::vector<TBSyncUserDevice>> devices) {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  self->devices_ = devices.value_or(std::vector<TBSyncUserDevice>{});
                                  self->loadingDevices_ = false;
                                  self->reloadSections();
                              });
    }
    QNSettingsBaseViewController::viewDidLoad();
}

void QNSettingsTBSyncViewController::viewWillDisappear(bool animated) {
    QNSettingsBaseViewController::viewWillDisappear(animated);
    // A screen pushed over this one (a quality list, the terms) only covers it: the settings go
    // when the screen itself leaves, once, not at every disappearance on the way.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    const auto self = sharedSelf<ui::ViewController>();
    const bool covered = nav && nav->topViewController() != self &&
                         std::find(nav->viewControllers().begin(), nav->viewControllers().end(), self) !=
                             nav->viewControllers().end();
    if (didChange_ && manager_ && !covered) manager_->syncUserSettings();
}

void QNSettingsTBSyncViewController::registrationStatusUpdated() { reloadSections(); }

// Sections --------------------------------------------------------------------------------------------

void QNSettingsTBSyncViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    if (!manager_) manager_ = currentEngine();
    if (manager_->registrationStatus() == TBSyncManager::StatusRegistered)
        setSections({sectionAccountRegistered(), sectionQuota(), sectionNotifications(), sectionQuality(),
                     sectionUserDevices(), sectionAccountUnregister(), sectionTerms()});
    else
        setSections({sectionAccountRegister()});
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionAccountRegistered() {
    auto section = std::make_shared<SettingsGUISection>("Account");
    section->addItem(std::make_shared<SettingsGUILabelItem>(manager_->email().value_or(std::string())));
    return section;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionQuota() {
    const auto state = manager_->userState();
    const gfx::Rect frame = DeviceType::isiPadUI() ? gfx::Rect{0, 10, 450, 150} : gfx::Rect{0, 10, 320, 150};
    auto usage = QNSettingsTBSyncQuotaView::make(frame, state ? state->quota() : TBSyncQuota());
    // The usage view's texts are drawn for dark grounds (the usage panel); on a light settings
    // table they take dark ink.
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    const auto ground = theme ? theme->colorForConstant("SettingsTableViewBackgroundColor") : std::nullopt;
    if (ground && 0.2126 * ground->red() + 0.7152 * ground->green() + 0.0722 * ground->blue() > 0.5) {
        for (const auto& item : usage->stackBarLegend()->segmentItemViews()) {
            item->setLabelColor(gfx::Color::rgb8(0x1E, 0x23, 0x2A));
            item->setSubLabelColor(gfx::Color::rgb8(0x5B, 0x66, 0x73));
        }
        usage->setLabelColor(gfx::Color::rgb8(0x1E, 0x23, 0x2A));
        usage->setLabelShadowColor(gfx::Color::clear());
    }
    auto row = std::make_shared<SettingsGUIItemView>(usage);
    row->setUseNormalTableStylings(false);
    row->setViewAlignment(4);
    auto section = std::make_shared<SettingsGUISection>();
    section->addItem(row);
    return section;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionNotifications() {
    const auto settings = manager_->userSettings();
    auto self = sharedSelf<QNSettingsTBSyncViewController>();
    auto push = std::make_shared<SettingsGUIItemSwitch>("Push", settings.pushNotifications());
    push->setItemChanged(fnd::TargetAction(self, "actionPushNotificationChange:",
                                           &QNSettingsTBSyncViewController::actionPushNotificationChange));
    auto mail = std::make_shared<SettingsGUIItemSwitch>("Email", settings.emailNotifications());
    mail->setItemChanged(fnd::TargetAction(self, "actionEmailNotificationChange:",
                                           &QNSettingsTBSyncViewController::actionEmailNotificationChange));
    auto section = std::make_shared<SettingsGUISection>("Folder Notifications");
    section->addItem(push);
    section->addItem(mail);
    return section;
}

std::shared_ptr<SettingsGUIItemList>
QNSettingsTBSyncViewController::qualityRow(const std::string& label, int selected,
                                           void (QNSettingsTBSyncViewController::*action)(SettingsGUIItemList*),
                                           const char* selector) {
    SettingsGUIItemList::Items choices;
    choices.push_back(SettingsListItem::itemWithTitle("Low", std::int32_t(1)));
    choices.push_back(SettingsListItem::itemWithTitle("Medium", std::int32_t(0)));
    choices.push_back(SettingsListItem::itemWithTitle("High", std::int32_t(2)));
    choices.push_back(SettingsListItem::itemWithTitle("Original", std::int32_t(3)));
    auto row = std::make_shared<SettingsGUIItemList>(label, std::move(choices));
    row->setSelectedKey(selected);
    row->setItemChanged(fnd::TargetAction(sharedSelf<QNSettingsTBSyncViewController>(), selector, action));
    return row;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionQuality() {
    const auto settings = manager_->userSettings();
    auto section = std::make_shared<SettingsGUISection>("Upload Quality");
    section->addItem(qualityRow("Photo", settings.photoUploadQuality(),
                                &QNSettingsTBSyncViewController::actionPhotoQualityChanged, "actionPhotoQualityChanged:"));
    section->addItem(qualityRow("Video", settings.videoUploadQuality(),
                                &QNSettingsTBSyncViewController::actionVideoQualityChanged, "actionVideoQualityChanged:"));
    return section;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionUserDevices() {
    auto section = std::make_shared<SettingsGUISection>("Devices");
    if (loadingDevices_) {
        auto busy = std::make_shared<SettingsGUIItemActivity>("Loading");
        busy->setBusy(true);
        section->addItem(busy);
        return section;
    }
    const auto self = DeviceUDID::uniqueGlobalDeviceIdentifier();
    for (const auto& device : devices_) {
        auto row = std::make_shared<SettingsGUILabelItem>(device.name());
        row->setUserInfo(device);
        if (!self || device.udid() != *self) {
            row->setCanDelete(true);
            row->setDeleteLabel(std::string("Unregister"));
            row->setDeleteAction(fnd::TargetAction(sharedSelf<QNSettingsTBSyncViewController>(), "actionUnregisterDevice:",
                                                   &QNSettingsTBSyncViewController::actionUnregisterDevice));
        }
        section->addItem(row);
    }
    return section;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionAccountUnregister() {
    auto row = std::make_shared<SettingsGUILabelItem>("Unregister");
    row->setTextAlignment(static_cast<int>(gfx::TextAlignment::Center));
    row->setIsDestructive(true);
    // White on the red of a destructive row, whatever the theme's ink.
    row->setLabelColor(gfx::Color::whiteColor());
    row->setSelectAction(fnd::TargetAction(sharedSelf<QNSettingsTBSyncViewController>(), "actionUnregister",
                                           &QNSettingsTBSyncViewController::actionUnregister));
    auto section = std::make_shared<SettingsGUISection>();
    section->addItem(row);
    return section;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionTerms() {
    auto button = std::make_shared<ui::Button>();
    button->setFrame({0, 0, 320, 40});
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    button->setTitle("Terms and Conditions", ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::rgb8(0, 122, 255), ui::ControlStateNormal);
    button->addTarget(sharedSelf<QNSettingsTBSyncViewController>(), fnd::Selector("actionShowTermsAndConditions"),
                      &QNSettingsTBSyncViewController::actionShowTermsAndConditions, ui::ControlEventTouchUpInside);
    auto row = std::make_shared<SettingsGUIItemView>(button);
    row->setViewAlignment(4);
    auto section = std::make_shared<SettingsGUISection>();
    section->addItem(row);
    return section;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionAccountRegister() {
    auto section = std::make_shared<SettingsGUISection>();
    section->addItem(logoRow(20, 20));
    section->setFooter(kRegisterFooter);
    return section;
}

SettingsGUISection::Ptr QNSettingsTBSyncViewController::sectionLogo() {
    auto section = std::make_shared<SettingsGUISection>();
    section->addItem(logoRow(5, 0));
    return section;
}

// Row actions -----------------------------------------------------------------------------------------

void QNSettingsTBSyncViewController::actionPushNotificationChange(SettingsGUIItemSwitch* item) {
    if (!item) return;
    auto settings = manager_->userSettings();
    settings.setPushNotifications(item->on());
    manager_->setUserSettings(settings);
    if (item->on()) ui::Application::sharedApplication().registerForRemoteNotificationTypes(kPushNotificationTypes);
    didChange_ = true;
}

void QNSettingsTBSyncViewController::actionEmailNotificationChange(SettingsGUIItemSwitch* item) {
    if (!item) return;
    auto settings = manager_->userSettings();
    settings.setEmailNotifications(item->on());
    manager_->setUserSettings(settings);
    didChange_ = true;
}

void QNSettingsTBSyncViewController::actionPhotoQualityChanged(SettingsGUIItemList* item) {
    if (!item || !item->selectedItem()) return;
    auto settings = manager_->userSettings();
    settings.setPhotoUploadQuality(static_cast<std::uint8_t>(item->selectedItem()->key()));
    manager_->setUserSettings(settings);
    didChange_ = true;
}

void QNSettingsTBSyncViewController::actionVideoQualityChanged(SettingsGUIItemList* item) {
    if (!item || !item->selectedItem()) return;
    auto settings = manager_->userSettings();
    settings.setVideoUploadQuality(static_cast<std::uint8_t>(item->selectedItem()->key()));
    manager_->setUserSettings(settings);
    didChange_ = true;
}

void QNSettingsTBSyncViewController::actionUnregisterDevice(SettingsGUIItem* item) {
    if (!item) return;
    const auto* device = std::any_cast<TBSyncUserDevice>(&item->userInfo());
    if (!device) return;
    std::weak_ptr<QNSettingsTBSyncViewController> weak = sharedSelf<QNSettingsTBSyncViewController>();
    // The row stays alive until the answer decides whether it goes.
    SettingsGUIItem::Ptr row = item->sharedSelf<SettingsGUIItem>();
    manager_->syncRequest(
        [device = *device](TBSync& client) {
            return client.unregisterDevice(device) ? std::optional<TBSyncUserDevice>(device) : std::nullopt;
        },
        [weak, row](std::optional<TBSyncUserDevice> gone) {
            auto self = weak.lock();
            if (!self) return;
            if (!gone) {
                MessageAlert::showInfoMessage("Device could not be unregistered");
                return;
            }
            auto& list = self->devices_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const TBSyncUserDevice& d) { return d.udid() == gone->udid(); }),
                       list.end());
            self->didDeleteItems({row});
            MessageAlert::showInfoMessage(fnd::format("Device '%@' is now unregistered", gone->name()));
        });
}

void QNSettingsTBSyncViewController::actionUnregister() {
    MessageAlert::showMessage("Are you sure you wish to unregister this device from Morwenth ?", "Unregister",
                              "Unregister", "Cancel",
                              fnd::TargetAction(sharedSelf<QNSettingsTBSyncViewController>(), "confirmUnregister",
                                                &QNSettingsTBSyncViewController::confirmUnregister));
}

void QNSettingsTBSyncViewController::confirmUnregister() {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (auto store = fileSystem ? fileSystem->syncFileStore() : nullptr) store->unregister();
}

void QNSettingsTBSyncViewController::actionShowTermsAndConditions() {
    auto terms = WebModalViewController::initWithURLString(termsURL());
    terms->setIncludeNavBar(false);
    terms->setWantsFullScreenLayout(false);
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->pushViewController(terms, true);
}
