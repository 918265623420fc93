#include "Classes/Settings/QNSettingsViewController.h"

#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/Model/AutoLockManager.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNAccountImage.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/LoggerTableViewController.h"
#include "Classes/Settings/OrphanedAccountsViewController.h"
#include "Classes/Settings/QNSettingsAccountMirandelViewController.h"
#include "Classes/Settings/QNSettingsAccountViewController.h"
#include "Classes/Settings/QNSettingsAutoLockViewController.h"
#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "Classes/Settings/QNSettingsSupportViewController.h"
#include "Classes/Settings/QNSettingsThemeSelectViewController.h"
#include "Classes/Settings/QNSettingsiCloudViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/HXUI/HXTheme/Theme.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/QNSettingsItemHeaderButtons.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/PopoverArrowDirection.h"
#include "Platform/UIKit/Window.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>

FND_DEFINE_CLASS(QNSettingsViewController, "QNSettingsViewController", QNSettingsBaseViewController, c) {
    c.factory();
}

namespace {

std::atomic<bool> gShowing{false};

gfx::Color hex(const char* text) { return colorWithHexString(text).value_or(gfx::Color::black()); }

std::shared_ptr<QNAccount> settingsAccountOf(const SettingsGUIItem* item) {
    if (!item) return nullptr;
    if (const auto* account = std::any_cast<std::shared_ptr<QNAccount>>(&item->userInfo())) return *account;
    return nullptr;
}

SettingsGUIItemList::Items choices(std::initializer_list<std::pair<const char*, int>> list) {
    SettingsGUIItemList::Items items;
    for (const auto& [title, key] : list) items.push_back(SettingsListItem::itemWithTitle(title, std::int32_t(key)));
    return items;
}

std::int32_t settingsChosenKey(const SettingsGUIItemList* item, std::int32_t fallback) {
    if (!item) return fallback;
    auto chosen = item->selectedItem();
    return chosen ? chosen->key() : fallback;
}

} // namespace

// Showing ------------------------------------------------------------------------------------

bool QNSettingsViewController::showing() { return gShowing.load(); }

void QNSettingsViewController::showFromView(const std::shared_ptr<ui::View>& view) {
    gShowing.store(true);
    auto screen = std::make_shared<QNSettingsViewController>();
    screen->setTitle(fnd::localized("Settings"));
    auto nav = HXNavigationController::withRootViewController(screen);
    nav->setContentSizeForViewInPopover(screen->contentSizeForViewInPopover());
    if (DeviceType::isiPadUI()) {
        screen->view();
        screen->navigationItem()->setRightBarButtonItem(nullptr);
        if (view) {
            auto popover = HXPopoverController::make(nav);
            popover->setRepositionForKeyboard(false);
            popover->presentPopoverFromView(view, nullptr, 2, true);
            return;
        }
        // Nothing to point at: the settings come as a sheet instead.
        nav->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    } else {
        nav->navigationBar()->setTranslucent(true);
    }
    auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty() || !windows.front()->rootViewController()) return;
    windows.front()->rootViewController()->presentViewController(nav, true);
}

QNSettingsViewController::QNSettingsViewController() {
    setContentSizeForViewInPopover({kContentWidth, kContentHeight});
    if (!DeviceType::isiPadUI()) {
        // The modal settings close when the vault locks; the iPad's popover closes by itself.
        fnd::NotificationCenter::defaultCenter().addObserver(this, kTBAccountResignedActiveNotification, nullptr,
                                                             [this](const fnd::Notification&) { actionDone(); });
    }
}

QNSettingsViewController::~QNSettingsViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void QNSettingsViewController::actionDone() {
    if (auto app = AppFrame::shared()) {
        app->hideModal();
        return;
    }
    auto presenter = navigationController() ? navigationController()->presentingViewController() : nullptr;
    if (presenter) presenter->dismissViewControllerAnimated(true);
}

void QNSettingsViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
    screen->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->pushViewController(screen, true);
}

QNSettings& QNSettingsViewController::settings() { return QNSettings::sharedInstance(); }

void QNSettingsViewController::save() { settings().save(); }

int QNSettingsViewController::accountType() const {
    const auto& current = settings().security()->currentAccount();
    return current ? current->accountType() : QNAccount::AccountTypeAdministrator;
}

unsigned QNSettingsViewController::supportedInterfaceOrientations() const { return ui::InterfaceOrientationMaskAll; }

std::optional<bool> QNSettingsViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const {
    return true;
}

// Appearing ----------------------------------------------------------------------------------

void QNSettingsViewController::viewWillAppear(bool animated) {
    const bool autoLockChanged = autoLockShown_ && *autoLockShown_ != settings().security()->autoLockType();
    if ((reloadOnAppear_ || autoLockChanged) && isViewLoaded()) {
        reloadOnAppear_ = false;
        reloadSections();
    }
    QNSettingsBaseViewController::viewWillAppear(animated);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this, QNSettingsSecurity::kQNSettingsAccountAdded);
    center.addObserver(this, QNSettingsSecurity::kQNSettingsAccountAdded, nullptr,
                       [this](const fnd::Notification&) { reloadSections(); });
    findOrphanedAccounts();
}

void QNSettingsViewController::viewWillDisappear(bool animated) {
    QNSettingsBaseViewController::viewWillDisappear(animated);
    fnd::NotificationCenter::defaultCenter().removeObserver(this, QNSettingsSecurity::kQNSettingsAccountAdded);
    gShowing.store(false);
}

void QNSettingsViewController::findOrphanedAccounts() {
    // The search reads only what is handed to it here; the accounts list stays on this thread.
    const std::vector<std::string> known = settings().security()->accountIdentifiers();
    const bool cloud = settings().iCloudEnabled();
    const std::uint64_t search = ++orphanSearch_;
    std::weak_ptr<QNSettingsViewController> weak = sharedSelf<QNSettingsViewController>();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([weak, known, cloud, search] {
        auto found = QNSettings::findOrphanedAccounts(known, cloud);
        fnd::DispatchQueue::main()->async([weak, search, found = std::move(found)]() mutable {
            auto self = weak.lock();
            // An earlier search that answers late would bring back rows that are gone.
            if (!self || search != self->orphanSearch_) return;
            self->orphanSearchAnswered_ = search;
            self->setOrphanedAccounts(std::move(found));
            if (showing() && !self->orphanedAccounts().empty()) self->reloadSections();
        });
    });
}

// Sections -----------------------------------------------------------------------------------

void QNSettingsViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    setSections(getSections());
    if (!DeviceType::isiPadUI()) {
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done,
            fnd::TargetAction(sharedSelf<QNSettingsViewController>(), "actionDone", &QNSettingsViewController::actionDone)));
    }
}

SettingsViewController::Sections QNSettingsViewController::getSections() {
    const int type = accountType();
    Sections sections;
    sections.push_back(sectionSupportMoreAppsHeader());
    if (Theme::isSupported()) sections.push_back(sectionApperance());
    sections.push_back(sectionAccounts());
    if (type != QNAccount::AccountTypeMirandel) sections.push_back(sectionPrivacySettings());
    if (type == QNAccount::AccountTypeAdministrator) sections.push_back(sectionLockSettings());
    sections.push_back(sectionImport());
    if (type == QNAccount::AccountTypeAdministrator && QNSettings::iCloudSupported())
        sections.push_back(sectioniCloud());
    sections.push_back(sectionVideo());
    sections.push_back(sectionSlideshow());
    sections.push_back(thumbnailSection());
    return sections;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionSupportMoreAppsHeader() {
    auto section = std::make_shared<SettingsGUISection>();
    auto header = std::make_shared<QNSettingsItemHeaderButtons>();
    auto cell = header->buttonCell();
    auto self = sharedSelf<QNSettingsViewController>();
    cell->supportButton()->addTarget(
        fnd::TargetAction(self, "actionSupport", &QNSettingsViewController::actionSupport),
        ui::ControlEventTouchUpInside);
    cell->moreAppsButton()->addTarget(
        fnd::TargetAction(self, "actionMoreApps", &QNSettingsViewController::actionMoreApps),
        ui::ControlEventTouchUpInside);
    section->addItem(header);
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionApperance() {
    auto section = std::make_shared<SettingsGUISection>("Appearance");
    auto row = std::make_shared<SettingsGUIItemDescription>(fnd::localized("Theme"));
    row->setIsDisclosure(true);
    row->setSelectAction(fnd::TargetAction(sharedSelf<QNSettingsViewController>(), "actionSelectTheme:",
                                           &QNSettingsViewController::actionSelectTheme));
    section->addItem(row);
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionAccounts() {
    const int type = accountType();
    if (type == QNAccount::AccountTypeMirandel) return std::make_shared<SettingsGUISection>();
    auto section =
        std::make_shared<SettingsGUISection>(type == QNAccount::AccountTypeAdministrator ? "Accounts" : "Account");
    auto self = sharedSelf<QNSettingsViewController>();
    const auto& security = *settings().security();
    const auto& current = security.currentAccount();
    const bool showDecoys = security.hasMultipleMirandelAccount();
    for (const auto& account : security.accounts()) {
        if (type != QNAccount::AccountTypeAdministrator && account != current) continue;
        if (account->isMirandel() && !showDecoys) continue;
        auto row = std::make_shared<SettingsGUILabelItem>(account->name());
        row->setIsDisclosure(true);
        row->setUserInfo(account);
        row->setCanDelete(false);
        if (account == current) row->setLabelColor(hex(kCurrentAccountColor));
        if (account->loginImageFile()) {
            if (auto image = QNAccountImage(*account->loginImageFile()).image()) {
                row->setIconImage(image);
                row->setIconCornerRadius(4);
                row->setIconBorderColor(hex(kIconBorderColor));
            }
        }
        row->setSelectAction(fnd::TargetAction(self, "actionSelectedAccount:",
                                               &QNSettingsViewController::actionSelectedAccount));
        section->addItem(row);
    }
    if (type == QNAccount::AccountTypeAdministrator) {
        auto add = std::make_shared<SettingsGUILabelItem>("Add Account");
        add->setIsDisclosure(true);
        add->setSelectAction(
            fnd::TargetAction(self, "actionAddAccount:", &QNSettingsViewController::actionAddAccount));
        section->addItem(add);
    }
    if (!orphanedAccounts_.empty()) {
        auto orphans = std::make_shared<SettingsGUILabelItem>("Orphaned Accounts");
        orphans->setIsDisclosure(true);
        orphans->setUserInfo(orphanedAccounts_);
        orphans->setSelectAction(
            fnd::TargetAction(self, "actionRestoreAccount:", &QNSettingsViewController::actionRestoreAccount));
        section->addItem(orphans);
    }
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionPrivacySettings() {
    auto section = std::make_shared<SettingsGUISection>("Security");
    auto self = sharedSelf<QNSettingsViewController>();
    auto& security = *settings().security();
    if (accountType() == QNAccount::AccountTypeAdministrator) {
        const bool decoy = security.mirandelAccount() != nullptr;
        auto mirandel = std::make_shared<SettingsGUIItemDescription>(
            "Mirandel", fnd::localized(decoy ? "Enabled" : "Disabled"));
        mirandel->setIsDisclosure(true);
        mirandel->setSelectAction(fnd::TargetAction(self, "actionMirandel:", &QNSettingsViewController::actionMirandel));
        section->addItem(mirandel);

        const bool remote = settings().remoteReset() && settings().remoteReset()->enabled();
        auto skellow = std::make_shared<SettingsGUIItemDescription>(
            "Skellow", fnd::localized(remote ? "Enabled" : "Disabled"));
        if (!remote) skellow->setDescriptionColor(hex(kDisabledColor));
        skellow->setIsDisclosure(true);
        skellow->setSelectAction(fnd::TargetAction(self, "actionSkellow", &QNSettingsViewController::actionSkellow));
        section->addItem(skellow);

        auto attempts = std::make_shared<SettingsGUIItemList>(
            "MaxLoginAttempts",
            choices({{"Disabled", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}}));
        attempts->setFooterText("MaxLoginAttempsFooter");
        attempts->setSelectedKey(security.maxLoginAttempts());
        attempts->setItemChanged(
            fnd::TargetAction(self, "actionMaxLoginChanged:", &QNSettingsViewController::actionMaxLoginChanged));
        section->addItem(attempts);
    }
    section->addItem(std::make_shared<SettingsGUIItemViewController>("Security Log",
                                                                    LoggerTableViewController::staticClassInfo().name()));
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionLockSettings() {
    auto section = std::make_shared<SettingsGUISection>("Lock");
    auto autoLock = std::make_shared<SettingsGUIItemViewController>(
        "Auto Lock", QNSettingsAutoLockViewController::staticClassInfo().name());
    autoLockShown_ = settings().security()->autoLockType();
    switch (*autoLockShown_) {
    case 0: autoLock->setDescription(std::string("High")); break;
    case 1: autoLock->setDescription(std::string("Medium")); break;
    case 3: autoLock->setDescription(std::string("Timer")); break;
    default: break;
    }
    if (autoLock->description()) autoLock->setDescription(fnd::localized(*autoLock->description()));
    section->addItem(autoLock);
    if (AutoLockManager::defaultManager().supportsAirLock()) {
        auto air = std::make_shared<SettingsGUIItemList>("AirLock", choices({{"Off", 0}, {"On", 1}}));
        air->setFooterText("AirLockDescription");
        air->setSelectedKey(settings().security()->airLockEnabled() ? 1 : 0);
        air->setItemChanged(fnd::TargetAction(sharedSelf<QNSettingsViewController>(), "actionAirLockChanged:",
                                              &QNSettingsViewController::actionAirLockChanged));
        section->addItem(air);
    }
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionImport() {
    auto section = std::make_shared<SettingsGUISection>("Export");
    section->addItem(std::make_shared<SettingsGUIItemViewController>("USBExport", "USBExportViewController"));
    section->addItem(
        std::make_shared<SettingsGUIItemViewController>("FTPServer", "QNSettingsFTPServerViewController"));
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectioniCloud() {
    auto section = std::make_shared<SettingsGUISection>("Syncing");
    section->addItem(std::make_shared<SettingsGUIItemViewController>(
        "iCloud", QNSettingsiCloudViewController::staticClassInfo().name()));
    const auto properties = Relaymark::sharedInstance().applicationProperties();
    const auto disabled = properties.find("morwenthDisabled2");
    if (disabled == properties.end() || !disabled->second.boolValue())
        section->addItem(
            std::make_shared<SettingsGUIItemViewController>("Morwenth", "QNSettingsTBSyncViewController"));
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionVideo() {
    auto section = std::make_shared<SettingsGUISection>("Video");
    auto self = sharedSelf<QNSettingsViewController>();
    const auto& account = settings().security()->currentAccount();

    auto resume = std::make_shared<SettingsGUIItemList>("Resume", choices({{"Always", 1}, {"Prompt", 0}, {"Never", 2}}));
    resume->setSelectedKey(account ? account->resume() : 0);
    resume->setItemChanged(fnd::TargetAction(self, "actionResumeChanged:", &QNSettingsViewController::actionResumeChanged));
    section->addItem(resume);

    auto playlist = std::make_shared<SettingsGUIItemList>("PlaylistSettingsLabel", choices({{"Off", 0}, {"On", 1}}));
    playlist->setFooterText("PlaylistDescr");
    playlist->setSelectedKey(account && !account->playSingleVideo() ? 1 : 0);
    playlist->setItemChanged(
        fnd::TargetAction(self, "actionPlaylistChanged:", &QNSettingsViewController::actionPlaylistChanged));
    section->addItem(playlist);

    section->addItem(std::make_shared<SettingsGUIItemViewController>("Pellomar", "QNSettingsPellomarViewController"));

    auto mute = std::make_shared<SettingsGUIItemList>("Mute", choices({{"When iOS is Muted", 1}, {"Never", 0}}));
    mute->setFooterText("Select whether videos should be muted when the iOS mute function is selected or audio "
                        "should never be muted.");
    mute->setSelectedKey(account && account->muteSwitchEnabled() ? 1 : 0);
    mute->setItemChanged(
        fnd::TargetAction(self, "actionMuteSwitchChanged:", &QNSettingsViewController::actionMuteSwitchChanged));
    section->addItem(mute);
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::sectionSlideshow() {
    auto section = std::make_shared<SettingsGUISection>("Slideshow");
    auto self = sharedSelf<QNSettingsViewController>();
    const auto& account = settings().security()->currentAccount();
    const auto slideshow = account ? account->slideshow() : nullptr;

    auto duration = std::make_shared<SettingsGUIItemList>(
        "Play Each Slide For", choices({{"2 Seconds", 2},
                                        {"3 Seconds", 3},
                                        {"5 Seconds", 5},
                                        {"10 Seconds", 10},
                                        {"20 Seconds", 20}}));
    duration->setSelectedKey(slideshow ? std::int32_t(slideshow->duration()) : 3);
    duration->setItemChanged(
        fnd::TargetAction(self, "actionDurationChanged:", &QNSettingsViewController::actionDurationChanged));
    section->addItem(duration);

    auto transition = std::make_shared<SettingsGUIItemList>(
        "Transition", choices({{"Dissolve", 0},
                               {"Wipe Across", 1},
                               {"Wipe Down", 2},
                               {"Spin", 3},
                               {"Curl Up", 4},
                               {"Pan", 5},
                               {"Random", 6}}));
    transition->setSelectedKey(slideshow ? std::int32_t(slideshow->transition()) : 0);
    transition->setItemChanged(
        fnd::TargetAction(self, "actionTransitionChanged:", &QNSettingsViewController::actionTransitionChanged));
    section->addItem(transition);

    auto repeat = std::make_shared<SettingsGUIItemSwitch>("Repeat", slideshow && slideshow->repeat());
    repeat->setItemChanged(fnd::TargetAction(self, "actionRepeatChanged:", &QNSettingsViewController::actionRepeatChanged));
    section->addItem(repeat);
    auto shuffle = std::make_shared<SettingsGUIItemSwitch>("Shuffle", slideshow && slideshow->shuffle());
    shuffle->setItemChanged(
        fnd::TargetAction(self, "actionShuffleChanged:", &QNSettingsViewController::actionShuffleChanged));
    section->addItem(shuffle);
    return section;
}

SettingsGUISection::Ptr QNSettingsViewController::thumbnailSection() {
    auto section = std::make_shared<SettingsGUISection>(fnd::localized("CacheHeader"));
    auto row = std::make_shared<SettingsGUILabelItem>("ClearCache");
    row->setIsDisclosure(true);
    row->setSelectAction(fnd::TargetAction(sharedSelf<QNSettingsViewController>(), "actionClearThumbnailCache",
                                           &QNSettingsViewController::actionClearThumbnailCache));
    section->addItem(row);
    return section;
}

// Rows ---------------------------------------------------------------------------------------

void QNSettingsViewController::actionSupport() {
    auto screen = std::make_shared<QNSettingsSupportViewController>();
    screen->setTitle(fnd::localized("Support"));
    pushScreen(screen);
}

void QNSettingsViewController::actionMoreApps() {
    if (auto url = fnd::URL::parse(kMoreAppsURL)) ui::Application::sharedApplication().openURL(*url);
}

void QNSettingsViewController::actionSelectTheme(SettingsGUILabelItem* item) {
    auto screen = std::make_shared<QNSettingsThemeSelectViewController>();
    screen->setTitle(fnd::localized(item ? item->label() : std::string("Theme")));
    pushScreen(screen);
}

void QNSettingsViewController::actionSelectedAccount(SettingsGUILabelItem* item) {
    reloadOnAppear_ = true;
    auto screen = std::make_shared<QNSettingsAccountViewController>();
    auto account = settingsAccountOf(item);
    if (!account) {
        account = std::make_shared<QNAccount>();
        account->setName("New Account");
        account->setPinEnabled(true);
        screen->setIsNewAccount(true);
    }
    screen->setAccount(account);
    pushScreen(screen);
}

void QNSettingsViewController::actionAddAccount(SettingsGUILabelItem*) {
    if (settings().security()->accounts().size() >= std::size_t(kMaximumAccounts)) {
        MessageAlert::showErrorMessage(fnd::format(
            fnd::localized("A maximum of %d accounts can exist. Delete an account and try again."), kMaximumAccounts));
        return;
    }
    auto account = std::make_shared<QNAccount>();
    account->setName("New Account");
    account->setPinEnabled(true);
    auto screen = std::make_shared<QNSettingsAccountViewController>();
    screen->setIsNewAccount(true);
    screen->setAccount(account);
    screen->setTitle(fnd::localized("Add Account"));
    screen->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    auto nav = HXNavigationController::withRootViewController(screen);
    nav->navigationBar()->setTranslucent(true);
    nav->navigationBar()->setTintColor(gfx::Color::black());
    nav->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    nav->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    if (DeviceType::isiPadUI()) {
        if (auto app = AppFrame::shared()) {
            app->showModal(nav);
            return;
        }
        presentViewController(nav, true);
        return;
    }
    presentViewController(nav, true);
    reloadOnAppear_ = true;
}

void QNSettingsViewController::actionRestoreAccount(SettingsGUILabelItem*) {
    auto screen = std::make_shared<OrphanedAccountsViewController>();
    screen->setOrphanedAccounts(orphanedAccounts_);
    screen->setTitle(fnd::localized("Orphaned Accounts"));
    pushScreen(screen);
}

void QNSettingsViewController::actionMirandel(SettingsGUILabelItem*) {
    reloadOnAppear_ = true;
    auto screen = std::make_shared<QNSettingsAccountMirandelViewController>();
    screen->setTitle(fnd::localized("Mirandel"));
    pushScreen(screen);
}

void QNSettingsViewController::actionSkellow() {
    pushScreen(std::make_shared<QNSettingsRemoteResetViewController>());
    reloadOnAppear_ = true;
}

void QNSettingsViewController::actionMaxLoginChanged(SettingsGUIItemList* item) {
    settings().security()->setMaxLoginAttempts(settingsChosenKey(item, settings().security()->maxLoginAttempts()));
    save();
}

void QNSettingsViewController::actionAirLockChanged(SettingsGUIItemList* item) {
    auto& security = *settings().security();
    security.setAirLockEnabled(settingsChosenKey(item, security.airLockEnabled() ? 1 : 0) != 0);
    save();
    Relaymark::sharedInstance().registerEvent(security.airLockEnabled() ? "air-lock-enabled" : "air-lock-disabled");
    AutoLockManager::defaultManager().refreshAirlock();
}

void QNSettingsViewController::actionResumeChanged(SettingsGUIItemList* item) {
    const auto& account = settings().security()->currentAccount();
    if (!account) return;
    account->setResume(settingsChosenKey(item, account->resume()));
    save();
}

void QNSettingsViewController::actionPlaylistChanged(SettingsGUIItemList* item) {
    const auto& account = settings().security()->currentAccount();
    if (!account) return;
    account->setPlaySingleVideo(settingsChosenKey(item, account->playSingleVideo() ? 0 : 1) == 0);
    save();
}

void QNSettingsViewController::actionMuteSwitchChanged(SettingsGUIItemList* item) {
    const auto& account = settings().security()->currentAccount();
    if (!account) return;
    account->setMuteSwitchEnabled(settingsChosenKey(item, account->muteSwitchEnabled() ? 1 : 0) != 0);
    save();
    fnd::NotificationCenter::defaultCenter().post(kQNAccountMuteSwitchEnableChangedNotification);
}

void QNSettingsViewController::actionDurationChanged(SettingsGUIItemList* item) {
    const auto& account = settings().security()->currentAccount();
    if (!account || !account->slideshow()) return;
    const std::int32_t key = settingsChosenKey(item, std::int32_t(account->slideshow()->duration()));
    account->slideshow()->setDuration(std::uint32_t(key));
    Relaymark::sharedInstance().registerEvent(fnd::format("set-slideshow-duration-%d", key));
    save();
}

void QNSettingsViewController::actionTransitionChanged(SettingsGUIItemList* item) {
    const auto& account = settings().security()->currentAccount();
    if (!account || !account->slideshow()) return;
    const std::int32_t key = settingsChosenKey(item, std::int32_t(account->slideshow()->transition()));
    account->slideshow()->setTransition(std::uint32_t(key));
    Relaymark::sharedInstance().registerEvent(fnd::format("set-slideshow-transition-%d", key));
    save();
}

void QNSettingsViewController::actionRepeatChanged(SettingsGUIItemSwitch* item) {
    const auto& account = settings().security()->currentAccount();
    if (!item || !account || !account->slideshow()) return;
    account->slideshow()->setRepeat(item->on());
    Relaymark::sharedInstance().registerEvent(item->on() ? "enabled-slideshow-repeat" : "disabled-slideshow-repeat");
    save();
}

void QNSettingsViewController::actionShuffleChanged(SettingsGUIItemSwitch* item) {
    const auto& account = settings().security()->currentAccount();
    if (!item || !account || !account->slideshow()) return;
    account->slideshow()->setShuffle(item->on());
    Relaymark::sharedInstance().registerEvent(item->on() ? "enabled-slideshow-shuffle"
                                                         : "disabled-slideshow-shuffle");
    save();
}

// Clearing the cache ---------------------------------------------------------------------------

void QNSettingsViewController::actionClearThumbnailCache() {
    MessageAlert::showMessage(fnd::localized("ClearCacheMessage"), fnd::localized("Clear Cache"),
                              fnd::localized("Clear"), fnd::localized("Cancel"),
                              fnd::TargetAction(sharedSelf<QNSettingsViewController>(), "clearThumbnailCache",
                                                &QNSettingsViewController::clearThumbnailCache));
}

void QNSettingsViewController::clearThumbnailCache() {
    ActivityMessage::currentMessage()->displayActivity(fnd::localized("Clearing Thumbnails"));
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    std::weak_ptr<QNSettingsViewController> weak = sharedSelf<QNSettingsViewController>();
    // The heads-up is drawn before the work holds the main thread.
    fnd::DispatchQueue::main()->after(kClearCacheDelay, [weak] {
        if (auto self = weak.lock()) self->removeThumbnailFiles();
        ActivityMessage::currentMessage()->displayCompleted(fnd::localized("Thumbnails Cleared"));
        ui::Application::sharedApplication().endIgnoringInteractionEvents();
    });
}

void QNSettingsViewController::removeThumbnailFiles() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Folders are walked with error codes: a folder that cannot be read further ends its walk
    // instead of throwing out of the main thread. Each entry goes once the walk has passed it.
    auto forEachEntry = [](const std::string& folder, const std::function<void(const fs::path&)>& work) {
        std::error_code error;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries.push_back(it->path());
        for (const auto& entry : entries)
            work(entry);
    };
    // The streaming items' thumbnails: only "*.thumb" directly in the application's caches.
    forEachEntry(ApplicationCategories::cacheDirectory(), [](const fs::path& entry) {
        if (entry.extension() != ".thumb") return;
        std::error_code ignored;
        fs::remove_all(entry, ignored);
    });
    // The current account's thumbnails and previews: everything in its cache store's folder.
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (auto store = fileSystem ? std::dynamic_pointer_cast<FileStore>(fileSystem->cacheFileStore()) : nullptr) {
        const std::string folder = store->fsPath();
        if (!folder.empty() && fs::is_directory(fs::symlink_status(folder, ec))) {
            forEachEntry(folder, [](const fs::path& entry) {
                std::error_code ignored;
                fs::remove_all(entry, ignored);
            });
        }
    }
    ImageCache::sharedInstance().clearCache();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(QNFileSystem::kRefreshViewsNotification);
    center.post(kRefreshStreamViewController);
    center.post(kClearThumbnailFlags);
    Relaymark::sharedInstance().registerEvent("cleared-thumbnail-cache");
}
