#include "Classes/Settings/Setup/SetupManager.h"

#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "Classes/Settings/Setup/SetupCloudEnableViewController.h"
#include "Classes/Settings/Setup/SetupCloudSyncViewController.h"
#include "Classes/Settings/Setup/SetupCompleteViewController.h"
#include "Classes/Settings/Setup/SetupMigrationToolViewController.h"
#include "Classes/Settings/Setup/SetupNewViewController.h"
#include "Classes/Settings/Setup/SetupWelcomeViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/TableView.h"

void SetupManager::startSetup() {
    theme_ = std::make_shared<HXThemeBundle>(kThemeName, kThemeType);
    theme_->apply();
    settingsNavController_ = std::make_shared<HXNavigationController>();
    settingsNavController_->navigationBar()->setTintColor(gfx::Color::black());
    if (DeviceType::isiPadUI()) settingsNavController_->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    if (QNSettings::iCloudSupported()) {
        push(std::make_shared<SetupWelcomeViewController>(shared_from_this()), false);
        present();
    } else {
        doNewSetup();
    }
}

void SetupManager::present() {
    if (auto base = baseViewController()) base->presentViewController(settingsNavController_, true);
}

void SetupManager::push(const std::shared_ptr<ui::ViewController>& page, bool animated) {
    if (settingsNavController_) settingsNavController_->pushViewController(page, animated);
}

void SetupManager::doNewSetup() {
    if (!settingsNavController_) return;
    auto page = std::make_shared<SetupNewViewController>(shared_from_this());
    if (!settingsNavController_->viewControllers().empty()) {
        push(page);
        return;
    }
    push(page, false);
    present();
    if (page->setupView()) {
        const auto b = settingsNavController_->view()->bounds();
        page->setupView()->setFrame({0, 0, b.width(), b.height()});
    }
}

void SetupManager::doCloudEnable() { push(std::make_shared<SetupCloudEnableViewController>(shared_from_this())); }

void SetupManager::restoreCloud() { push(std::make_shared<SetupCloudSyncViewController>(shared_from_this())); }

void SetupManager::disregardCloudData() { doPinSetup(); }

void SetupManager::doPinSetup() {
    auto& settings = QNSettings::sharedInstance();
    const auto& security = settings.security();
    if (!security || !settingsNavController_) return;
    auto account = security->createMasterAccount();
    // Back from the keypad and on again: the account made the first time is the one to set.
    if (!account && security->accounts().size() == 1) account = security->accounts().front();
    if (!account) return;
    // Not saved yet: an account without its PIN would meet a lock screen no code opens. It is
    // saved once the keypad has its PIN twice (and should anything save it before, the next
    // launch finds it without a PIN and runs the set-up again).
    auto keypad =
        std::make_shared<QNKeypadChromeViewController>(QNSecurityTypeViewController::ModeSetNewPin, account, false);
    keypad->setSecurityType(QNAccount::SecurityTypePin);
    keypad->setDelegate(std::weak_ptr<SecurityTypeViewControllerDelegate>(shared_from_this()));
    keypad->setFullscreenAdjustment(true);
    push(keypad);
    security->setCurrentAccount(account);
}

void SetupManager::keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) {
    if (!settingsNavController_) return;
    auto remote = std::make_shared<QNSettingsRemoteResetViewController>();
    remote->setSetupManager(weak_from_this());
    auto ground = std::make_shared<ui::View>();
    ground->setBackgroundColor(colorWithHexString(kPageBackgroundColor).value_or(gfx::Color::white(0.89)));
    remote->setBackgroundView(ground);
    remote->view();
    remote->tableView()->setBackgroundView(ground);
    push(remote);
    if (account) account->activate();
}

void SetupManager::showMigrationTool() { push(std::make_shared<SetupMigrationToolViewController>(shared_from_this())); }

void SetupManager::showComplete() { push(std::make_shared<SetupCompleteViewController>(shared_from_this())); }

void SetupManager::showApp() {
    auto keep = shared_from_this(); // the delegate lets go of the manager
    if (auto base = baseViewController()) base->dismissViewControllerAnimated(true);
    if (auto d = delegate()) d->setupDidFinish();
    settingsNavController_.reset();
}

void SetupManager::cloudRestored() {
    auto keep = shared_from_this();
    QNSettings::sharedInstance().useCloudDataDeleteLocal();
    if (auto base = baseViewController()) base->dismissViewControllerAnimated(true);
    if (auto d = delegate()) d->cloudRestoreDidFinish();
}
