#include "Platform/Foundation/CrashReport.h"

#include "Platform/Foundation/Assert.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::vector<std::filesystem::path> reportsIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CrashReportTest : public testing::Test {
protected:
    void SetUp() override { fnd::CrashReport::resetForTesting(); }
    void TearDown() override {
        fnd::CrashReport::resetForTesting();
        fnd::setAssertionHandler(fnd::throwingAssertionHandler);
    }
    fnd::CrashReport& report = fnd::CrashReport::sharedInstance();
};

} // namespace

TEST_F(CrashReportTest, KeysKeepTheirLatestText) {
    report.setValue("isLoggedIn", "NO");
    report.setValue("accountType", "master");
    report.setValue("isLoggedIn", "YES");
    EXPECT_EQ(report.value("isLoggedIn"), "YES");
    EXPECT_EQ(report.value("missing"), std::nullopt);
    EXPECT_EQ(report.all(),
              (std::map<std::string, std::string>{{"accountType", "master"}, {"isLoggedIn", "YES"}}));
}

TEST_F(CrashReportTest, FailedAssertionWritesTheKeysBesideItsMessage) {
    testsupport::TempDir dir;
    report.setDirectory(dir.path().string());
    report.setValue("lastMessageAlertTitle", "Delete <all> & lock");
    report.setValue("locale", "en_US");

    std::vector<std::string> caught;
    fnd::setAssertionHandler([&](const std::string& message, const char* file, int line) {
        caught.push_back(message);
        fnd::reportingAssertionHandler(message, file, line);
    });
    FND_ASSERT(false, "User ID is nil");
    FND_ASSERT(false, "second failure in the same second");

    ASSERT_EQ(caught.size(), 2u);
    auto files = reportsIn(dir.path());
    ASSERT_EQ(files.size(), 2u) << "a second report must not replace the first";
    std::string first = contents(files[0]), second = contents(files[1]);
    if (first.find("User ID is nil") == std::string::npos) std::swap(first, second);
    EXPECT_NE(first.find("<key>message</key>\n\t<string>User ID is nil</string>"), std::string::npos)
        << first;
    EXPECT_NE(
        first.find("<key>lastMessageAlertTitle</key>\n\t\t<string>Delete &lt;all&gt; &amp; lock</string>"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("<key>locale</key>\n\t\t<string>en_US</string>"), std::string::npos) << first;
    EXPECT_NE(first.find("CrashReportTest.cpp</string>"), std::string::npos) << first;
    EXPECT_NE(second.find("second failure in the same second"), std::string::npos) << second;
}

TEST_F(CrashReportTest, WithoutAUsableDirectoryTheReportGoesToStandardError) {
    testsupport::TempDir dir;
    report.setValue("streamingEnabled", "1");
    for (std::string directory : {std::string(), dir.file("no/such/folder")}) {
        report.setDirectory(directory);
        testing::internal::CaptureStderr();
        std::string path = report.writeReport("broken invariant", "Somewhere.cpp", 12);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(path, "") << directory;
        EXPECT_NE(err.find("broken invariant"), std::string::npos) << err;
        EXPECT_NE(err.find("Somewhere.cpp:12"), std::string::npos) << err;
        EXPECT_NE(err.find("streamingEnabled = 1"), std::string::npos) << err;
    }
    EXPECT_TRUE(reportsIn(dir.path()).empty());
}

// The application's own handler: the report is on disk before the process aborts.
TEST_F(CrashReportTest, DefaultHandlerWritesTheReportThenAborts) {
    testsupport::TempDir dir;
    report.setDirectory(dir.path().string());
    report.setValue("iCloudDisabled", "YES");
    EXPECT_DEATH(
        {
            fnd::setAssertionHandler(nullptr);
            FND_ASSERT(false, "Contained in over 4 items not currently supported");
        },
        "Contained in over 4 items not currently supported");
    auto files = reportsIn(dir.path());
    ASSERT_EQ(files.size(), 1u);
    std::string text = contents(files[0]);
    EXPECT_NE(text.find("Contained in over 4 items not currently supported"), std::string::npos);
    EXPECT_NE(text.find("<key>iCloudDisabled</key>\n\t\t<string>YES</string>"), std::string::npos);
}
