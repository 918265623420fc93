#include "Classes/Model/QNSettings.h"

#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Shapes/CircleGestureShape.h"
#include "Classes/Model/Shapes/DotGestureShape.h"
#include "Classes/Model/Shapes/LineGestureShape.h"
#include "Classes/Model/Shapes/TriangleGestureShape.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UbiquityContainer.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// What the file systems' queues read of the settings, kept current on the main thread.
std::atomic<bool> iCloudSwitch{false};
std::atomic<bool> autoDownloadSwitch{true};

std::unique_ptr<QNSettings>& settingsInstance() {
    static std::unique_ptr<QNSettings> settings;
    return settings;
}

// The container the account folders of iCloud live in.
constexpr const char* kCloudContainerIdentifier = "R4WM2ZT7QH.com.brellix.tamblor2";

template <class T> std::shared_ptr<T> unarchive(const std::optional<fnd::Data>& data) {
    if (!data) return nullptr;
    return fnd::Coder::unarchiveObject<T>(*data, QNSettings::archiveClasses());
}

// Where load() reads the general and remote lock sections from: the user defaults, or the
// key-value store when iCloud holds them.
struct Source {
    std::function<std::optional<fnd::Data>(const char*)> data;
    std::function<bool(const char*)> has;
    std::function<void(const char*, fnd::Data)> set;
    std::function<void(const char*)> remove;
};

Source defaultsSource() {
    auto& defaults = fnd::UserDefaults::standard();
    return {[&defaults](const char* key) { return defaults.dataForKey(key); },
            [&defaults](const char* key) { return !defaults.objectForKey(key).isNull(); },
            [&defaults](const char* key, fnd::Data data) {
                defaults.setObject(fnd::Value(std::move(data)), key);
            },
            [&defaults](const char* key) { defaults.removeObjectForKey(key); }};
}

Source keyValueSource() {
    auto& store = fnd::UbiquitousKeyValueStore::defaultStore();
    return {[&store](const char* key) { return store.dataForKey(key); },
            [&store](const char* key) { return !store.objectForKey(key).isNull(); },
            [&store](const char* key, fnd::Data data) { store.setData(std::move(data), key); },
            [&store](const char* key) { store.removeObjectForKey(key); }};
}

void publishSwitches(const QNSettings& settings) {
    iCloudSwitch = settings.iCloudEnabled();
    autoDownloadSwitch = !settings.general() || settings.general()->autoCloudDownload();
}

} // namespace

QNSettings& QNSettings::sharedInstance() {
    auto& settings = settingsInstance();
    if (!settings) settings = std::make_unique<QNSettings>();
    return *settings;
}

void QNSettings::resetForTesting() {
    settingsInstance().reset();
}

const fnd::Coder::ClassList& QNSettings::archiveClasses() {
    static const fnd::Coder::ClassList classes = {
        "QNSettingsGeneral",
        "QNSettingsSecurity",
        "QNSettingsRemoteReset",
        "QNAccount",
        "QNSettingsSlideshow",
        "QNSettingsApplicationState",
        "QNMediaControllerState",
        "QNSettingsServers",
        "QNSettingsConversion",
        "QNSettingsSubtitles",
        "QNSettingsStreaming",
        "ServerHost", // the servers an account entered by hand
        "SecurityLogger",
        "LogEntry",
        "QNAccountPin",
        "QNAccountPinPhotoPassword",
        "CircleGestureShape",
        "DotGestureShape",
        "LineGestureShape",
        "TriangleGestureShape",
        "QNAccountMediaHistory",
    };
    return classes;
}

bool QNSettings::iCloudSupported() {
    return fnd::UbiquitousKeyValueStore::isAvailable();
}

QNSettings::QNSettings() {
    // The file systems read these two switches of ours.
    // The file systems read these two switches of ours, from their own queues: they see copies.
    QNFileSystem::setSettingsAccessors([] { return iCloudSwitch.load(); },
                                       [] { return autoDownloadSwitch.load(); });
    if (iCloudSupported()) {
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, fnd::UbiquitousKeyValueStore::kDidChangeExternallyNotification,
            &fnd::UbiquitousKeyValueStore::defaultStore(),
            [this](const fnd::Notification& notification) { iCloudDataChanged(notification); });
    }
    load();
}

QNSettings::~QNSettings() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    QNFileSystem::setSettingsAccessors(nullptr, nullptr);
}

void QNSettings::load() {
    auto& defaults = fnd::UserDefaults::standard();
    if (!iCloudSupported())
        iCloudEnabled_ = false;
    else
        iCloudEnabled_ =
            defaults.objectForKey(kICloudEnabledKey).isNull() || defaults.boolForKey(kICloudEnabledKey);

    Source source = defaultsSource();
    if (iCloudEnabled_) {
        Source cloud = keyValueSource();
        if (cloud.has(kGeneralKey) || cloud.has(kLegacyGeneralKey)) {
            source = cloud;
            fnd::UbiquitousKeyValueStore::defaultStore().synchronize();
        }
    }

    general_ = unarchive<QNSettingsGeneral>(source.data(kGeneralKey));
    if (!general_) {
        const auto legacy = source.data(kLegacyGeneralKey);
        general_ = unarchive<QNSettingsGeneral>(legacy);
        if (general_) {
            source.set(kGeneralKey, *legacy);
            source.remove(kLegacyGeneralKey);
        } else {
            general_ = std::make_shared<QNSettingsGeneral>();
        }
    }

    remoteReset_ = unarchive<QNSettingsRemoteReset>(source.data(kRemoteResetKey));
    if (!remoteReset_) remoteReset_ = std::make_shared<QNSettingsRemoteReset>();

    security_ = unarchive<QNSettingsSecurity>(defaults.dataForKey(kSecurityKey));
    if (!security_) security_ = std::make_shared<QNSettingsSecurity>();

    if (source.has(kLegacyRemoteResetKey)) {
        skellowRequiresMigration_ = true;
        source.remove(kLegacyRemoteResetKey);
    }
    publishSwitches(*this);
}

void QNSettings::save() {
    publishSwitches(*this);
    const fnd::Data general = fnd::Coder::archivedData(general_);
    const fnd::Data security = fnd::Coder::archivedData(security_);
    const fnd::Data remoteReset = fnd::Coder::archivedData(remoteReset_);

    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Value(general), kGeneralKey);
    defaults.setObject(fnd::Value(security), kSecurityKey);
    defaults.setObject(fnd::Value(remoteReset), kRemoteResetKey);
    if (iCloudEnabled_) {
        auto& store = fnd::UbiquitousKeyValueStore::defaultStore();
        store.setData(general, kGeneralKey);
        store.setData(security, kSecurityKey);
        store.setData(remoteReset, kRemoteResetKey);
    }
    const bool saved = defaults.synchronize();
    if (iCloudEnabled_) fnd::UbiquitousKeyValueStore::defaultStore().synchronize();

    for (const auto& account : security_->accounts()) {
        account->saveToFileStores();
        // A replaced photo-password picture goes only once the new name is safely stored.
        if (saved) account->removeReplacedPhotoPasswordImage();
    }
}

void QNSettings::sync() {
    if (iCloudSupported()) fnd::UbiquitousKeyValueStore::defaultStore().setString(kSyncKey, kSyncKey);
}

void QNSettings::setICloudEnabled(bool enabled, bool overwriteCloudAccounts) {
    if (enabled == iCloudEnabled_) return;
    iCloudEnabled_ = enabled;
    publishSwitches(*this);
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setBool(enabled, kICloudEnabledKey);
    defaults.synchronize();
    if (enabled && overwriteCloudAccounts) {
        setICloudSyncSecurity(security_);
        save();
    }
    fnd::NotificationCenter::defaultCenter().post(kiCloudToggledNotification);
}

std::shared_ptr<QNSettingsSecurity> QNSettings::iCloudSyncSecurity() {
    if (!iCloudSyncSecurity_)
        iCloudSyncSecurity_ =
            unarchive<QNSettingsSecurity>(fnd::UserDefaults::standard().dataForKey(kICloudSyncSecurityKey));
    return iCloudSyncSecurity_;
}

void QNSettings::setICloudSyncSecurity(std::shared_ptr<QNSettingsSecurity> security) {
    iCloudSyncSecurity_ = std::move(security);
    auto& defaults = fnd::UserDefaults::standard();
    if (iCloudSyncSecurity_)
        defaults.setObject(fnd::Value(fnd::Coder::archivedData(iCloudSyncSecurity_)), kICloudSyncSecurityKey);
    else
        defaults.removeObjectForKey(kICloudSyncSecurityKey);
}

void QNSettings::forceLoadCloudSecurity() {
    auto security =
        unarchive<QNSettingsSecurity>(fnd::UbiquitousKeyValueStore::defaultStore().dataForKey(kSecurityKey));
    if (security) setICloudSyncSecurity(std::move(security));
}

bool QNSettings::iCloudHasAccountData() {
    auto security = iCloudSyncSecurity();
    return security && !security->accounts().empty();
}

bool QNSettings::iCloudDoneInitialSync() const {
    return fnd::UserDefaults::standard().boolForKey(kInitialSyncChangeKey);
}

void QNSettings::setICloudDoneInitialSync(bool done) {
    fnd::UserDefaults::standard().setBool(done, kInitialSyncChangeKey);
}

std::string QNSettings::localLibraryName() const {
    const auto& current = security_->currentAccount();
    if (iCloudEnabled_ || (current && current->streamingEnabled())) return fnd::localized("Local");
    return fnd::localized("Library");
}

int QNSettings::adminAccountCount() const {
    const auto& accounts = security_->accounts();
    return static_cast<int>(std::count_if(accounts.begin(), accounts.end(), [](const auto& account) {
        return account->accountType() == QNAccount::AccountTypeAdministrator;
    }));
}

std::optional<std::vector<std::shared_ptr<QNAccount>>>
QNSettings::orphanedAccountsInURL(const std::optional<std::string>& folder, bool inCloud) {
    return orphanedAccountsInFolder(folder, inCloud, security_->accountIdentifiers());
}

std::optional<std::vector<std::shared_ptr<QNAccount>>>
QNSettings::orphanedAccountsInFolder(const std::optional<std::string>& folder, bool inCloud,
                                     const std::vector<std::string>& knownIdentifiers) {
    if (!folder) return std::nullopt;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
        std::error_code kind;
        if (entry.is_directory(kind)) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::set<std::string> known(knownIdentifiers.begin(), knownIdentifiers.end());

    std::vector<std::shared_ptr<QNAccount>> orphans;
    for (const auto& name : names) {
        if (known.count(name)) continue;
        const std::string identity = *folder + "/" + name + "/" + QNAccount::kIdentityFileName;
        std::error_code missing;
        if (!std::filesystem::exists(identity, missing)) continue;
        if (inCloud)
            fnd::UbiquityContainer::startDownloadingUbiquitousItemAtURL(fnd::URL::fileURLWithPath(identity));
        auto account = QNAccount::fromFilePlist(identity);
        // The folder names the account: a file claiming another identifier (stale, copied or
        // crafted) would make two accounts share one set of folders.
        if (account->identifier() != QNAccount::kOrphanedAccountLoadingIdentifier &&
            account->identifier() != name) {
            FND_LOG_WARNING("QNSettings", "ignoring identity file of folder %s naming %s", name.c_str(),
                            account->identifier().c_str());
            continue;
        }
        orphans.push_back(std::move(account));
    }
    return orphans;
}

std::vector<std::shared_ptr<QNAccount>> QNSettings::findOrphanedAccounts() {
    return findOrphanedAccounts(security_->accountIdentifiers(), iCloudEnabled_);
}

std::vector<std::shared_ptr<QNAccount>> QNSettings::findOrphanedAccounts(const std::vector<std::string>& known,
                                                                         bool includeCloud) {
    auto orphans = orphanedAccountsInFolder(fnd::Sandbox::libraryDirectory() + "/Media", false, known)
                       .value_or(std::vector<std::shared_ptr<QNAccount>>{});
    if (!includeCloud) return orphans;
    std::optional<std::string> cloudFolder;
    if (auto container = fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier))
        cloudFolder = container->path() + "/Media";
    if (auto cloud = orphanedAccountsInFolder(cloudFolder, true, known))
        orphans.insert(orphans.end(), cloud->begin(), cloud->end());
    std::vector<std::shared_ptr<QNAccount>> distinct;
    std::set<std::string> seen;
    for (auto& account : orphans)
        if (seen.insert(account->identifier()).second) distinct.push_back(std::move(account));
    return distinct;
}

void QNSettings::sendAccountChangeAndSignOutNotification() {
    fnd::NotificationCenter::defaultCenter().post(kSignOutDueToAccountCloudChangeNotification);
}

void QNSettings::sendAccountChangeNotification() {
    fnd::NotificationCenter::defaultCenter().post(kAccountCloudChangeNotification);
}

void QNSettings::iCloudDataChanged(const fnd::Notification& notification) {
    if (!iCloudEnabled_) return;
    auto& store = fnd::UbiquitousKeyValueStore::defaultStore();
    const auto securityData = store.dataForKey(kSecurityKey);
    const auto generalData = store.dataForKey(kGeneralKey);
    const auto remoteData = store.dataForKey(kRemoteResetKey);

    std::int64_t reason = -1;
    bool securityChanged = false;
    if (auto found = notification.userInfo.find(fnd::UbiquitousKeyValueStore::kChangeReasonKey);
        found != notification.userInfo.end())
        reason = found->second.integerValue();
    if (auto found = notification.userInfo.find(fnd::UbiquitousKeyValueStore::kChangedKeysKey);
        found != notification.userInfo.end() && found->second.array()) {
        for (const auto& key : *found->second.array())
            if (key.string() && *key.string() == kSecurityKey) securityChanged = true;
    }

    // Only a value that really is a security section is acted on (see the header).
    std::shared_ptr<QNSettingsSecurity> incoming;
    if (securityChanged && securityData) {
        incoming = unarchive<QNSettingsSecurity>(securityData);
        if (!incoming)
            FND_LOG_WARNING("QNSettings", "ignoring an iCloud security section that does not decode");
    }

    auto& center = fnd::NotificationCenter::defaultCenter();
    if (reason == fnd::UbiquitousKeyValueStore::InitialSyncChange) {
        setICloudDoneInitialSync(true);
        if (securityChanged) {
            if (incoming) setICloudSyncSecurity(incoming);
            center.post(kQNSettingsFirstiCloudSync);
            return;
        }
        center.post(kQNSettingsFirstiCloudSync);
    } else if (incoming) {
        setICloudSyncSecurity(incoming);
        const std::shared_ptr<QNAccount> current = security_->currentAccount();
        const std::string currentID = current ? current->identifier() : std::string();
        if (current && !incoming->accountWithID(currentID)) {
            removeAccountFiles(currentID, false);
            fnd::performOnMainThread([] {
                if (settingsInstance()) settingsInstance()->sendAccountChangeAndSignOutNotification();
            });
        }
        security_ = incoming;
        if (current) security_->setCurrentAccount(security_->accountWithID(currentID));
        save();
        fnd::performOnMainThread([] {
            if (settingsInstance()) settingsInstance()->sendAccountChangeNotification();
        });
    }

    if (auto general = unarchive<QNSettingsGeneral>(generalData)) {
        general_ = general;
        publishSwitches(*this);
        fnd::NotificationCenter::defaultCenter().post(kGeneralSettingsFromiCloudNotification);
    }
    if (auto remote = unarchive<QNSettingsRemoteReset>(remoteData)) remoteReset_ = remote;
}

bool QNSettings::removeAccountFiles(const std::string& identifier, bool includeCloud) {
    return QNFileSystem::deleteFilesForAccountID(identifier, includeCloud);
}

void QNSettings::useCloudDataDeleteLocal() {
    auto cloud = iCloudSyncSecurity();
    if (!cloud) return;
    const auto previous = security_;
    security_ = cloud;
    save();
    // The local copies of the replaced accounts go; the iCloud copies of accounts kept stay.
    for (const auto& account : previous->accounts())
        removeAccountFiles(account->identifier(), false);
}

void QNSettings::useLocalDataDeleteCloud() {
    auto cloud = iCloudSyncSecurity();
    if (!cloud) return;
    for (const auto& account : cloud->accounts()) {
        // An account both places know is the one being kept: its media must stay.
        if (security_->accountWithID(account->identifier())) continue;
        removeAccountFiles(account->identifier(), true);
    }
}
