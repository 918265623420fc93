#include "Classes/Settings/OrphanedAccountsViewController.h"

#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"
#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordViewController.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "Classes/Settings/ServerSettingsGUILabelItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(OrphanedAccountsViewController, "OrphanedAccountsViewController", SettingsViewController, c) {
    c.factory();
    c.method("actionCancelPin", &OrphanedAccountsViewController::actionCancelPin);
}

namespace {

// The platform's system font size.
constexpr double kOrphanedAccountsSystemFontSize = 14;

constexpr const char* kFooter =
    "Orphaned accounts are old accounts detected that still contain existing file system data, but without a "
    "matching account to login with. \n\nYou can restore an account by selecting it and entering the pincode. "
    "\n\nYou can delete the file system data for the account by swiping right.";

std::shared_ptr<QNAccount> accountOf(const SettingsGUIItem* item) {
    if (!item) return nullptr;
    if (const auto* account = std::any_cast<std::shared_ptr<QNAccount>>(&item->userInfo())) return *account;
    return nullptr;
}

} // namespace

OrphanedAccountsViewController::OrphanedAccountsViewController(ui::TableViewStyle style)
    : SettingsViewController(style) {
    const auto font = gfx::Font::boldSystemFont(kOrphanedAccountsSystemFontSize);
    blankImage_ = imageWithString(" ", *font, {29, 29}, 1.0);
    startTimer();
}

OrphanedAccountsViewController::~OrphanedAccountsViewController() { stopTimer(); }

void OrphanedAccountsViewController::startTimer() {
    stopTimer();
    // Made in the constructor, before anything owns the screen: the timer finds it by address and
    // is stopped before the screen goes.
    auto* self = this;
    refreshTimer_ = fnd::Timer::scheduled(kRefreshInterval, true, [self](fnd::Timer&) {
        if (self->isViewLoaded()) self->reloadSections();
    });
}

void OrphanedAccountsViewController::stopTimer() {
    if (refreshTimer_) refreshTimer_->invalidate();
    refreshTimer_.reset();
}

void OrphanedAccountsViewController::viewWillAppear(bool animated) {
    SettingsViewController::viewWillAppear(animated);
    if (!refreshTimer_) startTimer();
}

void OrphanedAccountsViewController::viewWillDisappear(bool animated) {
    SettingsViewController::viewWillDisappear(animated);
    // A presented entry screen covers this one without ending the refresh.
    if (!(navController_ && navController_->presentingViewController())) stopTimer();
}

bool OrphanedAccountsViewController::canActOn(const QNAccount& account) {
    const std::string& id = account.identifier();
    if (!QNFileSystem::isValidAccountID(id)) return false;
    if (QNSettings::sharedInstance().security()->accountWithID(id)) return false;
    return true;
}

void OrphanedAccountsViewController::loadSections() {
    SettingsViewController::loadSections();
    orphanedAccounts_ = QNSettings::sharedInstance().findOrphanedAccounts();
    setSections(getSections());
}

SettingsViewController::Sections OrphanedAccountsViewController::getSections() { return {sectionAccounts()}; }

SettingsGUISection::Ptr OrphanedAccountsViewController::sectionAccounts() {
    auto section = std::make_shared<SettingsGUISection>("Orphaned Accounts");
    section->setFooter(kFooter);
    auto self = sharedSelf<OrphanedAccountsViewController>();
    for (const auto& account : orphanedAccounts_) {
        if (account->identifier() == QNAccount::kOrphanedAccountLoadingIdentifier) {
            auto row = std::make_shared<ServerSettingsGUILabelItem>("iCloud Loading");
            row->setIconImage(blankImage_);
            row->showBusy();
            section->addItem(row);
            continue;
        }
        auto row = std::make_shared<ServerSettingsGUILabelItem>(account->name());
        row->hideBusy();
        if (!canActOn(*account)) {
            // Shown so the owner knows it is there, but nothing can be done with it from here.
            section->addItem(row);
            continue;
        }
        row->setIsDisclosure(true);
        row->setUserInfo(account);
        row->setSelectAction(
            fnd::TargetAction(self, "actionSelectedAccount:", &OrphanedAccountsViewController::actionSelectedAccount));
        row->setDeleteAction(
            fnd::TargetAction(self, "actionDeletedAccount:", &OrphanedAccountsViewController::actionDeletedAccount));
        row->setCanDelete(true);
        section->addItem(row);
    }
    return section;
}

void OrphanedAccountsViewController::actionSelectedAccount(SettingsGUILabelItem* item) {
    auto account = accountOf(item);
    if (!account || !canActOn(*account)) return;
    if (account->securityType() == QNAccount::SecurityTypeNone) {
        keypadFinishedAccountUnlock(account);
        return;
    }
    std::shared_ptr<SecurityTypeViewController> entry;
    switch (account->securityType()) {
    case QNAccount::SecurityTypePhotoPassword:
        account->activate(); // its picture is read from its own store
        entry = std::make_shared<PhotoPasswordViewController>(account);
        break;
    case QNAccount::SecurityTypePassword:
        entry = std::make_shared<LoginKeyboardViewController>(account, QNSecurityTypeViewController::ModeRestore);
        break;
    case QNAccount::SecurityTypeCalculator:
        entry = std::make_shared<LoginCalculatorViewController>(QNSecurityTypeViewController::ModeRestore, account,
                                                                false);
        break;
    default:
        entry = std::make_shared<QNKeypadChromeViewController>(QNSecurityTypeViewController::ModeRestore, account,
                                                               false);
        break;
    }
    entry->setSecurityType(account->securityType());
    entry->setDelegate(std::weak_ptr<SecurityTypeViewControllerDelegate>(sharedSelf<OrphanedAccountsViewController>()));
    entry->setWantsFullScreenLayout(false);
    navController_ = HXNavigationController::withRootViewController(entry);
    navController_->navigationBar()->setTranslucent(false);
    navController_->navigationBar()->setTintColor(gfx::Color::black());
    navController_->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    navController_->setWantsFullScreenLayout(false);
    navController_->view()->setNeedsLayout();
    std::weak_ptr<SecurityTypeViewController> weakEntry = entry;
    presentViewController(navController_, true, [weakEntry] {
        if (auto keyboard = std::dynamic_pointer_cast<LoginKeyboardViewController>(weakEntry.lock()))
            keyboard->keyboardDidFadeIn();
    });
    entry->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(sharedSelf<OrphanedAccountsViewController>(), "actionCancelPin",
                          &OrphanedAccountsViewController::actionCancelPin)));
    entry->setTitle(fnd::localized("Enter PIN To Restore Account"));
}

void OrphanedAccountsViewController::actionCancelPin() {
    if (navController_ && navController_->presentingViewController()) navController_->dismissViewControllerAnimated(true);
    navController_.reset();
}

void OrphanedAccountsViewController::keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) {
    if (!account || !canActOn(*account)) return;
    auto& settings = QNSettings::sharedInstance();
    auto& security = *settings.security();
    if (security.accounts().size() >= std::size_t(kMaximumAccounts)) {
        actionCancelPin();
        MessageAlert::showErrorMessage(fnd::format(
            fnd::localized("A maximum of %d accounts can exist. Delete an account and try again."), kMaximumAccounts));
        return;
    }
    if (!account->fileSystem()) account->setFileSystem(QNAccount::fileSystemForAccountID(account->identifier()));
    security.addAccount(account);
    settings.save();
    actionCancelPin();
    returnToSettings();
}

void OrphanedAccountsViewController::actionDeletedAccount(SettingsGUILabelItem* item) {
    auto account = accountOf(item);
    if (!account || !canActOn(*account)) return;
    // The identifier names the folder the orphan was found in (the search keeps no other), and
    // only such a well-formed name has files removed.
    QNFileSystem::deleteFilesForAccountID(account->identifier(), true);
    actionCancelPin();
    returnToSettings();
}

void OrphanedAccountsViewController::returnToSettings() {
    auto keep = sharedSelf<OrphanedAccountsViewController>(); // popping lets go of this screen
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!nav || nav->viewControllers().empty()) {
        reloadSections();
        return;
    }
    auto root = nav->viewControllers().front();
    if (auto settings = std::dynamic_pointer_cast<QNSettingsViewController>(root))
        settings->setOrphanedAccounts(QNSettings::sharedInstance().findOrphanedAccounts());
    nav->popToRootViewControllerAnimated(true);
    if (auto table = std::dynamic_pointer_cast<SettingsViewController>(root)) table->reloadSections();
}
