// Variables set inside the process: what readers here see, what a started program inherits, and
// that setting them never upsets readers on other threads (the C library's setenv beside a
// getenv on another thread could end the process).
#include "Platform/Foundation/Environment.h"

#include "Platform/Foundation/Bundle.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

bool hasEntry(const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

TEST(EnvironmentTest, SettingsTakeThePlaceOfInheritedVariablesForReadersAndChildren) {
    // PATH is inherited by every test program.
    const std::optional<std::string> path = fnd::environment::get("PATH");
    ASSERT_TRUE(path);
    EXPECT_FALSE(fnd::environment::get("TAMBLOR_ENVIRONMENT_TEST_UNKNOWN"));

    fnd::environment::set("TAMBLOR_ENVIRONMENT_TEST_A", "one");
    fnd::environment::set("TAMBLOR_ENVIRONMENT_TEST_B", "");
    fnd::environment::set("PATH", "/nowhere");
    EXPECT_EQ(fnd::environment::get("TAMBLOR_ENVIRONMENT_TEST_A"), "one");
    EXPECT_EQ(fnd::environment::get("TAMBLOR_ENVIRONMENT_TEST_B"), "") << "empty is set, not absent";
    EXPECT_EQ(fnd::environment::get("PATH"), "/nowhere");
    EXPECT_EQ(fnd::environment::withPrefix("TAMBLOR_ENVIRONMENT_TEST_"),
              (std::map<std::string, std::string>{{"TAMBLOR_ENVIRONMENT_TEST_A", "one"},
                                                  {"TAMBLOR_ENVIRONMENT_TEST_B", ""}}));
    std::vector<std::string> children = fnd::environment::forChildren();
    EXPECT_TRUE(hasEntry(children, "TAMBLOR_ENVIRONMENT_TEST_A=one"));
    EXPECT_TRUE(hasEntry(children, "PATH=/nowhere"));
    EXPECT_FALSE(hasEntry(children, "PATH=" + *path)) << "one entry a name";

    // Unset reads as absent, inherited or not, for children too.
    fnd::environment::unset("PATH");
    fnd::environment::unset("TAMBLOR_ENVIRONMENT_TEST_A");
    EXPECT_FALSE(fnd::environment::get("PATH"));
    EXPECT_FALSE(fnd::environment::get("TAMBLOR_ENVIRONMENT_TEST_A"));
    children = fnd::environment::forChildren();
    EXPECT_TRUE(std::none_of(children.begin(), children.end(),
                             [](const std::string& e) { return e.starts_with("PATH="); }));
    EXPECT_EQ(fnd::environment::withPrefix("TAMBLOR_ENVIRONMENT_TEST_").size(), 1u);

    fnd::environment::set("PATH", *path);
    fnd::environment::unset("TAMBLOR_ENVIRONMENT_TEST_B");
    EXPECT_EQ(fnd::environment::get("PATH"), path);
}

// The way a test process uses them: a fixture points the bundle at its server while the last test's
// request queue, still running, asks the bundle for values. Thousands of new names, each set and
// unset, moved the C library's table under those readers.
TEST(EnvironmentTest, SettingBesideReadersOnOtherThreadsIsSafe) {
    auto bundle = fnd::Bundle::mainBundle();
    ASSERT_TRUE(bundle);
    std::atomic<bool> stop{false};
    std::atomic<int> reading{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            ++reading;
            while (!stop) {
                EXPECT_EQ(bundle->bundleIdentifier(), "com.brellix.tamblor2");
                (void)bundle->infoDictionary();
            }
        });
    while (reading < 4) std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "TAMBLOR_INFO_EnvironmentTest" + std::to_string(i);
        fnd::environment::set(name, std::to_string(i));
        EXPECT_EQ(bundle->objectForInfoDictionaryKey(name.substr(13)).stringValue(), std::to_string(i));
        fnd::environment::unset(name);
    }
    stop = true;
    for (std::thread& reader : readers) reader.join();
}

} // namespace
