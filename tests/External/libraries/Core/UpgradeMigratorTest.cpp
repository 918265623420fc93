#include "External/libraries/Core/UpgradeMigrator.h"
#include "External/libraries/Core/MigrationFixBackupFlags.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Foundation/UserDefaults.h"

#include "support/Command.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

using fnd::FileManager;

// A migration that counts its runs and the threads they ran on.
std::atomic<int> countedRuns{0};
std::atomic<bool> ranOnMainThread{false};

class CountingMigration : public fnd::Object, public UpgradeMigrationProtocol {
    FND_OBJECT()
public:
    bool runMigration() override {
        ++countedRuns;
        if (fnd::Thread::isMainThread()) ranOnMainThread = true;
        return true;
    }
};

class NotAMigration : public fnd::Object {
    FND_OBJECT()
};

} // namespace

FND_DEFINE_CLASS(CountingMigration, "TestCountingMigration", fnd::Object, c) {
    c.factory();
}
FND_DEFINE_CLASS(NotAMigration, "TestNotAMigration", fnd::Object, c) {
    c.factory();
}

namespace {

class UpgradeMigratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationCategories::resetForTesting();
        countedRuns = 0;
        ranOnMainThread = false;
        fnd::environment::set("TAMBLOR_INFO_CFBundleVersion", "2.1.0");
    }
    void TearDown() override {
        fnd::environment::unset("TAMBLOR_INFO_CFBundleVersion");
        ApplicationCategories::resetForTesting();
    }

    // One launch: a migrator made, the repair and the counting migration registered, run, and the
    // background work waited for.
    void launch(std::optional<std::string> countingFrom = "2.0.0", bool inBackground = true) {
        UpgradeMigrator migrator;
        migrator.registerMigrationFrom("2.0.0", "MigrationFixBackupFlags", true);
        migrator.registerMigrationFrom(countingFrom, "TestCountingMigration", inBackground);
        migrator.runMigrations();
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->drain();
    }

    // A root folder of an account with the backup attribute holding `flag` (none: no attribute).
    std::string rootFolder(const std::string& name, std::optional<std::uint8_t> flag) {
        std::string path = fnd::Sandbox::libraryDirectory() + "/Media/ACCOUNT/" + name;
        EXPECT_TRUE(FileManager::createDirectory(path, true));
        if (flag) {
            EXPECT_TRUE(
                fnd::ExtendedAttributes::set(path, MigrationFixBackupFlags::kBackupAttribute, {&*flag, 1}));
        }
        return path;
    }
    static bool hasFlag(const std::string& path) {
        return fnd::ExtendedAttributes::get(path, MigrationFixBackupFlags::kBackupAttribute).has_value();
    }

    testsupport::ScopedSandbox sandbox_;
};

TEST_F(UpgradeMigratorTest, TheRepairRunsOnceInTheBackgroundAfterAnUpdateFrom200) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Value("2.0.0"), UpgradeMigrator::kLastKnownVersionKey);
    const std::string zero = rootFolder("Zero", 0);
    const std::string one = rootFolder("One", 1);
    const std::string none = rootFolder("None", std::nullopt);
    ASSERT_TRUE(FileManager::writeData(fnd::Sandbox::libraryDirectory() + "/Media/ACCOUNT/file.jpg",
                                       std::string_view("x"), false));
    std::uint8_t zeroByte = 0;
    ASSERT_TRUE(fnd::ExtendedAttributes::set(fnd::Sandbox::libraryDirectory() + "/Media/ACCOUNT/file.jpg",
                                             MigrationFixBackupFlags::kBackupAttribute, {&zeroByte, 1}));
    const std::string deeper = rootFolder("One/Deeper", 0);

    launch();
    EXPECT_EQ(countedRuns, 1);
    EXPECT_FALSE(ranOnMainThread);
    EXPECT_FALSE(hasFlag(zero)); // 0 is no valid flag: the folder is backed up again
    EXPECT_TRUE(hasFlag(one));
    EXPECT_FALSE(hasFlag(none));
    EXPECT_TRUE(hasFlag(deeper)); // only root folders are repaired
    EXPECT_TRUE(fnd::ExtendedAttributes::get(fnd::Sandbox::libraryDirectory() + "/Media/ACCOUNT/file.jpg",
                                             MigrationFixBackupFlags::kBackupAttribute));
    EXPECT_EQ(defaults.stringForKey(UpgradeMigrator::kLastKnownVersionKey), "2.1.0");

    // The next launch of the same version runs nothing.
    rootFolder("Zero", 0);
    launch();
    EXPECT_EQ(countedRuns, 1);
    EXPECT_TRUE(hasFlag(zero));
    // The version is on disk for the next start of the process.
    fnd::UserDefaults::resetForTesting();
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(UpgradeMigrator::kLastKnownVersionKey), "2.1.0");
}

TEST_F(UpgradeMigratorTest, VersionsMatchOnlyWhenEqual) {
    struct Case {
        std::optional<std::string> ownKey;
        std::optional<std::string> messagingKey;
        std::optional<std::string> from;
        int runs;
    };
    const Case cases[] = {
        {"2.0.0", std::nullopt, "2.0.0", 1},
        {"1.9.0", std::nullopt, "2.0.0", 0},           // not the immediate predecessor
        {"2.0", std::nullopt, "2.0.0", 0},             // compared as text
        {std::nullopt, std::nullopt, "2.0.0", 0},      // a fresh installation
        {std::nullopt, std::nullopt, std::nullopt, 1}, // ... runs what has no from-version
        {"2.0.0", std::nullopt, std::nullopt, 0},
        {std::nullopt, "2.0.0", "2.0.0", 1}, // the messaging client's key as fallback
        {"1.0", "2.0.0", "2.0.0", 0},        // the migrator's own key wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownKey.value_or("-") + " / " + c.messagingKey.value_or("-"));
        testsupport::ScopedSandbox sandbox;
        ApplicationCategories::resetForTesting();
        auto& defaults = fnd::UserDefaults::standard();
        if (c.ownKey) defaults.setObject(fnd::Value(*c.ownKey), UpgradeMigrator::kLastKnownVersionKey);
        if (c.messagingKey)
            defaults.setObject(fnd::Value(*c.messagingKey), UpgradeMigrator::kMessagingLastKnownVersionKey);
        countedRuns = 0;
        launch(c.from, false);
        EXPECT_EQ(countedRuns, c.runs);
        EXPECT_EQ(defaults.stringForKey(UpgradeMigrator::kLastKnownVersionKey), "2.1.0");
    }
}

TEST_F(UpgradeMigratorTest, TheVersionIsReadWhenTheMigratorIsMade) {
    // The messaging client records the current version during launch, after the migrator was made
    // and before the migrations run; the update from 2.0.0 must still be seen.
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(fnd::Value("2.0.0"), UpgradeMigrator::kMessagingLastKnownVersionKey);
    UpgradeMigrator migrator;
    migrator.registerMigrationFrom("2.0.0", "TestCountingMigration", false);
    defaults.setObject(fnd::Value("2.1.0"), UpgradeMigrator::kMessagingLastKnownVersionKey);
    migrator.runMigrations();
    EXPECT_EQ(countedRuns, 1);
    EXPECT_TRUE(ranOnMainThread); // a foreground migration runs on the launching thread
    EXPECT_EQ(migrator.lastKnownVersion(), "2.0.0");
}

TEST_F(UpgradeMigratorTest, RegisteringSomethingThatIsNoMigrationIsAProgrammingError) {
    UpgradeMigrator migrator;
    for (const char* name : {"TestNotAMigration", "NoSuchClass"}) {
        try {
            migrator.registerMigrationFrom("2.0.0", name, true);
            ADD_FAILURE() << name << " was accepted";
        } catch (const fnd::AssertionFailure& failure) {
            EXPECT_STREQ(failure.what(), "Migrator must conform to UpgradeMigrationProtocol");
        }
    }
    EXPECT_TRUE(migrator.registeredMigrators().empty());
}

} // namespace
