#include "Classes/Model/QNSettings.h"

#include "Classes/Model/QNFileSystem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UserDefaults.h"

#include "Classes/support/AccountsFixture.h"

#include <algorithm>

namespace {

using KVS = fnd::UbiquitousKeyValueStore;

class QNSettingsTest : public testsupport::AccountsFixture {
protected:
    QNSettingsTest() {
        for (const char* name :
             {QNSettings::kiCloudToggledNotification, QNSettings::kQNSettingsFirstiCloudSync,
              QNSettings::kSignOutDueToAccountCloudChangeNotification,
              QNSettings::kAccountCloudChangeNotification, QNSettings::kGeneralSettingsFromiCloudNotification,
              QNSettingsSecurity::kQNSettingsAccountAdded, QNSettingsSecurity::kQNSettingsAccountRemoved})
            fnd::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const fnd::Notification& n) { posted.push_back(n.name); });
    }
    ~QNSettingsTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

    static fnd::Data archive(const std::shared_ptr<fnd::Object>& object) {
        return fnd::Coder::archivedData(object);
    }
    static void setDefault(const char* key, fnd::Value value) {
        fnd::UserDefaults::standard().setObject(std::move(value), key);
        fnd::UserDefaults::standard().synchronize();
    }
    static bool hasDefault(const char* key) {
        return !fnd::UserDefaults::standard().objectForKey(key).isNull();
    }
    static std::vector<std::string> names(const QNSettingsSecurity::AccountList& accounts) {
        std::vector<std::string> list;
        for (const auto& account : accounts)
            list.push_back(account->name());
        return list;
    }
    // Another device's change arriving through the key-value store.
    static void cloudChange(int reason, const std::vector<std::string>& keys, const fnd::Dictionary& values) {
        KVS::defaultStore().simulateExternalChange(reason, keys, values);
        fnd::RunLoop::main().runPending();
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(posted.begin(), posted.end(), name));
    }

    std::vector<std::string> posted;
};

TEST_F(QNSettingsTest, AccountsAndSectionsComeBackAfterARestart) {
    settings().setICloudEnabled(false);
    auto master = security().createMasterAccount();
    ASSERT_TRUE(master);
    EXPECT_FALSE(security().createMasterAccount()); // only for an empty list
    master->setPin("1234");
    auto second = addAccount("Second");
    second->setSecurityType(QNAccount::SecurityTypePassword);
    second->setPin("secret");
    auto decoy = addAccount("Decoy");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    decoy->setDummyInvalidLoginCount(3);
    security().setMaxLoginAttempts(5);
    security().setAutoLockType(QNSettingsSecurity::AutoLockAfterIdleTime);
    security().setAirLockEnabled(true);
    security().setAutoLockTimerSeconds(90);
    security().securityLogger()->addEvent(LogEntry::MirandelLogin);
    settings().general()->setFtpServerEnabled(false);
    settings().general()->setPreferDirectLinksWhenSharing(false);
    settings().remoteReset()->setEmail("owner@example.org");
    settings().remoteReset()->setDataTypes(3);
    settings().save();
    EXPECT_EQ(count(QNSettingsSecurity::kQNSettingsAccountAdded), 2);

    restart();
    ASSERT_EQ(names(security().accounts()), (std::vector<std::string>{"Master", "Second", "Decoy"}));
    const auto& accounts = security().accounts();
    EXPECT_EQ(accounts[0]->identifier(), master->identifier());
    EXPECT_EQ(accounts[0]->securityType(), QNAccount::SecurityTypePin);
    EXPECT_EQ(accounts[0]->pin(), "1234");
    EXPECT_EQ(accounts[1]->securityType(), QNAccount::SecurityTypePassword);
    EXPECT_EQ(accounts[2]->dummyInvalidLoginCount(), 3);
    EXPECT_EQ(security().mirandelAccount()->identifier(), decoy->identifier());
    EXPECT_EQ(security().maxLoginAttempts(), 5);
    EXPECT_EQ(security().autoLockType(), 3);
    EXPECT_TRUE(security().airLockEnabled());
    EXPECT_EQ(security().autoLockTimerSeconds(), 90);
    ASSERT_EQ(security().securityLogger()->entries().size(), 1u);
    EXPECT_FALSE(settings().iCloudEnabled());
    EXPECT_FALSE(settings().general()->preferDirectLinksWhenSharing());
    EXPECT_EQ(settings().remoteReset()->email(), "owner@example.org");
    EXPECT_EQ(settings().remoteReset()->dataTypes(), 3);
    EXPECT_FALSE(security().isLoggedIn());
    // Every account wrote its identity file.
    for (const auto& account : accounts)
        EXPECT_TRUE(exists(mediaFolder(account->identifier()) + "/.account.plist"));
}

TEST_F(QNSettingsTest, TheDefaultsFileAndTheSandboxAreTheOwnersAlone) {
    security().createMasterAccount()->setPin("1234");
    settings().save();
    EXPECT_EQ(mode(fnd::UserDefaults::standard().path()), 0600u);
    EXPECT_EQ(mode(fnd::Sandbox::root()), 0700u);
}

TEST_F(QNSettingsTest, AnEmptyOrDamagedStoreGivesFreshSections) {
    EXPECT_TRUE(security().accounts().empty());
    EXPECT_EQ(security().maxLoginAttempts(), 3);
    EXPECT_EQ(security().autoLockType(), 1);
    EXPECT_TRUE(settings().general()->preferDirectLinksWhenSharing());

    setDefault(QNSettings::kSecurityKey, fnd::Data{1, 2, 3});
    setDefault(QNSettings::kGeneralKey, std::string("garbage"));
    restart();
    EXPECT_TRUE(security().accounts().empty());
    EXPECT_TRUE(settings().general()->preferDirectLinksWhenSharing());
}

TEST_F(QNSettingsTest, LegacyKeysMoveToTheirNewPlaces) {
    settings().setICloudEnabled(false);
    auto general = std::make_shared<QNSettingsGeneral>();
    general->setFtpServerEnabled(true);
    const fnd::Data legacy = archive(general);
    setDefault(QNSettings::kLegacyGeneralKey, legacy);
    setDefault(QNSettings::kLegacyRemoteResetKey, std::string("old remote lock record"));
    restart();
    EXPECT_TRUE(settings().general()->ftpServerEnabled());
    EXPECT_EQ(fnd::UserDefaults::standard().dataForKey(QNSettings::kGeneralKey), legacy);
    EXPECT_FALSE(hasDefault(QNSettings::kLegacyGeneralKey));
    EXPECT_TRUE(settings().skellowRequiresMigration());
    EXPECT_FALSE(hasDefault(QNSettings::kLegacyRemoteResetKey));

    // A legacy value of another kind (the streaming client's own section) is left alone.
    setDefault(QNSettings::kGeneralKey, fnd::Value());
    auto conversion = std::make_shared<QNSettingsConversion>();
    setDefault(QNSettings::kLegacyGeneralKey, archive(conversion));
    restart();
    EXPECT_FALSE(settings().general()->ftpServerEnabled());
    EXPECT_FALSE(settings().skellowRequiresMigration());
    EXPECT_TRUE(hasDefault(QNSettings::kLegacyGeneralKey));
}

TEST_F(QNSettingsTest, AGlobalSecurityTypeOfEarlierVersionsMovesIntoTheAccounts) {
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {2, 2}, {4, 0}, {3, 3}};
    for (auto [global, expected] : cases) {
        auto old = std::make_shared<QNSettingsSecurity>();
        auto a = std::make_shared<QNAccount>();
        auto b = std::make_shared<QNAccount>();
        a->setSecurityType(QNAccount::SecurityTypeNone);
        b->setSecurityType(QNAccount::SecurityTypeNone);
        old->setAccounts({a, b});
        old->setSecurityType(global);
        auto loaded =
            fnd::Coder::unarchiveObject<QNSettingsSecurity>(archive(old), QNSettings::archiveClasses());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->securityType(), 3) << global;
        for (const auto& account : loaded->accounts())
            EXPECT_EQ(account->securityType(), expected) << global;
    }
}

TEST_F(QNSettingsTest, ICloudIsOnUnlessTurnedOffAndTogglingIsRemembered) {
    EXPECT_TRUE(QNSettings::iCloudSupported());
    EXPECT_TRUE(settings().iCloudEnabled()); // first start, nothing stored
    settings().setICloudEnabled(true);
    EXPECT_EQ(count(QNSettings::kiCloudToggledNotification), 0);
    settings().setICloudEnabled(false);
    EXPECT_EQ(count(QNSettings::kiCloudToggledNotification), 1);
    restart();
    EXPECT_FALSE(settings().iCloudEnabled());

    // Turning it on with overwrite pushes the local accounts to iCloud.
    addAccount("Local");
    settings().setICloudEnabled(true, true);
    EXPECT_EQ(count(QNSettings::kiCloudToggledNotification), 2);
    auto pushed = fnd::Coder::unarchiveObject<QNSettingsSecurity>(
        *KVS::defaultStore().dataForKey(QNSettings::kSecurityKey), QNSettings::archiveClasses());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(names(pushed->accounts()), (std::vector<std::string>{"Local"}));
    EXPECT_TRUE(settings().hasDoneInitialiCloudSync());
    EXPECT_TRUE(settings().iCloudHasAccountData());
}

TEST_F(QNSettingsTest, WithICloudTheGeneralSectionIsReadFromTheKeyValueStore) {
    auto general = std::make_shared<QNSettingsGeneral>();
    general->setFtpServerEnabled(true);
    KVS::defaultStore().setData(archive(general), QNSettings::kLegacyGeneralKey);
    KVS::defaultStore().setString("old", QNSettings::kLegacyRemoteResetKey);
    KVS::defaultStore().synchronize();
    restart();
    EXPECT_TRUE(settings().general()->ftpServerEnabled());
    EXPECT_TRUE(KVS::defaultStore().dataForKey(QNSettings::kGeneralKey));
    EXPECT_TRUE(KVS::defaultStore().objectForKey(QNSettings::kLegacyGeneralKey).isNull());
    EXPECT_TRUE(settings().skellowRequiresMigration());
    EXPECT_TRUE(KVS::defaultStore().objectForKey(QNSettings::kLegacyRemoteResetKey).isNull());
}

TEST_F(QNSettingsTest, ASecuritySectionFromAnotherDeviceReplacesTheLocalOne) {
    auto mine = addAccount("Mine");
    security().setCurrentAccount(mine);
    settings().save();

    // The other device knows this account and adds one.
    auto remote = std::make_shared<QNSettingsSecurity>();
    auto sameAccount = fnd::Coder::unarchiveObject<QNAccount>(archive(mine), QNSettings::archiveClasses());
    sameAccount->setName("Mine, renamed elsewhere");
    auto added = std::make_shared<QNAccount>();
    added->setName("Added elsewhere");
    remote->setAccounts({sameAccount, added});
    cloudChange(KVS::ServerChange, {QNSettings::kSecurityKey}, {{QNSettings::kSecurityKey, archive(remote)}});

    EXPECT_EQ(names(security().accounts()),
              (std::vector<std::string>{"Mine, renamed elsewhere", "Added elsewhere"}));
    ASSERT_TRUE(security().currentAccount());
    EXPECT_EQ(security().currentAccount()->identifier(), mine->identifier());
    EXPECT_TRUE(settings().iCloudSyncSecurity()->isEqualToSettingsSecurity(*remote));
    EXPECT_EQ(count(QNSettings::kAccountCloudChangeNotification), 1);
    EXPECT_EQ(count(QNSettings::kSignOutDueToAccountCloudChangeNotification), 0);
    restart();
    EXPECT_EQ(security().accounts().size(), 2u); // saved
}

// The application starts or stops the FTP server when it hears that a general section came in.
TEST_F(QNSettingsTest, AGeneralSectionFromAnotherDeviceReplacesTheLocalOneAndIsAnnounced) {
    ASSERT_FALSE(settings().general()->ftpServerEnabled());
    cloudChange(KVS::ServerChange, {QNSettings::kGeneralKey},
                {{QNSettings::kGeneralKey, fnd::Data{0xde, 0xad}}});
    EXPECT_FALSE(settings().general()->ftpServerEnabled());
    EXPECT_EQ(count(QNSettings::kGeneralSettingsFromiCloudNotification), 0);

    auto remote = std::make_shared<QNSettingsGeneral>();
    remote->setFtpServerEnabled(true);
    cloudChange(KVS::ServerChange, {QNSettings::kGeneralKey}, {{QNSettings::kGeneralKey, archive(remote)}});
    EXPECT_TRUE(settings().general()->ftpServerEnabled());
    EXPECT_EQ(count(QNSettings::kGeneralSettingsFromiCloudNotification), 1);
}

TEST_F(QNSettingsTest, ASecuritySectionWithoutTheLoggedInAccountSignsOutAndRemovesItsMedia) {
    auto mine = addAccount("Mine");
    auto other = addAccount("Other");
    security().setCurrentAccount(mine);
    settings().save();
    writeFile(mediaFolder(mine->identifier()) + "/Photos/a.jpg", "mine");
    writeFile(mediaFolder(other->identifier()) + "/Photos/b.jpg", "other's");

    auto remote = std::make_shared<QNSettingsSecurity>();
    remote->setAccounts(
        {fnd::Coder::unarchiveObject<QNAccount>(archive(other), QNSettings::archiveClasses())});
    cloudChange(KVS::ServerChange, {QNSettings::kSecurityKey}, {{QNSettings::kSecurityKey, archive(remote)}});

    EXPECT_EQ(names(security().accounts()), (std::vector<std::string>{"Other"}));
    EXPECT_FALSE(security().currentAccount());
    EXPECT_FALSE(exists(mediaFolder(mine->identifier()) + "/Photos/a.jpg"));
    EXPECT_TRUE(exists(mediaFolder(other->identifier()) + "/Photos/b.jpg"));
    EXPECT_EQ(count(QNSettings::kSignOutDueToAccountCloudChangeNotification), 1);
    EXPECT_EQ(count(QNSettings::kAccountCloudChangeNotification), 1);
}

TEST_F(QNSettingsTest, AnUndecodableSecuritySectionFromICloudChangesNothing) {
    auto mine = addAccount("Mine");
    security().setCurrentAccount(mine);
    settings().save();
    writeFile(mediaFolder(mine->identifier()) + "/Photos/a.jpg", "jpeg");

    for (const fnd::Data& value : {fnd::Data{0xde, 0xad}, archive(std::make_shared<QNSettingsGeneral>())}) {
        cloudChange(KVS::ServerChange, {QNSettings::kSecurityKey}, {{QNSettings::kSecurityKey, value}});
        EXPECT_EQ(names(security().accounts()), (std::vector<std::string>{"Mine"}));
        EXPECT_EQ(security().currentAccount(), mine);
    }
    EXPECT_TRUE(exists(mediaFolder(mine->identifier()) + "/Photos/a.jpg"));
    EXPECT_TRUE(posted.empty() || count(QNSettings::kAccountCloudChangeNotification) == 0);
    EXPECT_EQ(count(QNSettings::kSignOutDueToAccountCloudChangeNotification), 0);
    restart();
    EXPECT_EQ(names(security().accounts()), (std::vector<std::string>{"Mine"}));
}

TEST_F(QNSettingsTest, TheFirstICloudDeliveryIsMarkedAndAnnounced) {
    ASSERT_TRUE(settings().iCloudEnabled());
    auto remote = std::make_shared<QNSettingsSecurity>();
    remote->setAccounts({std::make_shared<QNAccount>()});
    auto general = std::make_shared<QNSettingsGeneral>();
    general->setPreferDirectLinksWhenSharing(false);
    cloudChange(KVS::InitialSyncChange, {QNSettings::kSecurityKey, QNSettings::kGeneralKey},
                {{QNSettings::kSecurityKey, archive(remote)}, {QNSettings::kGeneralKey, archive(general)}});
    EXPECT_TRUE(settings().iCloudDoneInitialSync());
    EXPECT_EQ(count(QNSettings::kQNSettingsFirstiCloudSync), 1);
    EXPECT_TRUE(settings().iCloudHasAccountData());
    EXPECT_TRUE(security().accounts().empty()); // the wizard decides what to do with them
    EXPECT_TRUE(settings().general()->preferDirectLinksWhenSharing()); // stopped before the sections

    // Without a security change the other sections are taken in.
    cloudChange(KVS::InitialSyncChange, {QNSettings::kGeneralKey},
                {{QNSettings::kGeneralKey, archive(general)}});
    EXPECT_EQ(count(QNSettings::kQNSettingsFirstiCloudSync), 2);
    EXPECT_FALSE(settings().general()->preferDirectLinksWhenSharing());
}

TEST_F(QNSettingsTest, ChangesAreIgnoredWhileICloudIsOff) {
    settings().setICloudEnabled(false);
    auto remote = std::make_shared<QNSettingsSecurity>();
    remote->setAccounts({std::make_shared<QNAccount>()});
    cloudChange(KVS::ServerChange, {QNSettings::kSecurityKey}, {{QNSettings::kSecurityKey, archive(remote)}});
    EXPECT_TRUE(security().accounts().empty());
    EXPECT_FALSE(settings().hasDoneInitialiCloudSync());
}

TEST_F(QNSettingsTest, OrphanedAccountsAreFoundInTheLibraryAndTheContainer) {
    auto known = addAccount("Known");
    settings().save();
    // A restored-from-backup account in the library, one in iCloud only, one in both, one still
    // on its way, one folder without an identity file, and one whose file names another folder.
    auto writeIdentity = [](const std::string& folder, QNAccount& account) {
        writeFile(folder + "/.account.plist",
                  std::string(reinterpret_cast<const char*>(
                                  fnd::Value(account.identityDictionary()).toPlistData().data()),
                              fnd::Value(account.identityDictionary()).toPlistData().size()));
    };
    QNAccount local, cloudOnly, both, crafted;
    local.setName("Local orphan");
    cloudOnly.setName("Cloud orphan");
    both.setName("Both, library copy");
    crafted.setName("Crafted");
    crafted.setIdentifier(known->identifier());
    writeIdentity(mediaFolder(local.identifier()), local);
    writeIdentity(cloudFolder(cloudOnly.identifier()), cloudOnly);
    writeIdentity(mediaFolder(both.identifier()), both);
    both.setName("Both, cloud copy");
    writeIdentity(cloudFolder(both.identifier()), both);
    writeFile(cloudFolder("0123456789abcdef0123456789abcdef") + "/.account.plist", "half-downloaded");
    writeFile(mediaFolder("fedcba9876543210fedcba9876543210") + "/Photos/a.jpg", "no identity file");
    writeIdentity(mediaFolder("00000000000000000000000000000000"), crafted);

    auto found = settings().findOrphanedAccounts();
    std::vector<std::string> foundNames;
    for (const auto& account : found)
        foundNames.push_back(account->identifier() == "ORPHANED_ACCOUNT_LOADING" ? "loading"
                                                                                 : account->name());
    std::sort(foundNames.begin(), foundNames.end());
    EXPECT_EQ(foundNames,
              (std::vector<std::string>{"Both, library copy", "Cloud orphan", "Local orphan", "loading"}));

    // Without iCloud only the library counts.
    settings().setICloudEnabled(false);
    foundNames.clear();
    for (const auto& account : settings().findOrphanedAccounts())
        foundNames.push_back(account->name());
    std::sort(foundNames.begin(), foundNames.end());
    EXPECT_EQ(foundNames, (std::vector<std::string>{"Both, library copy", "Local orphan"}));
    EXPECT_FALSE(settings().orphanedAccountsInURL(std::nullopt, false));
}

TEST_F(QNSettingsTest, DeletingOneOfTwoAccountsMadeInTheSameSecondKeepsTheOthersMedia) {
    fnd::Clock::useManualClock();
    auto first = addAccount("First");
    auto second = addAccount("Second");
    fnd::Clock::useRealClock();
    ASSERT_NE(first->identifier(), second->identifier());
    settings().save();
    writeFile(mediaFolder(first->identifier()) + "/Photos/first.jpg", "1");
    writeFile(mediaFolder(second->identifier()) + "/Photos/second.jpg", "2");
    writeFile(thumbnailFolder(second->identifier()) + "/x_Thumbnail.jpg", "t");

    security().deleteAccount(first);
    settings().save();
    EXPECT_EQ(count(QNSettingsSecurity::kQNSettingsAccountRemoved), 1);
    EXPECT_EQ(names(security().accounts()), (std::vector<std::string>{"Second"}));
    EXPECT_FALSE(exists(mediaFolder(first->identifier()) + "/Photos/first.jpg"));
    EXPECT_TRUE(exists(mediaFolder(second->identifier()) + "/Photos/second.jpg"));
    EXPECT_TRUE(exists(thumbnailFolder(second->identifier()) + "/x_Thumbnail.jpg"));
    restart();
    EXPECT_EQ(names(security().accounts()), (std::vector<std::string>{"Second"}));
}

TEST_F(QNSettingsTest, AnAccountWithoutAWellFormedIdentifierTakesNoFolderWithIt) {
    auto kept = addAccount("Kept");
    writeFile(mediaFolder(kept->identifier()) + "/Photos/kept.jpg", "1");
    for (const std::string& identifier :
         {std::string("ORPHANED_ACCOUNT_LOADING"), std::string(""), std::string(".."),
          std::string("../Media"), kept->identifier().substr(0, 31)}) {
        auto odd = QNAccount::fromFilePlist(sandbox.dir().file("missing.plist"));
        odd->setIdentifier(identifier);
        security().addAccount(odd);
        security().deleteAccount(odd);
        EXPECT_FALSE(security().accountWithID(identifier)) << identifier;
        EXPECT_TRUE(exists(mediaFolder(kept->identifier()) + "/Photos/kept.jpg")) << identifier;
    }
    EXPECT_EQ(names(security().accounts()), (std::vector<std::string>{"Kept"}));
}

TEST_F(QNSettingsTest, ChoosingBetweenLocalAndICloudAccountsRemovesOnlyTheOnesLeftBehind) {
    auto shared = addAccount("In both places");
    auto localOnly = addAccount("Local only");
    security().setAccounts({shared, localOnly});
    settings().save();
    auto cloudOnly = std::make_shared<QNAccount>();
    cloudOnly->setName("iCloud only");
    auto cloud = std::make_shared<QNSettingsSecurity>();
    cloud->setAccounts(
        {fnd::Coder::unarchiveObject<QNAccount>(archive(shared), QNSettings::archiveClasses()), cloudOnly});
    settings().setICloudSyncSecurity(cloud);
    for (const auto& account : {shared, localOnly, cloudOnly})
        writeFile(mediaFolder(account->identifier()) + "/Photos/a.jpg", account->name());

    settings().useLocalDataDeleteCloud();
    EXPECT_TRUE(exists(mediaFolder(shared->identifier()) + "/Photos/a.jpg"));
    EXPECT_TRUE(exists(mediaFolder(localOnly->identifier()) + "/Photos/a.jpg"));
    EXPECT_FALSE(exists(mediaFolder(cloudOnly->identifier()) + "/Photos/a.jpg"));

    writeFile(mediaFolder(cloudOnly->identifier()) + "/Photos/a.jpg", "back");
    settings().useCloudDataDeleteLocal();
    EXPECT_EQ(names(security().accounts()), (std::vector<std::string>{"In both places", "iCloud only"}));
    EXPECT_FALSE(exists(mediaFolder(localOnly->identifier()) + "/Photos/a.jpg"));
    EXPECT_TRUE(exists(mediaFolder(cloudOnly->identifier()) + "/Photos/a.jpg"));
}

TEST_F(QNSettingsTest, TheLoggedInAccountsFileSystemIsTheCurrentOne) {
    auto account = addAccount("A");
    security().setCurrentAccount(account);
    EXPECT_EQ(QNFileSystem::currentAccountFileSystem(), account->fileSystem());
    security().setCurrentAccount(nullptr);
    EXPECT_FALSE(QNFileSystem::currentAccountFileSystem());
}

TEST_F(QNSettingsTest, DefaultAndDecoyAccountsAreFoundInListOrder) {
    EXPECT_FALSE(security().defaultAccount());
    auto restricted = addAccount("Restricted");
    restricted->setAccountType(QNAccount::AccountTypeRestricted);
    EXPECT_EQ(security().defaultAccount(), restricted);
    auto admin = addAccount("Admin");
    EXPECT_EQ(security().defaultAccount(), admin);
    EXPECT_EQ(settings().adminAccountCount(), 1);
    EXPECT_FALSE(security().mirandelAccount());
    auto decoy = addAccount("Decoy");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    EXPECT_EQ(security().mirandelAccount(), decoy);
    EXPECT_FALSE(security().hasMultipleMirandelAccount());
    addAccount("Decoy 2")->setAccountType(QNAccount::AccountTypeMirandel);
    EXPECT_TRUE(security().hasMultipleMirandelAccount());
    EXPECT_EQ(security().accountWithID(admin->identifier()), admin);
    EXPECT_FALSE(security().accountWithID("nobody"));
}

// The lock screen's questions over lists of accounts.
TEST_F(QNSettingsTest, LockScreenQueriesFollowTheAccounts) {
    struct Spec {
        int type;
        int securityType;
        bool shown;
        bool pinEnabled;
    };
    struct Case {
        const char* what;
        std::vector<Spec> accounts;
        bool hidden, adminOnKeypad, keypad;
        std::vector<int> visible; // indexes
        std::vector<std::string> hiddenTypes;
        int hiddenPhotoPasswords;
        bool selection;
    };
    const std::vector<Case> cases = {
        {"one open account, not shown", {{0, 3, false, true}}, true, true, true, {}, {"3"}, 0, false},
        {"two open accounts, not shown",
         {{0, 3, false, true}, {1, 3, false, true}},
         true,
         true,
         true,
         {0, 1},
         {"3"},
         0,
         true},
        {"shown PIN account", {{0, 0, true, false}}, false, true, true, {0}, {}, 0, true},
        {"hidden PIN and password",
         {{0, 0, false, true}, {1, 1, false, true}},
         true,
         true,
         true,
         {},
         {"0", "1"},
         0,
         true},
        {"decoy only", {{2, 0, false, true}}, false, false, false, {}, {}, 0, false},
        {"two hidden photo passwords",
         {{0, 2, false, true}, {1, 2, false, true}},
         true,
         true,
         true,
         {},
         {"2"},
         2,
         true},
        {"decoy photo password beside one",
         {{0, 2, false, true}, {2, 2, false, true}},
         true,
         true,
         true,
         {},
         {"2"},
         2,
         true},
        {"restricted without code", {{1, 0, false, false}}, false, false, false, {}, {"0"}, 0, false},
    };
    for (const auto& c : cases) {
        QNSettingsSecurity section;
        QNSettingsSecurity::AccountList accounts;
        for (const auto& spec : c.accounts) {
            auto account = std::make_shared<QNAccount>();
            account->setAccountType(spec.type);
            account->setSecurityType(spec.securityType);
            account->setShowOnAccountSelection(spec.shown);
            account->setPinEnabled(spec.pinEnabled);
            accounts.push_back(account);
        }
        section.setAccounts(accounts);
        EXPECT_EQ(section.hiddenAccounts(), c.hidden) << c.what;
        EXPECT_EQ(section.adminAccountAvailableOnKeypadScreen(), c.adminOnKeypad) << c.what;
        EXPECT_EQ(section.requiresKeypad(), c.keypad) << c.what;
        QNSettingsSecurity::AccountList visible;
        for (int index : c.visible)
            visible.push_back(accounts[index]);
        EXPECT_EQ(section.loginScreenVisibleAccounts(), visible) << c.what;
        std::vector<std::string> types;
        for (const auto& [key, value] : section.distinctHiddenSecurityTypesEnabled()) {
            types.push_back(key);
            EXPECT_EQ(std::to_string(value.intValue()), key);
        }
        EXPECT_EQ(types, c.hiddenTypes) << c.what;
        EXPECT_EQ(static_cast<int>(section.hiddenAccountsWithSecurityType(2).size()), c.hiddenPhotoPasswords)
            << c.what;
        EXPECT_EQ(section.requiresAccountSelection(), c.selection) << c.what;
    }
}

TEST_F(QNSettingsTest, TheLibraryIsCalledLocalBesideICloudOrStreaming) {
    settings().setICloudEnabled(false);
    auto account = addAccount("A");
    account->setStreamingEnabled(false);
    security().setCurrentAccount(account);
    EXPECT_EQ(settings().localLibraryName(), "Library");
    account->setStreamingEnabled(true);
    EXPECT_EQ(settings().localLibraryName(), "Local");
}

} // namespace
