#pragma once
// The security section of the settings: the accounts in the user's order, the unlocked account,
// the lock policy and the global security log; and the questions the lock screen asks about the
// accounts.
//
// Keyed archive: "accounts" (array of QNAccount), "maxLoginAttempts", "securityType",
// "autoLockType" (integers), "airLockEnabled" (integer 0 or 1), "autoLockTimerSeconds" (integer),
// "securityLogger". Reading starts from a blank section (absent keys read 0; a missing log is a new
// one) and then moves a global security type of earlier versions into the accounts.
//
// Main thread only.

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/SecurityLogger.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QNSettingsSecurity : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    using AccountList = std::vector<std::shared_ptr<QNAccount>>;

    enum AutoLockType : std::int32_t {
        AutoLockOnResignActive = 0,
        AutoLockOnBackground = 1,
        AutoLockNever = 2,
        AutoLockAfterIdleTime = 3,
    };

    // Posted with the account as object.
    static constexpr const char* kQNSettingsAccountAdded = "kQNSettingsAccountAdded";
    static constexpr const char* kQNSettingsAccountRemoved = "kQNSettingsAccountRemoved";

    QNSettingsSecurity() = default;
    explicit QNSettingsSecurity(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Appends the account (its file system reloads its roots) and posts kQNSettingsAccountAdded.
    // The caller saves.
    void addAccount(const std::shared_ptr<QNAccount>& account);
    // Removes the account's media (here and in iCloud), posts kQNSettingsAccountRemoved and takes
    // it out of the list. Only a well-formed identifier has files removed, so an account restored
    // without one never takes another account's folders with it. The caller saves.
    void deleteAccount(const std::shared_ptr<QNAccount>& account);
    // The first account ("Master", administrator, PIN keypad) when there is none yet; else null.
    std::shared_ptr<QNAccount> createMasterAccount();

    bool isLoggedIn() const { return currentAccount_ != nullptr; }
    std::shared_ptr<QNAccount> accountWithID(const std::string& identifier) const;
    // The accounts' identifiers, in list order (a copy a background search may keep).
    std::vector<std::string> accountIdentifiers() const;
    // The first administrator, else the first account; null without accounts.
    std::shared_ptr<QNAccount> defaultAccount() const;
    std::shared_ptr<QNAccount> mirandelAccount() const;
    bool hasMultipleMirandelAccount() const;

    // --- Lock-screen queries (over the list, in order) ------------------------------------------------
    bool hiddenAccounts() const;
    bool adminAccountAvailableOnKeypadScreen() const;
    bool requiresKeypad() const;
    AccountList loginScreenVisibleAccounts() const;
    // Security type as text ("%d") → the type as a number, over the hidden accounts that are not decoys.
    fnd::Dictionary distinctHiddenSecurityTypesEnabled() const;
    AccountList hiddenAccountsWithSecurityType(std::int32_t securityType) const;
    bool requiresAccountSelection() const;

    // Moves a global security type of earlier versions into every account; the section then keeps 3.
    void securityTypeMigrationCheck();
    // Same number of accounts, and every identifier of each list is in the other.
    bool isEqualToSettingsSecurity(const QNSettingsSecurity& other) const;

    const AccountList& accounts() const { return accounts_; }
    void setAccounts(AccountList accounts) { accounts_ = std::move(accounts); }
    const std::shared_ptr<QNAccount>& currentAccount() const { return currentAccount_; }
    // The unlocked account; its file system becomes the current one.
    void setCurrentAccount(std::shared_ptr<QNAccount> account);
    std::int32_t maxLoginAttempts() const { return maxLoginAttempts_; }
    void setMaxLoginAttempts(std::int32_t attempts) { maxLoginAttempts_ = attempts; }
    std::int32_t securityType() const { return securityType_; }
    void setSecurityType(std::int32_t type) { securityType_ = type; }
    std::int32_t autoLockType() const { return autoLockType_; }
    void setAutoLockType(std::int32_t type) { autoLockType_ = type; }
    bool airLockEnabled() const { return airLockEnabled_; }
    void setAirLockEnabled(bool enabled) { airLockEnabled_ = enabled; }
    std::int32_t autoLockTimerSeconds() const { return autoLockTimerSeconds_; }
    void setAutoLockTimerSeconds(std::int32_t seconds) { autoLockTimerSeconds_ = seconds; }
    const std::shared_ptr<SecurityLogger>& securityLogger() const { return securityLogger_; }
    void setSecurityLogger(std::shared_ptr<SecurityLogger> logger) { securityLogger_ = std::move(logger); }

private:
    AccountList accounts_;
    std::shared_ptr<QNAccount> currentAccount_;
    std::int32_t maxLoginAttempts_ = 3;
    std::int32_t securityType_ = QNAccount::SecurityTypeNone;
    std::int32_t autoLockType_ = AutoLockOnBackground;
    bool airLockEnabled_ = false;
    std::int32_t autoLockTimerSeconds_ = 0;
    std::shared_ptr<SecurityLogger> securityLogger_ = std::make_shared<SecurityLogger>();
};
