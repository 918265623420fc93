// The built application itself: every class registered by name is linked in, and the command line
// answers --help and refuses what it does not know.
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Environment.h"
#include "support/Command.h"
#include "support/RunningTamblor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

std::string tamblor(const std::string& arguments) {
    return shellQuote(TAMBLOR_BINARY) + " " + arguments;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// This program links every library whole, so its registry holds every class the code defines;
// the application must hold the same. Classes that only themes and archives name are the ones a
// selective link drops.
TEST(TamblorBinary, ListsEveryRegisteredClass) {
    std::vector<std::string> expected = fnd::ClassRegistry::shared().classNames();
    for (const char* name : {"UITableView", "UISlider", "UISwitch", "Theme", "UIView"})
        ASSERT_NE(fnd::ClassRegistry::shared().classNamed(name), nullptr) << name;

    auto result = runCommand(tamblor("--list-classes"));
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(lines(result.output), expected);
}

TEST(TamblorBinary, HelpPrintsTheUsage) {
    auto result = runCommand(tamblor("--help"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.rfind("usage: tamblor", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("--list-classes"), std::string::npos);
}

TEST(TamblorBinary, BadCommandLinesExitWithStatusTwoAndTheUsage) {
    for (const char* arguments : {"--frobnicate", "extra", "--device tablet", "--home"}) {
        SCOPED_TRACE(arguments);
        auto result = runCommand(tamblor(arguments) + " 2>&1");
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.output.find("usage: tamblor"), std::string::npos) << result.output;
    }
}

TEST(TamblorBinary, EverythingItWritesIsTheOwnersAlone) {
    testsupport::TempDir home;
    testsupport::TempDir output;
    // A first start, headless, ended by the user once it is up.
    std::vector<std::string> environment;
    for (const std::string& variable : fnd::environment::forChildren()) {
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=")) environment.emplace_back(variable);
    }
    for (const char* variable : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TAMBLOR_LOG=info"})
        environment.emplace_back(variable);
    {
        testsupport::RunningTamblor app(TAMBLOR_BINARY, {"--home", home.path().string()}, environment,
                                        output.file("tamblor.log"));
        ASSERT_TRUE(app.started());
        EXPECT_FALSE(app.waitForLog({"did become active"}).empty()) << app.log();
        EXPECT_EQ(app.quitWith(SIGINT), 0) << app.log();
    }
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        if (entry.is_symlink()) continue;
        ++seen;
        const auto others = entry.status().permissions() & (std::filesystem::perms::group_all |
                                                              std::filesystem::perms::others_all);
        EXPECT_EQ(others, std::filesystem::perms::none) << entry.path();
    }
    EXPECT_GT(seen, 3) << "the sandbox was made";
}

} // namespace
