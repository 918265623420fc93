// The first-run wizard driven as the owner would: where it opens, the choices that enable Next,
// the warning about accounts iCloud holds, the remote lock step with and without the migration
// notice, and the iCloud restore's found, not found and not available states.
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "Classes/Settings/Setup/SetupCloudEnableViewController.h"
#include "Classes/Settings/Setup/SetupCloudSyncViewController.h"
#include "Classes/Settings/Setup/SetupCompleteViewController.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "Classes/Settings/Setup/SetupMigrationToolViewController.h"
#include "Classes/Settings/Setup/SetupNewViewController.h"
#include "Classes/Settings/Setup/SetupWelcomeViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/UbiquityDaemon.h"
#include "SecurityScreensFixture.h"

#include "support/MainLoopWaits.h"

namespace {

using KVS = fnd::UbiquitousKeyValueStore;

class Endings : public SetupManagerDelegate {
public:
    void setupDidFinish() override { ++finished; }
    void cloudRestoreDidFinish() override { ++restored; }
    int finished = 0, restored = 0;
};

class SetupWizardTest : public securitytest::SecurityScreenTest {
protected:
    SetupWizardTest() { security().setAccounts({}); }
    ~SetupWizardTest() override {
        manager.reset();
        fnd::UbiquityDaemon::resetForTesting();
        KVS::setAvailable(true);
    }

    void start() {
        base = std::make_shared<ui::ViewController>();
        show(base);
        endings = std::make_shared<Endings>();
        manager = std::make_shared<SetupManager>();
        manager->setBaseViewController(base);
        manager->setDelegate(endings);
        manager->startSetup();
        settle();
    }
    template <class T> std::shared_ptr<T> page() {
        return std::dynamic_pointer_cast<T>(manager->settingsNavController()->topViewController());
    }
    // A security section holding new accounts with these names.
    static std::shared_ptr<QNSettingsSecurity> securityWith(const std::vector<std::string>& names) {
        auto security = std::make_shared<QNSettingsSecurity>();
        QNSettingsSecurity::AccountList accounts;
        for (const auto& name : names) {
            auto account = std::make_shared<QNAccount>();
            account->setName(name);
            accounts.push_back(account);
        }
        security->setAccounts(accounts);
        return security;
    }
    // The iCloud copy of the settings holds these accounts.
    static void cloudHolds(const std::vector<std::string>& names) { settings().setICloudSyncSecurity(securityWith(names)); }
    // The first iCloud sync of the settings arrives, bringing those accounts.
    static void initialSync(const std::vector<std::string>& names) {
        auto cloud = securityWith(names);
        KVS::defaultStore().simulateExternalChange(KVS::InitialSyncChange, {QNSettings::kSecurityKey},
                                                   {{QNSettings::kSecurityKey, fnd::Coder::archivedData(cloud)}});
        fnd::RunLoop::main().runPending();
    }
    // Runs the restore page's container check (it runs off the main thread) to its end.
    void check(const std::shared_ptr<SetupCloudSyncViewController>& restore) {
        clock.advance(SetupCloudSyncViewController::kCheckDelay);
        testsupport::turnMainLoopUntil([&] {
            return restore->isWaitingForSync() || restore->state() != SetupCloudSyncViewController::StateSyncing;
        });
    }

    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<Endings> endings;
    std::shared_ptr<SetupManager> manager;
};

TEST_F(SetupWizardTest, OpensOnWelcomeWithICloudAndOnNewSetupWithout) {
    struct Case {
        bool iCloud;
        fnd::InterfaceIdiom idiom;
    };
    for (const Case c : {Case{true, fnd::InterfaceIdiom::Phone}, Case{false, fnd::InterfaceIdiom::Phone},
                         Case{true, fnd::InterfaceIdiom::Pad}, Case{false, fnd::InterfaceIdiom::Pad}}) {
        SCOPED_TRACE(testing::Message() << c.iCloud << int(c.idiom));
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        KVS::setAvailable(c.iCloud);
        start();
        auto wizard = manager->settingsNavController();
        EXPECT_TRUE(wizard->presentingViewController()) << "presented over the base";
        EXPECT_EQ(wizard->modalPresentationStyle() == ui::ModalPresentationStyle::FormSheet,
                  c.idiom == fnd::InterfaceIdiom::Pad);
        ASSERT_EQ(wizard->viewControllers().size(), 1u);
        if (c.iCloud) {
            EXPECT_TRUE(page<SetupWelcomeViewController>());
        } else {
            auto fresh = page<SetupNewViewController>();
            ASSERT_TRUE(fresh);
            EXPECT_EQ(fresh->state(), SetupNewViewController::StatePinInfo);
            EXPECT_TRUE(fresh->nextButton()->isEnabled());
        }
        base->dismissViewControllerAnimated(false);
        manager.reset();
    }
    fnd::Device::resetForTesting();
}

TEST_F(SetupWizardTest, ChoicesEnableNextAndMoveTheMark) {
    start();
    auto welcome = page<SetupWelcomeViewController>();
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(welcome->nextButton()->isEnabled()) << "nothing chosen yet";
    welcome->tableViewDidSelectRowAtIndexPath(*welcome->tableView(), ui::IndexPath::forRow(1, 1));
    EXPECT_TRUE(welcome->restoreItem()->isSelected());
    EXPECT_TRUE(welcome->nextButton()->isEnabled());
    welcome->tableViewDidSelectRowAtIndexPath(*welcome->tableView(), ui::IndexPath::forRow(0, 1));
    EXPECT_TRUE(welcome->newItem()->isSelected());
    EXPECT_FALSE(welcome->restoreItem()->isSelected());
    EXPECT_EQ(welcome->newItem()->iconImage(), manager->theme()->imageNamed("setup-new-user-select.png"));
    EXPECT_EQ(welcome->restoreItem()->iconImage(), manager->theme()->imageNamed("setup-icloud-select-disabled.png"));
    welcome->nextButton()->sendAction();
    settle();
    auto cloud = page<SetupCloudEnableViewController>();
    ASSERT_TRUE(cloud);
    EXPECT_FALSE(cloud->nextButton()->isEnabled());
    cloud->actionEnable();
    cloud->nextButton()->sendAction();
    settle();
    EXPECT_TRUE(settings().iCloudEnabled());
    EXPECT_TRUE(page<SetupNewViewController>());
}

TEST_F(SetupWizardTest, NewSetupWarnsAboutTheAccountsICloudHolds) {
    settings().setICloudEnabled(true);
    cloudHolds({"Ann", "Ben"});
    start();
    manager->doNewSetup();
    settle();
    auto fresh = page<SetupNewViewController>();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->state(), SetupNewViewController::StateCloudWarning);
    EXPECT_NE(fresh->setupView()->label()->text().find("Ann\nBen\n"), std::string::npos);
    fresh->nextButton()->sendAction();
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Cancel")));
    settle();
    EXPECT_EQ(page<SetupNewViewController>(), fresh) << "Cancel keeps the page";
    fresh->nextButton()->sendAction();
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Delete")));
    settle();
    auto keypad = page<QNKeypadChromeViewController>();
    ASSERT_TRUE(keypad);
    ASSERT_EQ(security().accounts().size(), 1u);
    EXPECT_EQ(security().accounts().front()->name(), fnd::localized("Master"));
    EXPECT_EQ(security().currentAccount(), security().accounts().front());
}

TEST_F(SetupWizardTest, TheRemoteLockStepSkipsTheNoticeWhenTheServiceSaysSo) {
    for (bool suppress : {false, true}) {
        SCOPED_TRACE(suppress);
        fnd::Dictionary properties;
        properties["suppressMigrationToolSetupStep"] = suppress ? fnd::Value(true) : fnd::Value();
        Relaymark::sharedInstance().setApplicationProperties(properties);
        security().setAccounts({});
        KVS::setAvailable(false);
        start();
        page<SetupNewViewController>()->nextButton()->sendAction();
        settle();
        auto owner = security().accounts().front();
        manager->keypadUnlockedAccount(owner);
        settle();
        auto remote = page<QNSettingsRemoteResetViewController>();
        ASSERT_TRUE(remote);
        EXPECT_TRUE(remote->navigationItem()->hidesBackButton());
        remote->navigationItem()->rightBarButtonItem()->sendAction();
        settle();
        if (!suppress) {
            auto notice = page<SetupMigrationToolViewController>();
            ASSERT_TRUE(notice);
            notice->nextButton()->sendAction();
            settle();
        }
        auto done = page<SetupCompleteViewController>();
        ASSERT_TRUE(done);
        done->navigationItem()->rightBarButtonItem()->sendAction();
        settle();
        EXPECT_EQ(endings->finished, 1);
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_FALSE(manager->settingsNavController());
        manager.reset();
    }
}

TEST_F(SetupWizardTest, RestoreFindsWaitsOrReportsICloudMissing) {
    enum class Way { SyncedBefore, SyncArrives, Timeout, NoICloud };
    struct Case {
        const char* name;
        Way way;
        int state;
    };
    const Case cases[] = {
        {"the first sync came before", Way::SyncedBefore, SetupCloudSyncViewController::StateFound},
        {"the first sync arrives while waiting", Way::SyncArrives, SetupCloudSyncViewController::StateFound},
        {"nothing within 10 s", Way::Timeout, SetupCloudSyncViewController::StateNotFound},
        {"iCloud signed out", Way::NoICloud, SetupCloudSyncViewController::StateNotAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::UserDefaults::standard().setBool(false, QNSettings::kInitialSyncChangeKey);
        settings().setICloudSyncSecurity(nullptr);
        fnd::UbiquityDaemon::setAvailable(c.way != Way::NoICloud);
        if (c.way == Way::SyncedBefore) initialSync({"Ann"});
        start();
        manager->restoreCloud();
        fnd::RunLoop::main().runPending();
        auto restore = page<SetupCloudSyncViewController>();
        ASSERT_TRUE(restore);
        EXPECT_EQ(restore->state(), SetupCloudSyncViewController::StateSyncing);
        EXPECT_FALSE(restore->navigationItem()->rightBarButtonItem()) << "no Next while looking";
        check(restore);
        if (c.way == Way::SyncArrives) {
            EXPECT_EQ(restore->state(), SetupCloudSyncViewController::StateSyncing);
            clock.advance(5);
            initialSync({"Ann", "Ben"});
        }
        if (c.way == Way::Timeout) {
            clock.advance(9.9);
            fnd::RunLoop::main().runPending();
            EXPECT_EQ(restore->state(), SetupCloudSyncViewController::StateSyncing);
            clock.advance(0.2);
            fnd::RunLoop::main().runPending();
        }
        EXPECT_EQ(restore->state(), c.state);
        auto button = restore->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(button);
        if (c.state == SetupCloudSyncViewController::StateFound) {
            EXPECT_TRUE(restore->navigationItem()->hidesBackButton());
            button->sendAction();
            settle();
            EXPECT_EQ(endings->restored, 1);
            EXPECT_FALSE(security().accounts().empty()) << "the iCloud accounts are the device's";
            EXPECT_EQ(security().accounts().front()->name(), "Ann");
        } else {
            EXPECT_EQ(button->title(), "Retry");
            button->sendAction();
            EXPECT_EQ(restore->state(), SetupCloudSyncViewController::StateSyncing);
            EXPECT_TRUE(security().accounts().empty()) << "nothing made on this road";
        }
        base->dismissViewControllerAnimated(false);
        manager.reset();
        security().setAccounts({});
        fnd::UbiquityDaemon::resetForTesting();
    }
}

TEST_F(SetupWizardTest, LeavingTheRestorePageCancelsTheWait) {
    start();
    manager->restoreCloud();
    fnd::RunLoop::main().runPending();
    auto restore = page<SetupCloudSyncViewController>();
    check(restore);
    ASSERT_EQ(restore->state(), SetupCloudSyncViewController::StateSyncing);
    manager->settingsNavController()->popViewControllerAnimated(false);
    settle();
    clock.advance(20);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(restore->state(), SetupCloudSyncViewController::StateSyncing) << "no time-out after leaving";
}

} // namespace
