#include "Classes/Settings/QNSettingsAccountViewController.h"

#include "Classes/Keypads/Photo Password/UI/Setup/SecurityPasswordMailer.h"
#include "Classes/Model/QNAccountImage.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/QNSettingsLoginImageSelectViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>

FND_DEFINE_CLASS(QNSettingsAccountViewController, "QNSettingsAccountViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.method("actionCancelChangePin", &QNSettingsAccountViewController::actionCancelChangePin);
}

namespace {

QNSettings& settingsAccountSettings() { return QNSettings::sharedInstance(); }
QNSettingsSecurity& settingsAccountSecurity() { return *QNSettings::sharedInstance().security(); }

const char* securityDescription(std::int32_t type) {
    switch (type) {
    case QNAccount::SecurityTypePin: return "SecuritySettingsKeypadHeader";
    case QNAccount::SecurityTypePassword: return "SecuritySettingsKeyboardHeader";
    case QNAccount::SecurityTypePhotoPassword: return "SecuritySettingsPhotoPasswordHeader";
    case QNAccount::SecurityTypeNone: return "SecuritySettingsNoneHeader";
    case QNAccount::SecurityTypeCalculator: return "SecuritySettingsCalculatorHeader";
    default: return "Unknown";
    }
}

bool hasCredential(const QNAccount& account) {
    return (account.pin() && !account.pin()->empty()) || account.pinObject() != nullptr;
}

} // namespace

QNSettingsAccountViewController::QNSettingsAccountViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

QNSettingsAccountViewController::~QNSettingsAccountViewController() = default;

void QNSettingsAccountViewController::presentPinChangeControllerForAccount(
    const std::shared_ptr<QNAccount>& account, const std::shared_ptr<ui::ViewController>& controller,
    std::weak_ptr<QNSecurityTypeSetupControllerDelegate> delegate) {
    auto setup = std::make_shared<QNSecurityTypeSetupController>();
    setup->setDelegate(std::move(delegate));
    setup->setAccount(account);
    setup->setViewController(controller);
    setup->present();
    if (auto screen = std::dynamic_pointer_cast<QNSettingsAccountViewController>(controller))
        screen->securitySetup_ = setup;
}

bool QNSettingsAccountViewController::isOnlyAdministrator() const {
    return account_ && !isNewAccount_ && account_->accountType() == QNAccount::AccountTypeAdministrator &&
           settingsAccountSettings().adminAccountCount() == 1;
}

std::string QNSettingsAccountViewController::autoLoginFooter() const {
    const std::string help = fnd::localized("AutoLoginHelpMessage");
    const int maximum = settingsAccountSecurity().maxLoginAttempts();
    if (!account_ || maximum <= 0 || maximum >= account_->dummyInvalidLoginCount()) return help;
    const std::string warning = fnd::format(
        "WARNING: 'Maximum Login Attempts' is currently set to %i which will mean the app will be closed before "
        "Mirandel\u2122 will be triggered.\n",
        maximum);
    return fnd::format("%@\n\n%@", help, warning);
}

unsigned QNSettingsAccountViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskAll;
}

std::optional<bool>
QNSettingsAccountViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const {
    return true;
}

// Appearing and leaving ------------------------------------------------------------------------

void QNSettingsAccountViewController::viewWillAppear(bool animated) {
    setTitle(account_ ? account_->name() : fnd::localized("New Account"));
    if (isNewAccount_) {
        auto self = sharedSelf<QNSettingsAccountViewController>();
        navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done,
            fnd::TargetAction(self, "actionDone", &QNSettingsAccountViewController::actionDone)));
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Cancel,
            fnd::TargetAction(self, "actionCancel", &QNSettingsAccountViewController::actionCancel)));
    }
    if (reloadOnAppear_ && isViewLoaded()) {
        reloadOnAppear_ = false;
        reloadSections();
    }
    QNSettingsBaseViewController::viewWillAppear(animated);
}

void QNSettingsAccountViewController::viewWillDisappear(bool animated) {
    QNSettingsBaseViewController::viewWillDisappear(animated);
    if (account_ && !hasCredential(*account_)) {
        account_->setPinEnabled(false);
        account_->setSecurityType(QNAccount::SecurityTypeNone);
    }
    settingsAccountSettings().save();
}

void QNSettingsAccountViewController::post(const char* name, bool withScreen) {
    if (!account_ || account_ != settingsAccountSecurity().currentAccount()) return;
    fnd::NotificationCenter::defaultCenter().post(name, withScreen ? static_cast<const void*>(this) : account_.get());
}

// Sections -------------------------------------------------------------------------------------

SettingsGUISection::Ptr QNSettingsAccountViewController::switchSection(
    const std::string& label, bool on, const std::string& footer,
    void (QNSettingsAccountViewController::*action)(SettingsGUIItemSwitch*), const char* selector) {
    auto section = std::make_shared<SettingsGUISection>();
    section->setFooter(footer);
    auto row = std::make_shared<SettingsGUIItemSwitch>(label, on);
    row->setItemChanged(fnd::TargetAction(sharedSelf<QNSettingsAccountViewController>(), selector, action));
    section->addItem(row);
    return section;
}

void QNSettingsAccountViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    setAutoFocusTextField(false);
    if (!account_) {
        setSections({});
        return;
    }
    auto self = sharedSelf<QNSettingsAccountViewController>();
    const bool decoy = account_->isMirandel();
    const bool pad = DeviceType::isiPadUI();
    Sections sections;

    auto name = std::make_shared<SettingsGUISection>();
    nameText_ = account_->name();
    auto field = std::make_shared<SettingsGUIItemTextField>("Name", account_->name());
    field->setShowClear(true);
    field->setItemChanged(fnd::TargetAction(self, "actionNameChanged:", &QNSettingsAccountViewController::actionNameChanged));
    name->addItem(field);
    const auto& current = settingsAccountSecurity().currentAccount();
    if (current && current->accountType() == QNAccount::AccountTypeAdministrator) {
        SettingsGUIItemList::Items types;
        types.push_back(SettingsListItem::itemWithTitle("Admin", std::int32_t(QNAccount::AccountTypeAdministrator)));
        if (!isOnlyAdministrator()) {
            types.push_back(SettingsListItem::itemWithTitle("Restricted", std::int32_t(QNAccount::AccountTypeRestricted)));
            if (decoy)
                types.push_back(
                    SettingsListItem::itemWithTitle("Mirandel\u2122", std::int32_t(QNAccount::AccountTypeMirandel)));
        }
        auto type = std::make_shared<SettingsGUIItemList>("Account Type", std::move(types));
        type->setFooterText("AccountTypeHelpMessage");
        type->setSelectedKey(account_->accountType());
        type->setItemChanged(fnd::TargetAction(self, "actionTypeChanged:", &QNSettingsAccountViewController::actionTypeChanged));
        name->addItem(type);
    }
    sections.push_back(name);

    auto lock = std::make_shared<SettingsGUISection>();
    auto change = std::make_shared<SettingsGUIItemDescription>(
        "ChangeAccountSecurity", fnd::localized(securityDescription(account_->securityType())));
    change->setIsDisclosure(true);
    change->setWidth(120);
    if (account_->securityType() == QNAccount::SecurityTypeNone)
        change->setDescriptionColor(colorWithHexString(kNoSecurityColor));
    change->setSelectAction(
        fnd::TargetAction(self, "actionChangeSecurity:", &QNSettingsAccountViewController::actionChangeSecurity));
    lock->addItem(change);
    if (decoy) {
        SettingsGUIItemList::Items counts;
        counts.push_back(SettingsListItem::itemWithTitle("Disabled", std::int32_t(0)));
        for (int n = 1; n <= 6; ++n) counts.push_back(SettingsListItem::itemWithTitle(std::to_string(n), std::int32_t(n)));
        auto autoLogin = std::make_shared<SettingsGUIItemList>("Auto login after invalid PIN", std::move(counts));
        autoLogin->setSelectedKey(account_->dummyInvalidLoginCount());
        autoLogin->setFooterText(autoLoginFooter());
        autoLogin->setItemChanged(
            fnd::TargetAction(self, "actionAutoLoginChanged:", &QNSettingsAccountViewController::actionAutoLoginChanged));
        lock->addItem(autoLogin);
        lock->setFooter(autoLoginFooter());
    }
    sections.push_back(lock);

    auto login = std::make_shared<SettingsGUISection>();
    login->setFooter("LoginIconHelpMessage");
    auto show = std::make_shared<SettingsGUIItemSwitch>("Show On Login", account_->showOnAccountSelection());
    show->setItemChanged(
        fnd::TargetAction(self, "actionShowOnLoginChanged:", &QNSettingsAccountViewController::actionShowOnLoginChanged));
    login->addItem(show);
    if (account_->showOnAccountSelection()) {
        auto icon = std::make_shared<SettingsGUILabelItem>("Login Icon");
        icon->setIsDisclosure(true);
        if (auto image = account_->loginImage()) icon->setIconImage(image->thumbnailImage());
        icon->setSelectAction(fnd::TargetAction(self, "actionLoginIcon:", &QNSettingsAccountViewController::actionLoginIcon));
        login->addItem(icon);
    }
    sections.push_back(login);

    if (!decoy) {
        sections.push_back(switchSection("Pellomaring", account_->streamingEnabled(),
                                         pad ? "PellomarAccountEnablediPadDescription"
                                             : "PellomarAccountEnablediPhoneDescription",
                                         &QNSettingsAccountViewController::actionStreamingChanged,
                                         "actionStreamingChanged:"));
        sections.push_back(switchSection("iCloud Folders", !account_->iCloudDisabled(),
                                         pad ? "iCloudFoldersiPadDescription" : "iCloudFoldersiPhoneDescription",
                                         &QNSettingsAccountViewController::actionCloudChanged, "actionCloudChanged:"));
        sections.push_back(switchSection("Shared", !account_->morwenthDisabled(),
                                         pad ? "When enabled Morwenth sharing will be available from the sidebar."
                                             : "When enabled Morwenth sharing will be available from the library.",
                                         &QNSettingsAccountViewController::actionSharedChanged, "actionSharedChanged:"));
    }
    auto history = switchSection("History", !account_->historyDisabled(), "",
                                 &QNSettingsAccountViewController::actionHistoryChanged, "actionHistoryChanged:");
    sections.push_back(history);

    if (!isNewAccount_ && !isOnlyAdministrator() && account_ != current) {
        auto remove = std::make_shared<SettingsGUISection>();
        auto row = std::make_shared<SettingsGUILabelItem>("DeleteAccount");
        row->setTextAlignment(1);
        row->setIsDestructive(true);
        row->setSelectAction(fnd::TargetAction(self, "actionDelete:", &QNSettingsAccountViewController::actionDelete));
        remove->addItem(row);
        sections.push_back(remove);
    }
    setSections(std::move(sections));
}

// Rows -----------------------------------------------------------------------------------------

void QNSettingsAccountViewController::actionNameChanged(SettingsGUIItemTextField* item) {
    if (!item || !account_) return;
    nameText_ = item->text();
    // A blank name is never the account's: it keeps the last one it had until a real one is typed.
    if (!nameIsBlank()) account_->setName(nameText_);
}

bool QNSettingsAccountViewController::nameIsBlank() const {
    return fnd::text::trimWhitespaceAndNewlines(nameText_).empty();
}

void QNSettingsAccountViewController::actionTypeChanged(SettingsGUIItemList* item) {
    if (!item || !account_ || !item->selectedItem()) return;
    account_->setAccountType(item->selectedItem()->key());
    reloadOnAppear_ = true;
}

void QNSettingsAccountViewController::actionChangeSecurity(SettingsGUILabelItem*) {
    if (!account_) return;
    auto self = sharedSelf<QNSettingsAccountViewController>();
    presentPinChangeControllerForAccount(account_, self, std::weak_ptr<QNSecurityTypeSetupControllerDelegate>(self));
}

void QNSettingsAccountViewController::actionAutoLoginChanged(SettingsGUIItemList* item) {
    if (!item || !account_ || !item->selectedItem()) return;
    account_->setDummyInvalidLoginCount(item->selectedItem()->key());
    const std::string footer = autoLoginFooter();
    item->setFooterText(footer);
    if (sections().size() > 1) sections()[1]->setFooter(footer);
    if (isViewLoaded()) tableView()->reloadData();
}

void QNSettingsAccountViewController::actionShowOnLoginChanged(SettingsGUIItemSwitch* item) {
    if (!item || !account_) return;
    account_->setShowOnAccountSelection(item->on());
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kQNSettingsAccountUpdated, account_.get());
    reloadSections();
    Relaymark::sharedInstance().registerEvent(item->on() ? "show-account-on-login-enabled"
                                                         : "show-account-on-login-disabled");
}

void QNSettingsAccountViewController::actionLoginIcon(SettingsGUILabelItem*) {
    if (!account_) return;
    auto picker = std::make_shared<QNSettingsLoginImageSelectViewController>();
    picker->setAccount(account_);
    picker->setTitle(fnd::localized("Login Icon"));
    picker->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->pushViewController(picker, true);
    Relaymark::sharedInstance().registerEvent("changed-account-icon");
    reloadOnAppear_ = true;
}

void QNSettingsAccountViewController::actionStreamingChanged(SettingsGUIItemSwitch* item) {
    if (!item || !account_) return;
    account_->setStreamingEnabled(item->on());
    post(QNSettings::kQNSettingsAccountUpdatedStreamingSetting, true);
}

void QNSettingsAccountViewController::actionCloudChanged(SettingsGUIItemSwitch* item) {
    if (!item || !account_) return;
    account_->setICloudDisabled(!item->on());
    post(QNSettings::kQNSettingsAccountUpdatediCloudSetting, true);
}

void QNSettingsAccountViewController::actionSharedChanged(SettingsGUIItemSwitch* item) {
    if (!item || !account_) return;
    account_->setMorwenthDisabled(!item->on());
    post(QNSettings::kQNSettingsAccountUpdatedMorwenthSetting, true);
}

void QNSettingsAccountViewController::actionHistoryChanged(SettingsGUIItemSwitch* item) {
    if (!item || !account_) return;
    account_->setHistoryDisabled(!item->on());
    if (account_->historyDisabled()) {
        for (const auto& list : {account_->historyLocal(), account_->historyCloud(), account_->historyStreaming()})
            if (list) list->clear();
    }
    post(QNSettings::kQNSettingsAccountUpdatedHistorySetting, true);
}

// New accounts ---------------------------------------------------------------------------------

void QNSettingsAccountViewController::actionDone() {
    // Refused as a blank rename in a folder is; the sheet stays open for a name.
    if (account_ && nameIsBlank()) {
        MessageAlert::showErrorMessage(fnd::localized("Name can not be blank"));
        return;
    }
    if (account_ && !hasCredential(*account_)) {
        MessageAlert::showYesNoMessage(
            "You have not set a PIN for this account.\nAre you sure you wish to continue without setting a PIN ?",
            "No PIN", fnd::TargetAction(sharedSelf<QNSettingsAccountViewController>(), "done",
                                        &QNSettingsAccountViewController::done));
        return;
    }
    done();
}

void QNSettingsAccountViewController::done() {
    if (!account_) return;
    unfocusTextfields();
    if (account_->isMirandel()) account_->setStreamingEnabled(false);
    Relaymark::sharedInstance().registerEvent("created-account");
    // addAccount reloads the new account's roots (making its folders) and announces it.
    settingsAccountSecurity().addAccount(account_);
    isNewAccount_ = false;
    dismissViewControllerAnimated(true);
}

void QNSettingsAccountViewController::actionCancel() {
    isNewAccount_ = false;
    auto keep = account_;
    account_.reset(); // nothing to save for an account that never joined the list
    dismissViewControllerAnimated(true);
}

// Deleting -------------------------------------------------------------------------------------

void QNSettingsAccountViewController::actionDelete(SettingsGUILabelItem*) {
    MessageAlert::showMessage(fnd::localized("DeleteAccountMessage"), fnd::localized("DeleteAccount"),
                              fnd::localized("Delete"), fnd::localized("Cancel"),
                              fnd::TargetAction(sharedSelf<QNSettingsAccountViewController>(), "commitDelete",
                                                &QNSettingsAccountViewController::commitDelete));
}

void QNSettingsAccountViewController::commitDelete() {
    ActivityMessage::currentMessage()->displayActivity(fnd::localized("Deleting"));
    std::weak_ptr<QNSettingsAccountViewController> weak = sharedSelf<QNSettingsAccountViewController>();
    fnd::DispatchQueue::main()->after(kDeleteDelay, [weak] {
        if (auto self = weak.lock()) self->_commitDelete();
    });
}

void QNSettingsAccountViewController::_commitDelete() {
    auto account = account_;
    if (!account) return;
    account->deactivate();
    if (const auto& fileSystem = account->fileSystem()) fileSystem->setDeleted(true);
    auto accounts = settingsAccountSecurity().accounts();
    accounts.erase(std::remove(accounts.begin(), accounts.end(), account), accounts.end());
    settingsAccountSecurity().setAccounts(std::move(accounts));
    // The media here and in iCloud, and the thumbnails and previews made of them.
    QNFileSystem::deleteFilesForAccountID(account->identifier(), true);
    fnd::NotificationCenter::defaultCenter().post(QNSettingsSecurity::kQNSettingsAccountRemoved, account.get());
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->popViewControllerAnimated(true);
    ActivityMessage::currentMessage()->displayCompleted(fnd::localized("Deleted"));
}

// Security type --------------------------------------------------------------------------------

void QNSettingsAccountViewController::dismissSetup() {
    if (auto chooser = securitySetup_ ? securitySetup_->navController() : nullptr;
        chooser && chooser->presentingViewController())
        chooser->dismissViewControllerAnimated(true);
    securitySetup_.reset();
}

void QNSettingsAccountViewController::keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) {
    reloadSections();
    dismissSetup();
    Relaymark::sharedInstance().registerEvent(
        fnd::format("set-security-type-%d", account ? account->securityType() : 0));
}

void QNSettingsAccountViewController::selectedNoSecurityType() {
    if (!account_) return;
    account_->setPinEnabled(false);
    account_->setSecurityType(QNAccount::SecurityTypeNone);
    if (account_->securityLogger()) account_->securityLogger()->addEvent(4);
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kQNSettingsAccountUpdated, account_.get());
    dismissSetup();
    reloadSections();
    Relaymark::sharedInstance().registerEvent("set-no-security-type");
}

void QNSettingsAccountViewController::keypadEmailPasswordImage(const std::shared_ptr<const gfx::Image>& image) {
    auto mailer = std::make_shared<SecurityPasswordMailer>(sharedSelf<QNSettingsAccountViewController>());
    mailer->setPasswordImage(std::const_pointer_cast<gfx::Image>(image));
    std::weak_ptr<QNSettingsAccountViewController> weak = sharedSelf<QNSettingsAccountViewController>();
    mailer->setFinished([weak](bool) {
        if (auto self = weak.lock()) self->keypadEmailPasswordImageFinished();
    });
    mailer->mailPassword();
}

void QNSettingsAccountViewController::actionCancelChangePin() { dismissSetup(); }
