#include "Classes/Settings/StandAlone/AccountSettingsViewController.h"

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemActivity.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <any>

FND_DEFINE_CLASS(AccountSettingsViewController, "AccountSettingsViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.method("actionSetPin", &AccountSettingsViewController::actionSetPin);
}

AccountSettingsViewController::AccountSettingsViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

AccountSettingsViewController::~AccountSettingsViewController() = default;

bool AccountSettingsViewController::isNewAccount() const {
    const auto accounts = Settings::sharedInstance().security().accounts();
    return std::find(accounts.begin(), accounts.end(), account_) == accounts.end();
}

void AccountSettingsViewController::setup() {
    QNSettingsBaseViewController::setup();
    auto self = sharedSelf<AccountSettingsViewController>();
    setPin_ = std::make_shared<SettingsGUILabelItem>("SetPinLabel");
    setPin_->setIsDisclosure(true);
    setPin_->setSelectAction(fnd::TargetAction(self, "actionSetPin", &AccountSettingsViewController::actionSetPin));
    setAutoFocusTextField(false);
    if (account_ && isNewAccount()) {
        navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done,
            fnd::TargetAction(self, "actionCreate:", &AccountSettingsViewController::actionCreate)));
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            "Cancel", ui::BarButtonItemStyle::Done,
            fnd::TargetAction(self, "actionCancel:", &AccountSettingsViewController::actionCancel)));
    }
}

void AccountSettingsViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    if (!account_) {
        setTitle(fnd::localized("CreateAccountLabel"));
        setSections({});
        return;
    }
    auto self = sharedSelf<AccountSettingsViewController>();
    Sections sections;

    auto nameSection = std::make_shared<SettingsGUISection>();
    auto name = std::make_shared<SettingsGUIItemTextField>("Name", account_->name().value_or(""));
    name->setItemChanged(fnd::TargetAction(self, "actionNameChanged:", &AccountSettingsViewController::actionNameChanged));
    nameSection->addItem(name);
    sections.push_back(nameSection);

    auto security = std::make_shared<SettingsGUISection>("Security");
    auto pin = std::make_shared<SettingsGUIItemSwitch>("PINRequiredMessage", account_->isPinEnabled());
    pin->setItemChanged(fnd::TargetAction(self, "actionPinChanged:", &AccountSettingsViewController::actionPinChanged));
    security->addItem(pin);
    if (account_->isPinEnabled()) security->addItem(setPin_);
    sections.push_back(security);

    const auto current = Settings::sharedInstance().security().currentAccount();
    if (current && current->isMaster()) {
        auto hidden = std::make_shared<SettingsGUISection>("HideFoldersTitle");
        if (!loadedFolders_) {
            auto loading = std::make_shared<SettingsGUIItemActivity>("Loading");
            hidden->addItem(loading);
        } else if (folders_) {
            for (const auto& folder : *folders_) {
                if (!folder || !folder->isDirectory()) continue;
                auto row = std::make_shared<SettingsGUILabelItem>(folder->name().value_or(folder->filename().value_or("")));
                row->setUserInfo(folder);
                row->setIsDisclosure(account_->isHidingFolder(*folder));
                row->setDisclosureType(SettingsGUILabelItem::kDisclosureCheckmark);
                row->setSelectAction(
                    fnd::TargetAction(self, "actionFolderSelected:", &AccountSettingsViewController::actionFolderSelected));
                hidden->addItem(row);
            }
        }
        sections.push_back(hidden);
    }
    setSections(std::move(sections));
}

void AccountSettingsViewController::viewWillAppear(bool animated) {
    QNSettingsBaseViewController::viewWillAppear(animated);
    // The thread keeps the screen until the list is on the main thread.
    fnd::Thread::detach([self = sharedSelf<AccountSettingsViewController>()]() mutable {
        self->loadFolders();
        fnd::DispatchQueue::main()->async([screen = std::move(self)] {});
    });
}

void AccountSettingsViewController::loadFolders() {
    auto interface = InterfaceEngine::sharedInstance().currentInterface();
    if (!interface) return;
    File root;
    root.setFilename("/");
    root.setAbsolutePath("/");
    auto folders = interface->filesForFolder(root, true);
    fnd::DispatchQueue::main()->sync([&] { loadedFolders(std::move(folders)); });
}

void AccountSettingsViewController::loadedFolders(std::vector<std::shared_ptr<File>> folders) {
    folders_ = std::move(folders);
    loadedFolders_ = true;
    if (isViewLoaded()) reloadSections();
}

void AccountSettingsViewController::viewWillDisappear(bool animated) {
    Settings::sharedInstance().security().save();
    QNSettingsBaseViewController::viewWillDisappear(animated);
}

void AccountSettingsViewController::actionNameChanged(SettingsGUIItemTextField* row) {
    if (!row || !account_) return;
    account_->setName(row->text().empty() ? std::string("Account") : row->text());
}

void AccountSettingsViewController::actionPinChanged(SettingsGUIItemSwitch* row) {
    if (!row || !account_) return;
    account_->setIsPinEnabled(row->on());
    unfocusTextfields();
    reloadSections();
}

void AccountSettingsViewController::actionFolderSelected(SettingsGUIItem* item) {
    auto* row = dynamic_cast<SettingsGUILabelItem*>(item);
    if (!row || !account_) return;
    const auto* folder = std::any_cast<std::shared_ptr<File>>(&row->userInfo());
    if (!folder || !*folder) return;
    if (account_->isHidingFolder(**folder))
        account_->unhideFolder(**folder);
    else
        account_->hideFolder(*folder);
    fnd::NotificationCenter::defaultCenter().post(kAccountFoldersChangedNotification);
    unfocusTextfields();
    row->setIsDisclosure(!row->isDisclosure());
    row->updateCell();
}

// The client never wired the row to a PIN screen; a host that shows one reports through
// pinEntryAcceptedWithPin.
void AccountSettingsViewController::actionSetPin() {}

void AccountSettingsViewController::pinEntryAcceptedWithPin(const std::string& pin) {
    if (account_) account_->setPin(pin);
    leave();
}

void AccountSettingsViewController::actionCreate() {
    if (account_) Settings::sharedInstance().security().addAccount(account_);
    leave();
}

void AccountSettingsViewController::actionCancel() { leave(); }

void AccountSettingsViewController::leave() {
    if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        stack->popViewControllerAnimated(true);
}
