#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/Sandbox.h"
#include "support/ChildEnvironment.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using fnd::UserDefaults;
using fnd::Value;

std::string firstBytes(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

TEST(UserDefaultsTest, EveryKindOfValueSurvivesARestart) {
    testsupport::TempDir dir;
    const std::string path = dir.file("prefs.plist");
    const fnd::Data bytes{0, 1, 2, 255};
    {
        UserDefaults defaults(path);
        defaults.setObject(Value(bytes), "DownloadManagerSaveState");
        defaults.setObject(Value("2.0.0"), "UpgradeMigratorLastKnownBundleVersion");
        defaults.setObject(Value("1"), "doneMigrate");
        defaults.setInteger(-42, "count");
        defaults.setBool(true, "iCloudEnabled");
        defaults.setDouble(2.5, "ratio");
        defaults.setObject(Value(fnd::Array{"a", 1}), "folders");
        defaults.setObject(Value(fnd::Dictionary{{"longPressTime", 0.8}}), "RMApplicationProperties");
        defaults.setObject(Value("gone"), "removed");
        defaults.removeObjectForKey("removed");
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(firstBytes(path, 6), "bplist"); // the platform's binary form

    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.dataForKey("DownloadManagerSaveState"), bytes);
    EXPECT_EQ(reloaded.stringForKey("UpgradeMigratorLastKnownBundleVersion"), "2.0.0");
    EXPECT_EQ(reloaded.integerForKey("count"), -42);
    EXPECT_TRUE(reloaded.boolForKey("iCloudEnabled"));
    EXPECT_EQ(reloaded.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(reloaded.arrayForKey("folders"), (fnd::Array{"a", 1}));
    EXPECT_EQ(reloaded.dictionaryForKey("RMApplicationProperties"),
              (fnd::Dictionary{{"longPressTime", 0.8}}));
    EXPECT_TRUE(reloaded.objectForKey("removed").isNull());
    EXPECT_EQ(reloaded.dictionaryRepresentation().size(), 8u);
}

TEST(UserDefaultsTest, TypedReadingsOfStoredValues) {
    testsupport::TempDir dir;
    UserDefaults defaults(dir.file("prefs.plist"));
    defaults.setObject(Value("12abc"), "text");
    defaults.setObject(Value("YES"), "yes");
    defaults.setInteger(42, "integer");
    defaults.setDouble(0.5, "real");
    defaults.setBool(true, "flag");
    defaults.setObject(Value(fnd::Data{1}), "data");

    struct {
        const char* key;
        std::optional<std::string> text;
        std::int64_t integer;
        bool flag;
        bool hasData;
    } cases[] = {
        {"text", "12abc", 12, true, false},
        {"yes", "YES", 0, true, false},
        {"integer", "42", 42, true, false},
        {"real", "0.5", 0, true, false},
        {"flag", "1", 1, true, false},
        {"data", std::nullopt, 0, false, true},
        {"absent", std::nullopt, 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaults.stringForKey(c.key), c.text) << c.key;
        EXPECT_EQ(defaults.integerForKey(c.key), c.integer) << c.key;
        EXPECT_EQ(defaults.boolForKey(c.key), c.flag) << c.key;
        EXPECT_EQ(defaults.dataForKey(c.key).has_value(), c.hasData) << c.key;
        EXPECT_FALSE(defaults.arrayForKey(c.key)) << c.key;
    }
}

TEST(UserDefaultsTest, RegisteredDefaultsAnswerForMissingKeysAndAreNeverWritten) {
    testsupport::TempDir dir;
    const std::string path = dir.file("prefs.plist");
    {
        UserDefaults defaults(path);
        defaults.registerDefaults({{"autoLock", 60}, {"theme", "aluminium"}});
        defaults.registerDefaults({{"autoLock", 30}});
        EXPECT_EQ(defaults.integerForKey("autoLock"), 30);
        defaults.setInteger(5, "autoLock");
        EXPECT_EQ(defaults.integerForKey("autoLock"), 5);
        defaults.removeObjectForKey("autoLock");
        EXPECT_EQ(defaults.integerForKey("autoLock"), 30);
        EXPECT_EQ(defaults.stringForKey("theme"), "aluminium");
        defaults.setBool(true, "set");
        EXPECT_EQ(defaults.dictionaryRepresentation().size(), 3u);
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults reloaded(path);
    EXPECT_TRUE(reloaded.objectForKey("theme").isNull());
    EXPECT_TRUE(reloaded.objectForKey("autoLock").isNull());
    EXPECT_TRUE(reloaded.boolForKey("set"));
}

TEST(UserDefaultsTest, UnsavedChangesAreWrittenWhenTheDefaultsGoAway) {
    testsupport::TempDir dir;
    const std::string path = dir.file("prefs.plist");
    {
        UserDefaults defaults(path);
        defaults.setObject(Value("kept"), "key");
        EXPECT_FALSE(std::filesystem::exists(path)); // nothing written before synchronize
    }
    EXPECT_EQ(UserDefaults(path).stringForKey("key"), "kept");
}

TEST(UserDefaultsTest, AFailedWriteKeepsTheChangesForTheNextSynchronize) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("Preferences");
    UserDefaults defaults(folder + "/prefs.plist");
    defaults.setInteger(7, "count");
    EXPECT_FALSE(defaults.synchronize()); // the folder does not exist yet
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(folder + "/prefs.plist").integerForKey("count"), 7);
}

TEST(UserDefaultsTest, StandardDefaultsLiveInTheSandboxsPreferences) {
    testsupport::ScopedSandbox sandbox;
    const std::string expected = fnd::Sandbox::preferencesDirectory() + "/com.brellix.tamblor2.plist";
    EXPECT_EQ(UserDefaults::standard().path(), expected);

    UserDefaults::standard().setObject(Value("1"), "doneMigrate");
    UserDefaults::resetForTesting(); // dropped without writing
    EXPECT_TRUE(UserDefaults::standard().objectForKey("doneMigrate").isNull());

    UserDefaults::standard().setObject(Value("1"), "doneMigrate");
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    UserDefaults::resetForTesting();
    EXPECT_EQ(UserDefaults::standard().stringForKey("doneMigrate"), "1");
}

TEST(UserDefaultsTest, SeveralThreadsSetAtOnce) {
    testsupport::TempDir dir;
    const std::string path = dir.file("prefs.plist");
    {
        UserDefaults defaults(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&defaults, t] {
                for (int i = 0; i < 50; ++i) {
                    defaults.setInteger(i, "k" + std::to_string(t) + "-" + std::to_string(i));
                    if (i % 10 == 0) defaults.synchronize();
                    (void)defaults.integerForKey("k0-0");
                }
            });
        for (auto& thread : threads)
            thread.join();
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.dictionaryRepresentation().size(), 200u);
    EXPECT_EQ(reloaded.integerForKey("k3-49"), 49);
}

// Runs in a second process started by the test below: sets a value in the standard defaults of
// the sandbox it is given and ends without synchronizing.
TEST(UserDefaultsProcess, ChildSetsAValueAndExits) {
    const char* home = std::getenv("TAMBLOR_DEFAULTS_CHILD_HOME");
    if (!home) GTEST_SKIP() << "run by UserDefaultsTest.AValueSetBeforeANormalExitIsThereAfterARestart";
    fnd::Sandbox::configure(home);
    UserDefaults::resetForTesting();
    UserDefaults::standard().setObject(Value("written at exit"), "RelaymarkLastKnownBundleVersion");
}

TEST(UserDefaultsTest, AValueSetBeforeANormalExitIsThereAfterARestart) {
    testsupport::ScopedSandbox sandbox;
    testsupport::ChildEnvironment env;
    env.set("TAMBLOR_DEFAULTS_CHILD_HOME", fnd::Sandbox::root());
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=UserDefaultsProcess.ChildSetsAValueAndExits";
    char* argv[] = {exe.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(UserDefaults::standard().stringForKey("RelaymarkLastKnownBundleVersion"), "written at exit");
}

} // namespace
