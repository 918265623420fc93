#include "Platform/Foundation/Sandbox.h"

#include "Platform/Foundation/Environment.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Restores the configured sandbox and the environment a test changes.
class SandboxTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fnd::Sandbox::root();
        icloud_ = fnd::Sandbox::icloudRoot();
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            env_.emplace_back(name, fnd::environment::get(name));
    }
    void TearDown() override {
        fnd::Sandbox::configure(root_, icloud_);
        for (auto& [name, value] : env_)
            if (value)
                fnd::environment::set(name, *value);
            else
                fnd::environment::unset(name);
    }

    testsupport::TempDir dir_;
    std::string root_, icloud_;
    std::vector<std::pair<std::string, std::optional<std::string>>> env_;
};

TEST_F(SandboxTest, ConfigureCreatesTheLayoutAndAnswersItsPaths) {
    std::string root = dir_.file("device");
    ASSERT_TRUE(fnd::Sandbox::configure(root));

    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {fnd::Sandbox::root(), root},
        {fnd::Sandbox::documentsDirectory(), root + "/Documents"},
        {fnd::Sandbox::libraryDirectory(), root + "/Library"},
        {fnd::Sandbox::cachesDirectory(), root + "/Library/Caches"},
        {fnd::Sandbox::preferencesDirectory(), root + "/Library/Preferences"},
        {fnd::Sandbox::tmpDirectory(), root + "/tmp"},
        {fnd::Sandbox::icloudRoot(), root + "/iCloud"},
        {fnd::Sandbox::photoLibraryDirectory(), root + "/PhotoLibrary"},
        {fnd::Sandbox::outboxDirectory(), root + "/Outbox"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.path, c.expected);
        EXPECT_TRUE(fs::is_directory(c.path)) << c.path;
    }
}

TEST_F(SandboxTest, TwoDevicesShareOneICloudRoot) {
    std::string shared = dir_.file("cloud");
    ASSERT_TRUE(fnd::Sandbox::configure(dir_.file("phone"), shared));
    EXPECT_EQ(fnd::Sandbox::icloudRoot(), shared);
    ASSERT_TRUE(fnd::Sandbox::configure(dir_.file("tablet"), shared + "/"));
    EXPECT_EQ(fnd::Sandbox::icloudRoot(), shared);
    EXPECT_EQ(fnd::Sandbox::documentsDirectory(), dir_.file("tablet") + "/Documents");
    EXPECT_TRUE(fs::is_directory(shared));
}

TEST_F(SandboxTest, RelativeRootsBecomeAbsolute) {
    fs::path previous = fs::current_path();
    fs::current_path(dir_.path());
    bool made = fnd::Sandbox::configure("rel/home", "rel/cloud");
    fs::current_path(previous);
    ASSERT_TRUE(made);
    EXPECT_EQ(fnd::Sandbox::root(), dir_.file("rel/home"));
    EXPECT_EQ(fnd::Sandbox::icloudRoot(), dir_.file("rel/cloud"));
}

TEST_F(SandboxTest, ARootThatCannotBeMadeIsReported) {
    std::ofstream(dir_.file("plain-file")) << "x";
    EXPECT_FALSE(fnd::Sandbox::configure(dir_.file("plain-file") + "/home"));
}

TEST_F(SandboxTest, DefaultRootFollowsTheDataHome) {
    fnd::environment::set("XDG_DATA_HOME", "/data/xdg");
    fnd::environment::set("HOME", "/home/someone");
    EXPECT_EQ(fnd::Sandbox::defaultRoot(), "/data/xdg/tamblor");
    fnd::environment::set("XDG_DATA_HOME", "");
    EXPECT_EQ(fnd::Sandbox::defaultRoot(), "/home/someone/.local/share/tamblor");
    fnd::environment::unset("XDG_DATA_HOME");
    EXPECT_EQ(fnd::Sandbox::defaultRoot(), "/home/someone/.local/share/tamblor");
}

} // namespace
