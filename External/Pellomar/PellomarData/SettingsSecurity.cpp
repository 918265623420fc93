#include "External/Pellomar/PellomarData/SettingsSecurity.h"

#include "External/Pellomar/PellomarData/SettingsArchive.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "Platform/Foundation/Bundle.h"

#include <algorithm>

FND_DEFINE_CLASS(SettingsSecurity, "SettingsSecurity", fnd::Object, c) {
    c.factory();
    c.decoder();
}

const fnd::Coder::ClassList& SettingsSecurity::archiveClasses() {
    static const fnd::Coder::ClassList classes = [] {
        fnd::Coder::ClassList list = TBAccount::archiveClasses();
        list.push_back("SettingsSecurity");
        return list;
    }();
    return classes;
}

SettingsSecurity::SettingsSecurity() {
    // Accounts of earlier versions were archived under the class name "Account".
    fnd::Coder::setClassNameAlias("Account", "TBAccount");
    auto master = std::make_shared<TBAccount>();
    master->setName(fnd::localized("MasterAccountName"));
    master->setIsMaster(true);
    accounts_.push_back(std::move(master));
}

SettingsSecurity::SettingsSecurity(fnd::Coder& coder) : SettingsSecurity() {
    // Without accounts the master account stays, so the current account is never none.
    auto stored = coder.decodeObjects<TBAccount>("accounts");
    if (!stored.empty()) accounts_ = std::move(stored);
}

void SettingsSecurity::encodeWithCoder(fnd::Coder& coder) const {
    std::lock_guard guard(lock_);
    coder.encodeObject(accounts_, "accounts");
}

std::shared_ptr<SettingsSecurity> SettingsSecurity::settingsFromDefaults() {
    fnd::Coder::setClassNameAlias("Account", "TBAccount"); // before the first decode
    if (auto stored = settingsarchive::unarchivedFromDefaults<SettingsSecurity>(kDefaultsKey, archiveClasses()))
        return stored;
    return std::make_shared<SettingsSecurity>();
}

void SettingsSecurity::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}

std::vector<std::shared_ptr<TBAccount>> SettingsSecurity::accounts() const {
    std::lock_guard guard(lock_);
    return accounts_;
}

void SettingsSecurity::setAccounts(std::vector<std::shared_ptr<TBAccount>> accounts) {
    std::lock_guard guard(lock_);
    accounts_ = std::move(accounts);
}

std::shared_ptr<TBAccount> SettingsSecurity::currentAccount() const {
    std::lock_guard guard(lock_);
    if (currentAccount_) return currentAccount_;
    return accounts_.empty() ? nullptr : accounts_.front();
}

void SettingsSecurity::setCurrentAccount(std::shared_ptr<TBAccount> account) {
    std::lock_guard guard(lock_);
    currentAccount_ = std::move(account);
}

void SettingsSecurity::addAccount(std::shared_ptr<TBAccount> account) {
    std::lock_guard guard(lock_);
    accounts_.push_back(std::move(account));
}

void SettingsSecurity::deleteAccount(const std::shared_ptr<TBAccount>& account) {
    if (!account) return;
    account->remove();
    std::lock_guard guard(lock_);
    std::erase(accounts_, account);
}

std::shared_ptr<TBAccount> SettingsSecurity::emptyAccount() {
    auto account = std::make_shared<TBAccount>();
    account->setName(fnd::localized("NewAccountLabel"));
    return account;
}
