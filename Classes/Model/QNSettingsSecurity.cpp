#include "Classes/Model/QNSettingsSecurity.h"

#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>

FND_DEFINE_CLASS(QNSettingsSecurity, "QNSettingsSecurity", fnd::Object, c) {
    c.factory();
    c.decoder();
}

namespace {

bool shown(const QNAccount& account) {
    return account.showOnAccountSelection();
}
bool decoy(const QNAccount& account) {
    return account.accountType() == QNAccount::AccountTypeMirandel;
}

} // namespace

QNSettingsSecurity::QNSettingsSecurity(fnd::Coder& coder)
    : accounts_(coder.decodeObjects<QNAccount>("accounts")),
      maxLoginAttempts_(coder.decodeInt("maxLoginAttempts")), securityType_(coder.decodeInt("securityType")),
      autoLockType_(coder.decodeInt("autoLockType")), airLockEnabled_(coder.decodeInt("airLockEnabled") != 0),
      autoLockTimerSeconds_(coder.decodeInt("autoLockTimerSeconds")),
      securityLogger_(coder.decodeObject<SecurityLogger>("securityLogger")) {
    if (!securityLogger_) securityLogger_ = std::make_shared<SecurityLogger>();
    securityTypeMigrationCheck();
}

void QNSettingsSecurity::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(accounts_, "accounts");
    coder.encodeInt(maxLoginAttempts_, "maxLoginAttempts");
    coder.encodeInt(securityType_, "securityType");
    coder.encodeInt(autoLockType_, "autoLockType");
    coder.encodeInt(airLockEnabled_ ? 1 : 0, "airLockEnabled");
    coder.encodeInt(autoLockTimerSeconds_, "autoLockTimerSeconds");
    coder.encodeObject(securityLogger_, "securityLogger");
}

void QNSettingsSecurity::addAccount(const std::shared_ptr<QNAccount>& account) {
    if (!account) return;
    if (auto fileSystem = account->fileSystem()) fileSystem->reloadRootFolders();
    accounts_.push_back(account);
    fnd::NotificationCenter::defaultCenter().post(kQNSettingsAccountAdded, account.get());
}

void QNSettingsSecurity::deleteAccount(const std::shared_ptr<QNAccount>& account) {
    if (!account) return;
    if (auto fileSystem = account->fileSystem()) fileSystem->setDeleted(true);
    QNFileSystem::deleteFilesForAccountID(account->identifier(), true);
    fnd::NotificationCenter::defaultCenter().post(kQNSettingsAccountRemoved, account.get());
    accounts_.erase(std::remove(accounts_.begin(), accounts_.end(), account), accounts_.end());
}

void QNSettingsSecurity::setCurrentAccount(std::shared_ptr<QNAccount> account) {
    currentAccount_ = std::move(account);
    QNFileSystem::setCurrentAccountFileSystem(currentAccount_ ? currentAccount_->fileSystem() : nullptr);
}

std::shared_ptr<QNAccount> QNSettingsSecurity::createMasterAccount() {
    if (!accounts_.empty()) return nullptr;
    auto account = std::make_shared<QNAccount>();
    account->setName(fnd::localized("Master"));
    account->setAccountType(QNAccount::AccountTypeAdministrator);
    account->setSecurityType(QNAccount::SecurityTypePin);
    accounts_ = {account};
    if (auto fileSystem = account->fileSystem())
        if (auto library = std::dynamic_pointer_cast<FileStore>(fileSystem->libraryFileStore()))
            library->createRootDirectory();
    return account;
}

std::shared_ptr<QNAccount> QNSettingsSecurity::accountWithID(const std::string& identifier) const {
    for (const auto& account : accounts_)
        if (account->identifier() == identifier) return account;
    return nullptr;
}

std::vector<std::string> QNSettingsSecurity::accountIdentifiers() const {
    std::vector<std::string> identifiers;
    identifiers.reserve(accounts_.size());
    for (const auto& account : accounts_) identifiers.push_back(account->identifier());
    return identifiers;
}

std::shared_ptr<QNAccount> QNSettingsSecurity::defaultAccount() const {
    if (accounts_.empty()) return nullptr;
    for (const auto& account : accounts_)
        if (account->accountType() == QNAccount::AccountTypeAdministrator) return account;
    return accounts_.front();
}

std::shared_ptr<QNAccount> QNSettingsSecurity::mirandelAccount() const {
    for (const auto& account : accounts_)
        if (decoy(*account)) return account;
    return nullptr;
}

bool QNSettingsSecurity::hasMultipleMirandelAccount() const {
    return std::count_if(accounts_.begin(), accounts_.end(), [](const auto& a) { return decoy(*a); }) > 1;
}

bool QNSettingsSecurity::hiddenAccounts() const {
    return std::any_of(accounts_.begin(), accounts_.end(),
                       [](const auto& a) { return a->pinEnabled() && !shown(*a) && !decoy(*a); });
}

bool QNSettingsSecurity::adminAccountAvailableOnKeypadScreen() const {
    return std::any_of(accounts_.begin(), accounts_.end(), [](const auto& a) {
        return a->accountType() == QNAccount::AccountTypeAdministrator && (a->pinEnabled() || shown(*a));
    });
}

bool QNSettingsSecurity::requiresKeypad() const {
    return std::any_of(accounts_.begin(), accounts_.end(),
                       [](const auto& a) { return !decoy(*a) && (a->pinEnabled() || shown(*a)); });
}

QNSettingsSecurity::AccountList QNSettingsSecurity::loginScreenVisibleAccounts() const {
    AccountList visible;
    const bool several = accounts_.size() > 1;
    for (const auto& account : accounts_) {
        if (shown(*account) ||
            (several && account->securityType() == QNAccount::SecurityTypeNone && !decoy(*account)))
            visible.push_back(account);
    }
    return visible;
}

fnd::Dictionary QNSettingsSecurity::distinctHiddenSecurityTypesEnabled() const {
    fnd::Dictionary types;
    for (const auto& account : accounts_)
        if (!shown(*account) && !decoy(*account))
            types[std::to_string(account->securityType())] = account->securityType();
    return types;
}

QNSettingsSecurity::AccountList
QNSettingsSecurity::hiddenAccountsWithSecurityType(std::int32_t securityType) const {
    AccountList hidden;
    for (const auto& account : accounts_)
        if (!shown(*account) && account->securityType() == securityType) hidden.push_back(account);
    return hidden;
}

bool QNSettingsSecurity::requiresAccountSelection() const {
    if (!loginScreenVisibleAccounts().empty()) return true;
    if (distinctHiddenSecurityTypesEnabled().size() > 1) return true;
    return hiddenAccountsWithSecurityType(QNAccount::SecurityTypePhotoPassword).size() > 1;
}

void QNSettingsSecurity::securityTypeMigrationCheck() {
    if (securityType_ == QNAccount::SecurityTypeNone) return;
    std::int32_t type = QNAccount::SecurityTypePin;
    if (securityType_ == QNAccount::SecurityTypePassword) type = QNAccount::SecurityTypePassword;
    if (securityType_ == QNAccount::SecurityTypePhotoPassword) type = QNAccount::SecurityTypePhotoPassword;
    for (const auto& account : accounts_)
        account->setSecurityType(type);
    securityType_ = QNAccount::SecurityTypeNone;
}

bool QNSettingsSecurity::isEqualToSettingsSecurity(const QNSettingsSecurity& other) const {
    if (accounts_.size() != other.accounts_.size()) return false;
    for (const auto& account : accounts_)
        if (!other.accountWithID(account->identifier())) return false;
    for (const auto& account : other.accounts_)
        if (!accountWithID(account->identifier())) return false;
    return true;
}
