// Opening the vault for an account starts the streaming client: its cache database is made once,
// the account list saved once, and the cache opened on it.

#include "Classes/Frame/AppDelegateFixture.h"
#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/Pellomar/PellomarData/TBDB.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class StreamingStartTest : public frametest::AppDelegateTest {
protected:
    StreamingStartTest() {
        fnd::Sandbox::forgetApplicationDirectoriesForTesting();
        FileCacheManager::resetForTesting();
        fnd::UserDefaults::standard().removeObjectForKey(SettingsSecurity::kDefaultsKey);
        Settings::resetForTesting();
    }
    ~StreamingStartTest() override { FileCacheManager::resetForTesting(); }

    static std::vector<std::string> databases() {
        std::vector<std::string> found;
        for (const auto& name : fnd::FileManager::contentsOfDirectory(fnd::Sandbox::applicationLibraryDirectory())
                                    .value_or(std::vector<std::string>()))
            if (fnd::text::pathExtension(name) == "db") found.push_back(name);
        return found;
    }
    static std::optional<fnd::Data> storedAccounts() {
        return fnd::UserDefaults::standard().dataForKey(SettingsSecurity::kDefaultsKey);
    }
};

} // namespace

TEST_F(StreamingStartTest, TheFirstLoginMakesOneDatabaseAndLaterOnesReuseIt) {
    auto ann = account("Ann", "1234");
    auto decoy = account("Decoy", "0000", false, QNAccount::AccountTypeMirandel);
    launch();

    lock().setAccount(decoy);
    delegate->showMainApp();
    EXPECT_TRUE(databases().empty()) << "a decoy account starts no streaming";
    EXPECT_FALSE(storedAccounts());
    EXPECT_FALSE(FileCacheManager::sharedInstance().db());

    lock().setAccount(ann);
    delegate->showMainApp();
    const auto made = databases();
    ASSERT_EQ(made.size(), 1u);
    auto streaming = Settings::sharedInstance().security().currentAccount();
    ASSERT_TRUE(streaming->databaseFile());
    EXPECT_EQ(made[0], *streaming->databaseFile() + ".db");
    const auto saved = storedAccounts();
    ASSERT_TRUE(saved) << "the account list is saved with the new database's name";
    auto db = FileCacheManager::sharedInstance().db();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->databasePath(), streaming->fullDatabasePath());

    // The next login keeps the database, the connection and the saved list.
    delegate->showMainApp();
    EXPECT_EQ(databases(), made);
    EXPECT_EQ(FileCacheManager::sharedInstance().db(), db);
    EXPECT_EQ(storedAccounts(), saved);

    // After a restart the saved account names the same database.
    startOver();
    FileCacheManager::resetForTesting();
    auto bea = account("Bea", "1234");
    launch();
    lock().setAccount(bea);
    delegate->showMainApp();
    EXPECT_EQ(databases(), made);
    ASSERT_TRUE(FileCacheManager::sharedInstance().db());
    EXPECT_EQ(FileCacheManager::sharedInstance().db()->databasePath(), streaming->fullDatabasePath());
}
