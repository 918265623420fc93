// The support screen built from the messaging service's properties, and the support mail with
// its diagnostic report.
#include "Classes/Browsing/MailComposerViewController.h"
#include "Classes/Settings/QNSettingsSupportViewController.h"
#include "Classes/Settings/SupportLinkItem.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Services/MailComposer.h"
#include "SecurityScreensFixture.h"
#include "support/Command.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>

namespace {

TEST(SupportLinkItemTest, ParsesKeysAndValuesFromTheService) {
    struct Case {
        const char* key;
        const char* value;
        bool parsed;
        const char* group;
        const char* identifier;
        const char* title;
        std::optional<std::string> link;
        bool external;
    };
    const Case cases[] = {
        {"support-help-faq", "FAQ|https://h.example/faq|0", true, "help", "faq", "FAQ", "https://h.example/faq", false},
        {"support-help-blog", "Blog|https://h.example/b|1", true, "help", "blog", "Blog", "https://h.example/b", true},
        {"support-help-Title", "Help", true, "help", "title", "Help", std::nullopt, false},
        {"support-help-news", "News|https://h.example/n", true, "help", "news", "News", "https://h.example/n", false},
        {"support-help-x", "X|https://h.example/x|yes", true, "help", "x", "X", "https://h.example/x", true},
        {"support-help", "No identifier|https://h.example", false, "", "", "", std::nullopt, false},
        {"support-", "Nothing", false, "", "", "", std::nullopt, false},
        {"support-help-empty", "", false, "", "", "", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SupportLinkItem item;
        EXPECT_EQ(item.parse(c.key, c.value), c.parsed);
        if (!c.parsed) continue;
        EXPECT_EQ(item.group(), c.group);
        EXPECT_EQ(item.identifier(), c.identifier);
        EXPECT_EQ(item.title(), c.title);
        EXPECT_EQ(item.link(), c.link);
        EXPECT_EQ(item.isExternal(), c.external);
    }
}

class SupportScreenTest : public securitytest::SecurityScreenTest {
protected:
    std::shared_ptr<QNSettingsSupportViewController> open(const fnd::Dictionary& properties) {
        Relaymark::sharedInstance().setApplicationProperties(properties);
        auto screen = std::make_shared<QNSettingsSupportViewController>();
        show(screen);
        return screen;
    }
};

TEST_F(SupportScreenTest, SectionsComeFromTheServiceProperties) {
    struct Case {
        const char* name;
        fnd::Dictionary properties;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"none", {}, {"Support", "Follow The Team"}},
        {"a group",
         {{"support-help-title", "Help"},
          {"support-help-faq", "FAQ|https://h.example/faq|0"},
          {"support-help-footer", "We answer within a day."},
          {"support-broken", "Broken|https://h.example"}},
         {"Help", "Support", "Follow The Team"}},
        {"contact hidden by any value", {{"supportDisableSupport", "0"}}, {"Follow The Team"}},
        {"both hidden", {{"supportDisableSupport", "1"}, {"supportDisableFollow", "1"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The service's earlier properties go: each case starts from its own set.
        fnd::Dictionary properties;
        for (const auto& other : cases)
            for (const auto& [key, value] : other.properties) properties[key] = fnd::Value();
        for (const auto& [key, value] : c.properties) properties[key] = value;
        auto screen = open(properties);
        std::vector<std::string> titles;
        for (const auto& section : screen->sections()) titles.push_back(section->title());
        EXPECT_EQ(titles, c.titles);
        if (std::string(c.name) == "a group") {
            const auto& help = screen->sections()[0];
            EXPECT_EQ(help->footer(), "We answer within a day.");
            ASSERT_EQ(help->items().size(), 1u);
            help->items()[0]->itemSelected(screen);
            settle();
            EXPECT_EQ(nav->viewControllers().size(), 2u) << "an inside link opens in the application";
        }
    }
}

TEST_F(SupportScreenTest, TheSupportMailCarriesADiagnosticReportOfEveryAccount) {
    security().setAccounts({});
    auto ann = addAccount("Ann");
    auto ben = addAccount("Ben");
    std::filesystem::create_directories(svc::MailComposer::outboxDirectory());
    auto screen = open({});
    screen->actionEmail();
    settle();
    ASSERT_TRUE(screen->mailComposer());
    auto composer = screen->mailComposer()->composer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "Tamblor 2 Support");
    EXPECT_EQ(composer->messageBody().rfind("\n\n\n\n-----------------\nSupport Info\nApp: ", 0), 0u);
    composer->send();
    settle();
    EXPECT_FALSE(screen->mailComposer()) << "let go once sent";

    std::vector<std::filesystem::path> mails;
    for (const auto& entry : std::filesystem::directory_iterator(svc::MailComposer::outboxDirectory()))
        if (entry.path().extension() == ".eml") mails.push_back(entry.path());
    ASSERT_EQ(mails.size(), 1u);
    std::ifstream in(mails.front());
    const std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(mail.find("diagnostic.plist"), std::string::npos);

    // The attachment as the mail carries it, read by an outside tool.
    testsupport::TempDir dir;
    const auto& report = composer->attachments().front();
    EXPECT_EQ(report.fileName, "diagnostic.plist");
    EXPECT_EQ(report.mimeType, "text/xml");
    const std::string file = (dir.path() / "diagnostic.plist").string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(report.data.data()),
                                                std::streamsize(report.data.size()));
    auto result = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(file) + " -f xml");
    ASSERT_EQ(result.status, 0) << result.output;
    for (const char* section : {"<key>system</key>", "<key>app</key>", "<key>settings</key>", "<key>RelaymarkLogs</key>"})
        EXPECT_NE(result.output.find(section), std::string::npos) << section;
    EXPECT_NE(result.output.find(ann->identifier()), std::string::npos);
    EXPECT_NE(result.output.find(ben->identifier()), std::string::npos);
    EXPECT_EQ(result.output.find("Ann"), std::string::npos) << "names stay out of the report";
}

} // namespace
