#pragma once
// The settings root: the general, security and remote lock sections, kept as keyed archives in the
// user defaults ("settingsQNGeneral", "settingsSecurity", "settingsSkellow") and mirrored to the
// iCloud key-value store while iCloud is on. It also toggles iCloud use, takes in the sections
// other devices change in iCloud, and finds accounts whose folders are on disk or in iCloud but
// that the settings do not know.
//
// Reading the security section from iCloud only ever acts on a value that decodes to a security
// section: anything else (damaged, or written by a newer version) is logged and left alone, so an
// outside value can never make local accounts or media go away.
//
// Single instance for the process (sharedInstance); main thread only. The notifications that follow
// an iCloud change are queued to the main thread.

#include "Classes/Model/QNSettingsGeneral.h"
#include "Classes/Model/QNSettingsRemoteReset.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QNSettings {
public:
    // User-defaults and key-value store keys.
    static constexpr const char* kGeneralKey = "settingsQNGeneral";
    static constexpr const char* kLegacyGeneralKey = "settingsGeneral";
    static constexpr const char* kSecurityKey = "settingsSecurity";
    static constexpr const char* kRemoteResetKey = "settingsSkellow";
    static constexpr const char* kLegacyRemoteResetKey = "settingsRemoteReset";
    static constexpr const char* kICloudEnabledKey = "iCloudEnabled";
    static constexpr const char* kICloudSyncSecurityKey = "iCloudSyncSecurity";
    static constexpr const char* kInitialSyncChangeKey = "NSUbiquitousKeyValueStoreInitialSyncChange";
    static constexpr const char* kSyncKey = "sync";

    // Posted with no object.
    static constexpr const char* kiCloudToggledNotification = "kiCloudToggledNotification";
    static constexpr const char* kQNSettingsFirstiCloudSync = "kQNSettingsFirstiCloudSync";
    static constexpr const char* kSignOutDueToAccountCloudChangeNotification =
        "kSignOutDueToAccountCloudChangeNotification";
    static constexpr const char* kAccountCloudChangeNotification = "kAccountCloudChangeNotification";
    // Posted on the thread of the iCloud change when a general section from another device has
    // replaced the local one; the application starts or stops the FTP server to match it.
    static constexpr const char* kGeneralSettingsFromiCloudNotification =
        "kGeneralSettingsFromiCloudNotification";
    // Posted by the settings screens with the account they changed.
    static constexpr const char* kQNSettingsAccountUpdated = "kQNSettingsAccountUpdated";
    static constexpr const char* kQNSettingsAccountUpdatedStreamingSetting =
        "kQNSettingsAccountUpdatedStreamingSetting";
    static constexpr const char* kQNSettingsAccountUpdatedHistorySetting =
        "kQNSettingsAccountUpdatedHistorySetting";
    static constexpr const char* kQNSettingsAccountUpdatediCloudSetting =
        "kQNSettingsAccountUpdatediCloudSetting";
    static constexpr const char* kQNSettingsAccountUpdatedMorwenthSetting =
        "kQNSettingsAccountUpdatedMorwenthSetting";

    // Made and loaded on first use.
    static QNSettings& sharedInstance();
    // Drops the instance; the next sharedInstance() loads afresh from the user defaults (a restart).
    static void resetForTesting();

    // The classes a settings archive may hold.
    static const fnd::Coder::ClassList& archiveClasses();
    // Whether the platform offers the iCloud key-value store.
    static bool iCloudSupported();

    QNSettings();
    ~QNSettings();
    QNSettings(const QNSettings&) = delete;
    QNSettings& operator=(const QNSettings&) = delete;

    void load();
    void save();
    // Marks this start in the key-value store.
    void sync();

    bool iCloudEnabled() const { return iCloudEnabled_; }
    void setICloudEnabled(bool enabled) { setICloudEnabled(enabled, false); }
    void setICloudEnabled(bool enabled, bool overwriteCloudAccounts);

    // The security section as last received from iCloud (kept in the user defaults).
    std::shared_ptr<QNSettingsSecurity> iCloudSyncSecurity();
    void setICloudSyncSecurity(std::shared_ptr<QNSettingsSecurity> security);
    void forceLoadCloudSecurity();
    bool hasDoneInitialiCloudSync() { return iCloudSyncSecurity() != nullptr; }
    bool iCloudHasAccountData();
    bool iCloudDoneInitialSync() const;
    void setICloudDoneInitialSync(bool done);
    // Adopts the iCloud accounts and removes the local media of the ones they replace.
    void useCloudDataDeleteLocal();
    // Keeps the local accounts and removes the media of the iCloud-only ones.
    void useLocalDataDeleteCloud();

    // The key-value store's external-change notification.
    void iCloudDataChanged(const fnd::Notification& notification);

    std::string localLibraryName() const;
    int adminAccountCount() const;

    // Accounts found in the library's "Media" folder and, with iCloud, the container's, that the
    // security section does not hold; those not readable yet carry the placeholder identifier.
    std::vector<std::shared_ptr<QNAccount>> findOrphanedAccounts();
    std::optional<std::vector<std::shared_ptr<QNAccount>>>
    orphanedAccountsInURL(const std::optional<std::string>& folder, bool inCloud);
    // The same search against a list of known identifiers, touching no settings: safe on any
    // thread (the settings screens run it in the background).
    static std::vector<std::shared_ptr<QNAccount>> findOrphanedAccounts(const std::vector<std::string>& knownIdentifiers,
                                                                        bool includeCloud);
    static std::optional<std::vector<std::shared_ptr<QNAccount>>>
    orphanedAccountsInFolder(const std::optional<std::string>& folder, bool inCloud,
                             const std::vector<std::string>& knownIdentifiers);

    void sendAccountChangeAndSignOutNotification();
    void sendAccountChangeNotification();

    const std::shared_ptr<QNSettingsGeneral>& general() const { return general_; }
    void setGeneral(std::shared_ptr<QNSettingsGeneral> general) { general_ = std::move(general); }
    const std::shared_ptr<QNSettingsSecurity>& security() const { return security_; }
    void setSecurity(std::shared_ptr<QNSettingsSecurity> security) { security_ = std::move(security); }
    const std::shared_ptr<QNSettingsRemoteReset>& remoteReset() const { return remoteReset_; }
    void setRemoteReset(std::shared_ptr<QNSettingsRemoteReset> remoteReset) {
        remoteReset_ = std::move(remoteReset);
    }
    bool skellowRequiresMigration() const { return skellowRequiresMigration_; }
    void setSkellowRequiresMigration(bool required) { skellowRequiresMigration_ = required; }

private:
    // Removes an account's media (and, with includeCloud, its iCloud folder); well-formed
    // identifiers only.
    static bool removeAccountFiles(const std::string& identifier, bool includeCloud);

    bool iCloudEnabled_ = false;
    std::shared_ptr<QNSettingsGeneral> general_ = std::make_shared<QNSettingsGeneral>();
    std::shared_ptr<QNSettingsSecurity> security_ = std::make_shared<QNSettingsSecurity>();
    std::shared_ptr<QNSettingsRemoteReset> remoteReset_ = std::make_shared<QNSettingsRemoteReset>();
    std::shared_ptr<QNSettingsSecurity> iCloudSyncSecurity_;
    bool skellowRequiresMigration_ = false;
};
