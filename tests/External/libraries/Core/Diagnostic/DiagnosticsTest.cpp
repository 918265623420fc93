#include "External/libraries/Core/Diagnostic/Diagnostics.h"
#include "External/libraries/Core/Diagnostic/DiagnosticModule.h"
#include "External/libraries/Core/Diagnostic/DiagnosticSystem.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Value.h"
#include "tests/support/Command.h"
#include "tests/support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A module a caller adds by name, answering a fixed section under the system module's key.
class TestReplacingModule : public fnd::Object, public DiagnosticModule {
    FND_OBJECT()
public:
    fnd::Value data() override { return fnd::Dictionary{{"replaced", true}}; }
    std::string key() override { return "system"; }
};

class TestLogModule : public fnd::Object, public DiagnosticModule {
    FND_OBJECT()
public:
    fnd::Value data() override { return fnd::Dictionary{{"lines", 3}}; }
    std::string key() override { return "log"; }
};

class DiagnosticsTest : public ::testing::Test {
protected:
    ~DiagnosticsTest() override {
        DiagnosticSystem::setScreenCountSource(nullptr);
        fnd::Device::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_CFBundleVersion");
    }
    testsupport::ScopedSandbox sandbox_;
};

} // namespace

FND_DEFINE_CLASS(TestReplacingModule, "TestReplacingModule", fnd::Object, c) {
    c.factory();
}
FND_DEFINE_CLASS(TestLogModule, "TestLogModule", fnd::Object, c) {
    c.factory();
}

TEST_F(DiagnosticsTest, DefaultReportHoldsTheSystemAndApplicationSections) {
    fnd::environment::set("TAMBLOR_INFO_CFBundleVersion", "2.1.3");
    Diagnostics diagnostics;
    EXPECT_EQ(diagnostics.modules(), (std::vector<std::string>{"DiagnosticSystem", "DiagnosticApp"}));

    fnd::Dictionary report = diagnostics.root();
    ASSERT_EQ(report.size(), 2u);
    const fnd::Value& app = report["app"];
    EXPECT_EQ(app["version"].stringValue(), "2.1.3");
    EXPECT_EQ(app["identifier"].stringValue(), "com.brellix.tamblor2");

    const fnd::Value& system = report["system"];
    EXPECT_EQ(system["model"].stringValue(), fnd::Device::model());
    EXPECT_EQ(system["platform"].stringValue(), fnd::Device::machine());
    EXPECT_EQ(system["version"].stringValue(), "6.1");
    EXPECT_FALSE(system["locale"].stringValue().empty());
    EXPECT_EQ(system["screen"].stringValue(), "1");
    ASSERT_TRUE(system["totalDiskSpace"].isInteger());
    ASSERT_TRUE(system["freeDiskSpace"].isInteger());
    EXPECT_GT(system["totalDiskSpace"].integerValue(), 0);
    EXPECT_LE(system["freeDiskSpace"].integerValue(), system["totalDiskSpace"].integerValue());
}

TEST_F(DiagnosticsTest, AddedModulesJoinReplaceOrAreSkipped) {
    Diagnostics diagnostics;
    diagnostics.addModule("NoSuchModuleClass");
    diagnostics.addModule("Diagnostics"); // a class, but not a module
    EXPECT_EQ(diagnostics.root().size(), 2u);

    diagnostics.addModule("TestLogModule");
    diagnostics.addModule("TestReplacingModule");
    fnd::Dictionary report = diagnostics.root();
    EXPECT_EQ(report.size(), 3u);
    EXPECT_EQ(report["log"]["lines"].integerValue(), 3);
    EXPECT_TRUE(report["system"]["replaced"].boolValue());
    EXPECT_TRUE(report["system"]["model"].isNull());
}

TEST_F(DiagnosticsTest, ScreenCountFollowsTheAttachedScreensAndIsAskedAfresh) {
    int screens = 1;
    DiagnosticSystem::setScreenCountSource([&] { return screens; });
    Diagnostics diagnostics;
    EXPECT_EQ(diagnostics.root()["system"]["screen"].stringValue(), "1");
    screens = 2;
    EXPECT_EQ(diagnostics.root()["system"]["screen"].stringValue(), "2");
}

TEST_F(DiagnosticsTest, PlistIsAnXMLPropertyListTheToolAcceptsAndTextIsRefused) {
    Diagnostics diagnostics;
    auto plist = diagnostics.asPlist();
    ASSERT_TRUE(plist);
    std::string text(plist->begin(), plist->end());
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    auto back = fnd::Value::fromPlistData(*plist);
    ASSERT_TRUE(back);
    // Free space moves while other programs write, so the sections are compared without it.
    fnd::Dictionary expected = diagnostics.root();
    EXPECT_EQ((*back)["app"], expected["app"]);
    EXPECT_EQ((*back)["system"].count(), expected["system"].count());
    EXPECT_EQ((*back)["system"]["platform"], expected["system"]["platform"]);
    EXPECT_EQ((*back)["system"]["totalDiskSpace"], expected["system"]["totalDiskSpace"]);

    // The outside tool reads the attachment and converts it to the binary form.
    std::string path = sandbox_.dir().file("diagnostic.plist");
    ASSERT_TRUE(fnd::FileManager::writeData(path, *plist, true));
    auto converted = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(path) + " -f bin -o " +
                                             testsupport::shellQuote(path + ".bin"));
    EXPECT_EQ(converted.status, 0);
    auto binary = fnd::Value::readPlistFile(path + ".bin");
    ASSERT_TRUE(binary);
    EXPECT_EQ(*binary, *back);

    EXPECT_THROW(diagnostics.asText(), fnd::AssertionFailure);
}
