// The orphaned accounts screen: rows for folders whose account the settings lost, restoring and
// deleting them, the iCloud file still on its way, and identity files that must not be trusted.
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Settings/OrphanedAccountsViewController.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "Classes/Settings/ServerSettingsGUILabelItem.h"
#include "Platform/Foundation/Bundle.h"
#include "SecurityScreensFixture.h"

#include "support/MainLoopWaits.h"

namespace {

class OrphanedAccountsTest : public securitytest::SecurityScreenTest {
protected:
    OrphanedAccountsTest() {
        security().setAccounts({});
        owner = addAccount("Owner");
        security().setCurrentAccount(owner);
        settings().setICloudEnabled(true);
    }

    // An account whose folder stays on disk after the settings forgot it.
    std::shared_ptr<QNAccount> orphan(const std::string& name, std::int32_t securityType = QNAccount::SecurityTypeNone) {
        auto account = std::make_shared<QNAccount>();
        account->setName(name);
        account->setSecurityType(securityType);
        if (securityType == QNAccount::SecurityTypePin) account->setPin(std::string("4321"));
        EXPECT_TRUE(account->saveToFileStores());
        writeFile(mediaFolder(account->identifier()) + "/Photos/p.jpg", "p");
        return account;
    }
    static void writeIdentity(const std::string& folder, const fnd::Dictionary& identity) {
        ASSERT_TRUE(fnd::Value(identity).writePlistFile(folder + "/" + QNAccount::kIdentityFileName));
    }
    std::shared_ptr<OrphanedAccountsViewController> open() {
        auto root = std::make_shared<QNSettingsViewController>();
        show(root);
        auto screen = std::make_shared<OrphanedAccountsViewController>();
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    static std::vector<std::string> rows(const OrphanedAccountsViewController& screen) {
        std::vector<std::string> out;
        for (const auto& item : screen.sections()[0]->items())
            out.push_back(std::dynamic_pointer_cast<SettingsGUILabelItem>(item)->label());
        return out;
    }
    static std::shared_ptr<ServerSettingsGUILabelItem> row(const OrphanedAccountsViewController& screen, std::size_t i) {
        return std::dynamic_pointer_cast<ServerSettingsGUILabelItem>(screen.sections()[0]->items().at(i));
    }

    std::shared_ptr<QNAccount> owner;
};

TEST_F(OrphanedAccountsTest, AnUnlockedOrphanIsRestoredByOneTapAndTheRowGoes) {
    auto lost = orphan("Lost");
    auto screen = open();
    ASSERT_EQ(rows(*screen), std::vector<std::string>{"Lost"});
    row(*screen, 0)->itemSelected(screen);
    settle();
    EXPECT_TRUE(security().accountWithID(lost->identifier()));
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the main settings";
    auto root = std::dynamic_pointer_cast<QNSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(root);
    testsupport::turnMainLoopUntil([&] { return !root->isSearchingForOrphans(); });
    EXPECT_TRUE(root->orphanedAccounts().empty());
}

TEST_F(OrphanedAccountsTest, RestoringRespectsTheLimitOfSixAccounts) {
    for (int i = 1; i < 6; ++i) addAccount("Account " + std::to_string(i));
    auto lost = orphan("Lost");
    auto screen = open();
    row(*screen, 0)->itemSelected(screen);
    settle();
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "A maximum of 6 accounts can exist. Delete an account and try again.");
    EXPECT_FALSE(security().accountWithID(lost->identifier()));
    EXPECT_TRUE(exists(mediaFolder(lost->identifier()) + "/Photos/p.jpg")) << "the orphan stays";
}

TEST_F(OrphanedAccountsTest, ALockedOrphanAsksForItsOwnCodeAndCancelKeepsIt) {
    auto lost = orphan("Locked", QNAccount::SecurityTypePin);
    auto screen = open();
    row(*screen, 0)->itemSelected(screen);
    settle();
    ASSERT_TRUE(screen->navController());
    EXPECT_TRUE(screen->navController()->presentingViewController());
    EXPECT_EQ(screen->navController()->modalPresentationStyle(), ui::ModalPresentationStyle::FormSheet);
    screen->navController()->topViewController()->navigationItem()->leftBarButtonItem()->sendAction();
    settle();
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(rows(*screen), std::vector<std::string>{"Locked"});
    EXPECT_FALSE(security().accountWithID(lost->identifier()));
}

TEST_F(OrphanedAccountsTest, SwipingDeletesTheLibraryAndICloudFolders) {
    auto lost = orphan("Lost");
    writeFile(cloudFolder(lost->identifier()) + "/c.jpg", "c");
    auto screen = open();
    row(*screen, 0)->deleteAction().invoke(row(*screen, 0).get());
    settle();
    EXPECT_FALSE(exists(mediaFolder(lost->identifier())));
    EXPECT_FALSE(exists(cloudFolder(lost->identifier())));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    auto root = std::dynamic_pointer_cast<QNSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(root);
    // The main settings look again when they reappear, on a background queue.
    testsupport::turnMainLoopUntil([&] { return !root->isSearchingForOrphans(); });
    EXPECT_TRUE(root->orphanedAccounts().empty()) << "no row left on the main settings";
}

TEST_F(OrphanedAccountsTest, AnICloudFileStillComingDownTurnsIntoItsAccountWithinTwoSeconds) {
    const std::string id = QNAccount::newIdentifier();
    writeFile(cloudFolder(id) + "/" + QNAccount::kIdentityFileName, "not yet here");
    auto screen = open();
    ASSERT_EQ(rows(*screen), std::vector<std::string>{"iCloud Loading"});
    EXPECT_TRUE(row(*screen, 0)->show()) << "busy";
    EXPECT_FALSE(row(*screen, 0)->canDelete());
    EXPECT_TRUE(row(*screen, 0)->selectAction().isEmpty());

    auto arrived = std::make_shared<QNAccount>();
    arrived->setIdentifier(id);
    arrived->setName("From iCloud");
    writeIdentity(cloudFolder(id), arrived->identityDictionary());
    clock.advance(OrphanedAccountsViewController::kRefreshInterval);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(rows(*screen), std::vector<std::string>{"From iCloud"});
    EXPECT_FALSE(row(*screen, 0)->show());
}

TEST_F(OrphanedAccountsTest, APlantedIdentityFileCannotReachALiveAccount) {
    writeFile(mediaFolder(owner->identifier()) + "/Photos/mine.jpg", "mine");
    // A folder whose file claims the owner's identifier, and one with no proper identifier at all.
    const std::string stranger = QNAccount::newIdentifier();
    writeFile(cloudFolder(stranger) + "/x.jpg", "x");
    auto claim = owner->identityDictionary();
    writeIdentity(cloudFolder(stranger), claim);
    writeFile(mediaFolder("odd") + "/y.jpg", "y");
    claim["identifier"] = fnd::Value("odd");
    claim["name"] = fnd::Value("Odd");
    writeIdentity(mediaFolder("odd"), claim);

    auto screen = open();
    ASSERT_EQ(rows(*screen), std::vector<std::string>{"Odd"}) << "the claim on the owner is not listed";
    auto odd = row(*screen, 0);
    EXPECT_FALSE(odd->canDelete());
    EXPECT_TRUE(odd->selectAction().isEmpty());
    auto forged = QNAccount::fromFilePlist(mediaFolder("odd") + "/" + QNAccount::kIdentityFileName);
    EXPECT_FALSE(OrphanedAccountsViewController::canActOn(*forged));
    EXPECT_FALSE(OrphanedAccountsViewController::canActOn(*owner)) << "a live account is never an orphan";
    EXPECT_TRUE(exists(mediaFolder(owner->identifier()) + "/Photos/mine.jpg"));
    EXPECT_TRUE(exists(mediaFolder("odd") + "/y.jpg"));
}

} // namespace
