// The settings screens and the set-up wizard drawn for a person to see, on the iPhone frame (full
// screen, the phone theme) and the iPad frame (a sheet over the tablet theme's background). The
// pictures go to screens/ beside the test program; the tests check that something was drawn.
#include "Classes/Settings/OrphanedAccountsViewController.h"
#include "Classes/Settings/QNSettingsAccountViewController.h"
#include "Classes/Settings/QNSettingsSupportViewController.h"
#include "Classes/Settings/QNSettingsThemeSelectViewController.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "Classes/Settings/QNSettingsiCloudViewController.h"
#include "Classes/Settings/Setup/SetupCloudEnableViewController.h"
#include "Classes/Settings/Setup/SetupCloudSyncViewController.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "Classes/Settings/Setup/SetupNewViewController.h"
#include "Classes/Settings/Setup/SetupWelcomeViewController.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UbiquityDaemon.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/StatusBar.h"
#include "SecurityScreensFixture.h"
#include "support/MainLoopWaits.h"
#include "support/Screenshots.h"

#include <filesystem>

namespace {

class NoEnding : public SetupManagerDelegate {
public:
    void setupDidFinish() override {}
    void cloudRestoreDidFinish() override {}
};

class SettingsScreenshotsTest : public securitytest::SecurityScreenTest {
protected:
    ~SettingsScreenshotsTest() override {
        manager.reset();
        fnd::UbiquityDaemon::resetForTesting();
        fnd::UbiquitousKeyValueStore::setAvailable(true);
        fnd::Device::resetForTesting();
    }

    void beforeFrame() override { manager.reset(); }
    // A window on the theme's background with a plain root controller.
    std::shared_ptr<ui::ViewController> ground(HXTheme& theme) {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        auto root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        root->view()->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        return root;
    }
    // Full screen on the iPhone; a sheet on the iPad (the settings' popover content size).
    void showStyled(const std::shared_ptr<ui::ViewController>& screen, HXTheme& theme, bool pad) {
        auto root = ground(theme);
        nav = HXNavigationController::withRootViewController(screen);
        theme.applyStyleToNavigationBar(*nav->navigationBar());
        if (!pad) {
            window->setRootViewController(nav);
        } else {
            nav->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
            root->presentViewController(nav, false);
        }
        settle();
    }
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        nav->pushViewController(screen, false);
        settle();
    }
    void write(const std::string& name) {
        settle();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((folder / (name + ".png")).string()));
    }
    void startWizard(HXTheme& theme) {
        auto base = ground(theme);
        manager = std::make_shared<SetupManager>();
        manager->setBaseViewController(base);
        manager->setDelegate(endings);
        manager->startSetup();
        settle();
    }
    template <class T> std::shared_ptr<T> page() {
        return std::dynamic_pointer_cast<T>(manager->settingsNavController()->topViewController());
    }
    void accounts() {
        security().setAccounts({});
        auto owner = addAccount("Owner");
        owner->setPin(std::string("1234"));
        owner->setPinEnabled(true);
        auto guest = addAccount("Guest");
        guest->setAccountType(QNAccount::AccountTypeRestricted);
        guest->setShowOnAccountSelection(true);
        auto decoy = addAccount("Decoy");
        decoy->setAccountType(QNAccount::AccountTypeMirandel);
        decoy->setDummyInvalidLoginCount(5);
        security().setMaxLoginAttempts(3);
        security().setCurrentAccount(owner);
    }

    std::shared_ptr<SetupManager> manager;
    std::shared_ptr<NoEnding> endings = std::make_shared<NoEnding>();
    const std::filesystem::path folder = testsupport::screenshotFolder("screens");
};

TEST_F(SettingsScreenshotsTest, MainSettingsForEachKindOfAccount) {
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        accounts();
        const auto& list = security().accounts();
        const std::pair<const char*, std::shared_ptr<QNAccount>> kinds[] = {
            {"admin", list[0]}, {"restricted", list[1]}, {"decoy", list[2]}};
        for (const auto& [kind, account] : kinds) {
            security().setCurrentAccount(account);
            auto screen = std::make_shared<QNSettingsViewController>();
            screen->setTitle("Settings");
            showStyled(screen, theme, pad);
            EXPECT_FALSE(screen->tableView()->visibleCells().empty());
            write(std::string("settings-main-") + kind + device);
        }
    });
}

TEST_F(SettingsScreenshotsTest, SubScreens) {
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        accounts();
        auto main = std::make_shared<QNSettingsViewController>();
        main->setTitle("Settings");
        showStyled(main, theme, pad);

        auto account = std::make_shared<QNSettingsAccountViewController>();
        account->setAccount(security().accounts()[2]);
        push(account);
        write("settings-account-decoy" + device);
        nav->popViewControllerAnimated(false);

        auto guest = std::make_shared<QNSettingsAccountViewController>();
        guest->setAccount(security().accounts()[1]);
        push(guest);
        write("settings-account" + device);
        nav->popViewControllerAnimated(false);

        auto themes = std::make_shared<QNSettingsThemeSelectViewController>();
        push(themes);
        write("settings-theme" + device);
        nav->popViewControllerAnimated(false);

        auto cloud = std::make_shared<QNSettingsiCloudViewController>();
        cloud->setTitle("iCloud");
        push(cloud);
        write("settings-icloud" + device);
        nav->popViewControllerAnimated(false);

        fnd::Dictionary properties;
        properties["support-help-title"] = fnd::Value("Help");
        properties["support-help-faq"] = fnd::Value("Questions and Answers|https://help.example/faq|0");
        properties["support-help-guide"] = fnd::Value("Getting Started|https://help.example/start|1");
        properties["support-help-footer"] = fnd::Value("Answers to the questions we hear most.");
        Relaymark::sharedInstance().setApplicationProperties(properties);
        auto support = std::make_shared<QNSettingsSupportViewController>();
        support->setTitle("Support");
        push(support);
        write("settings-support" + device);
        nav->popViewControllerAnimated(false);

        auto lost = std::make_shared<QNAccount>();
        lost->setName("Old Holidays");
        ASSERT_TRUE(lost->saveToFileStores());
        writeFile(cloudFolder(QNAccount::newIdentifier()) + "/" + QNAccount::kIdentityFileName, "on its way");
        settings().setICloudEnabled(true);
        auto orphans = std::make_shared<OrphanedAccountsViewController>();
        orphans->setTitle("Orphaned Accounts");
        push(orphans);
        ASSERT_GE(orphans->sections()[0]->items().size(), 2u);
        write("settings-orphans" + device);
        nav->popViewControllerAnimated(false);
    });
}

TEST_F(SettingsScreenshotsTest, WizardPagesAndRestoreStates) {
    forEachFrame([&](HXTheme& theme, bool, const std::string& device) {
        security().setAccounts({});
        settings().setICloudSyncSecurity(nullptr);
        fnd::UserDefaults::standard().setBool(false, QNSettings::kInitialSyncChangeKey);
        startWizard(theme);
        auto welcome = page<SetupWelcomeViewController>();
        ASSERT_TRUE(welcome);
        welcome->actionNew();
        write("setup-welcome" + device);
        welcome->nextButton()->sendAction();
        settle();
        auto cloud = page<SetupCloudEnableViewController>();
        ASSERT_TRUE(cloud);
        cloud->actionEnable();
        write("setup-enable-icloud" + device);

        // With accounts already in iCloud the new set-up warns first.
        auto copy = std::make_shared<QNSettingsSecurity>();
        auto ann = std::make_shared<QNAccount>();
        ann->setName("Ann");
        auto ben = std::make_shared<QNAccount>();
        ben->setName("Ben");
        copy->setAccounts({ann, ben});
        settings().setICloudSyncSecurity(copy);
        cloud->nextButton()->sendAction();
        settle();
        ASSERT_TRUE(page<SetupNewViewController>());
        write("setup-new-warning" + device);
        settings().setICloudSyncSecurity(nullptr);
        manager->settingsNavController()->popViewControllerAnimated(false);
        settle();
        settings().setICloudEnabled(false);
        manager->doNewSetup();
        settle();
        write("setup-new" + device);
        manager->showMigrationTool();
        settle();
        write("setup-migration" + device);
        manager->showComplete();
        settle();
        write("setup-complete" + device);

        // The restore's states.
        auto restoreState = [&](const std::string& name, const std::function<void(SetupCloudSyncViewController&)>& reach) {
            manager->restoreCloud();
            settle();
            auto restore = page<SetupCloudSyncViewController>();
            ASSERT_TRUE(restore);
            reach(*restore);
            write("setup-restore-" + name + device);
            manager->settingsNavController()->popViewControllerAnimated(false);
            settle();
        };
        restoreState("syncing", [](SetupCloudSyncViewController&) {});
        settings().setICloudSyncSecurity(copy);
        restoreState("found", [](SetupCloudSyncViewController& p) { p.settingsiCloudDidSync(); });
        settings().setICloudSyncSecurity(nullptr);
        restoreState("not-found", [](SetupCloudSyncViewController& p) { p.settingsiCloudDidNotSync(); });
        fnd::UbiquityDaemon::setAvailable(false);
        restoreState("not-available", [&](SetupCloudSyncViewController& p) {
            clock.advance(SetupCloudSyncViewController::kCheckDelay);
            testsupport::turnMainLoopUntil(
                [&] { return p.state() == SetupCloudSyncViewController::StateNotAvailable; });
        });
        fnd::UbiquityDaemon::setAvailable(true);
    });
}

} // namespace
