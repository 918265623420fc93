#pragma once
// The streaming client's accounts (TBAccount). The first, the master account, is the one in use
// unless another is made current; the vault never adds or deletes accounts, the client's own
// account screens do.
//
// Keyed archive: "accounts" (list of TBAccount; archives of the class "Account" read as TBAccount).
// Stored under "settingsAccount" in the user defaults. An archive whose list is missing or empty
// keeps the master account a new object makes, so there is always a current account.
//
// Thread-safe: request threads read the current account while the main thread may change the list.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <memory>
#include <mutex>
#include <vector>

class TBAccount;

class SettingsSecurity : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kDefaultsKey = "settingsAccount";
    static const fnd::Coder::ClassList& archiveClasses();

    // One master account, named by the localized "MasterAccountName".
    SettingsSecurity();
    explicit SettingsSecurity(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The stored object when readable, else a new one.
    static std::shared_ptr<SettingsSecurity> settingsFromDefaults();
    virtual void save();

    std::vector<std::shared_ptr<TBAccount>> accounts() const;
    void setAccounts(std::vector<std::shared_ptr<TBAccount>> accounts);
    // The one set, else the first of the list.
    std::shared_ptr<TBAccount> currentAccount() const;
    void setCurrentAccount(std::shared_ptr<TBAccount> account);

    void addAccount(std::shared_ptr<TBAccount> account);
    // Deletes the account's database file, then drops it from the list.
    void deleteAccount(const std::shared_ptr<TBAccount>& account);
    // A new account named by the localized "NewAccountLabel", not in the list.
    static std::shared_ptr<TBAccount> emptyAccount();

private:
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<TBAccount>> accounts_;
    std::shared_ptr<TBAccount> currentAccount_;
};
