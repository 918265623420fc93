// The streaming settings root and its parts, through real user defaults in a test sandbox.

#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/UserDefaults.h"

#include "support/Command.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

class SettingsModel : public ::testing::Test {
protected:
    SettingsModel() { Settings::resetForTesting(); }
    ~SettingsModel() override { Relaymark::resetForTesting(); }

    static void store(const char* key, const fnd::ArchiveValue& root) {
        fnd::UserDefaults::standard().setObject(fnd::Value(fnd::Coder::archivedData(root)), key);
    }
    // The archive under a key as XML, through plistutil.
    std::string storedAsXML(const char* key) {
        auto data = fnd::UserDefaults::standard().dataForKey(key);
        if (!data) return {};
        const std::string in = sandbox.dir().file("in.plist"), out = sandbox.dir().file("out.xml");
        std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
        testsupport::runCommand("plistutil -i " + in + " -o " + out + " -f xml");
        std::ifstream xml(out);
        return std::string(std::istreambuf_iterator<char>(xml), {});
    }

    testsupport::ScopedSandbox sandbox;
};

} // namespace

TEST_F(SettingsModel, NothingStoredGivesEachPartsDefaults) {
    auto& settings = Settings::sharedInstance();
    auto& general = settings.general();
    EXPECT_EQ(general.adFrequency(), 15);
    EXPECT_EQ(general.adDuration(), 15);
    EXPECT_TRUE(general.animateFullScreeniPadAds());
    EXPECT_TRUE(general.fullWidthiPadAds());
    EXPECT_EQ(general.connectionHelpDelay(), 5);
    EXPECT_TRUE(general.autoSendLogOnHelp());
    EXPECT_FALSE(general.playSingleVideo());
    EXPECT_FALSE(general.lastKnownHost());

    ASSERT_EQ(settings.security().accounts().size(), 1u);
    auto master = settings.security().currentAccount();
    ASSERT_TRUE(master);
    EXPECT_TRUE(master->isMaster());
    EXPECT_EQ(master->name(), "MasterAccountName");
    EXPECT_FALSE(master->databaseFile());

    EXPECT_EQ(settings.conversion().quality(), 0);
    EXPECT_TRUE(settings.conversion().autoDelete());
    EXPECT_EQ(settings.streaming().quality(), 0);
    EXPECT_TRUE(settings.streaming().mp4Direct());
    EXPECT_EQ(settings.subtitles().colour(), "fde465");
    EXPECT_EQ(settings.subtitles().font(), 8);
    EXPECT_EQ(settings.subtitles().size(), 0);
    EXPECT_TRUE(settings.servers().servers().empty());
}

TEST_F(SettingsModel, SavedPartsLoadAgainWithTheirKeys) {
    auto& settings = Settings::sharedInstance();
    settings.general().setLastKnownHost(std::make_shared<ServerHost>("127.0.0.1", "Den", 8684));
    settings.general().setResumeBehaviour(2);
    settings.general().setVideoShuffle(true);
    settings.conversion().setQuality(3);
    settings.streaming().setMp4Direct(false);
    settings.subtitles().setFont(11);
    settings.servers().addServer(std::make_shared<ServerHost>("127.0.0.2", "Attic"));
    settings.security().currentAccount()->setDatabaseFile(std::string(32, 'a'));
    settings.save();

    // The stored general archive holds its fifteen keys (and the class name).
    const std::string xml = storedAsXML(SettingsGeneral::kDefaultsKey);
    for (const char* key : {"tvOut", "appHasRunBefore", "resumeBehaviour", "lastKnownHost", "tvOutputMode",
                            "adFrequency", "adDuration", "fullWidthiPadAds", "animateFullScreeniPadAds",
                            "connectionHelpDelay", "autoSendLogOnHelp", "playSingleVideo", "videoRepeatMode",
                            "videoShuffle", "SettingsGeneral"})
        EXPECT_TRUE(xml.find(std::string("<key>") + key + "</key>") != std::string::npos ||
                    xml.find(std::string("<string>") + key + "</string>") != std::string::npos)
            << key;
    EXPECT_NE(storedAsXML(SettingsSecurity::kDefaultsKey).find("<string>TBAccount</string>"), std::string::npos);

    Settings::resetForTesting();
    auto& again = Settings::sharedInstance();
    ASSERT_TRUE(again.general().lastKnownHost());
    EXPECT_EQ(again.general().lastKnownHost()->host(), "127.0.0.1");
    EXPECT_EQ(again.general().lastKnownHost()->port(), 8684);
    EXPECT_EQ(again.general().resumeBehaviour(), 2);
    EXPECT_TRUE(again.general().videoShuffle());
    EXPECT_EQ(again.conversion().quality(), 3);
    EXPECT_FALSE(again.streaming().mp4Direct());
    EXPECT_EQ(again.subtitles().font(), 11);
    ASSERT_EQ(again.servers().servers().size(), 1u);
    EXPECT_EQ(again.servers().servers()[0]->name(), "Attic");
    EXPECT_EQ(again.security().currentAccount()->databaseFile(), std::string(32, 'a'));
}

TEST_F(SettingsModel, GeneralDecodingFixUpsAndLookupName) {
    struct Case {
        fnd::Dictionary stored;
        int adFrequency, adDuration, connectionHelpDelay;
    } cases[] = {
        {{{"adFrequency", fnd::Value(0)}, {"adDuration", fnd::Value(30)}}, 15, 15, 5},
        {{{"adFrequency", fnd::Value(20)}, {"adDuration", fnd::Value(30)}, {"connectionHelpDelay", fnd::Value(9)}}, 20, 30, 9},
        {{}, 15, 15, 5},
    };
    for (const auto& c : cases) {
        fnd::Dictionary record = c.stored;
        record["$class"] = fnd::Value("SettingsGeneral");
        const fnd::Value archive(fnd::Dictionary{{"$archive", fnd::Value(1)}, {"$root", fnd::Value(record)}});
        auto general = fnd::Coder::unarchiveObject<SettingsGeneral>(archive.toPlistData(fnd::Value::Format::Binary),
                                                                    {"SettingsGeneral"});
        ASSERT_TRUE(general);
        EXPECT_EQ(general->adFrequency(), c.adFrequency);
        EXPECT_EQ(general->adDuration(), c.adDuration);
        EXPECT_EQ(general->connectionHelpDelay(), c.connectionHelpDelay);
        EXPECT_FALSE(general->autoSendLogOnHelp()); // absent keys read NO
    }

    SettingsGeneral general;
    general.setLookupName("");
    EXPECT_FALSE(general.lookupName()); // no last known host: none, and none is kept
    auto host = std::make_shared<ServerHost>("127.0.0.1", "Den");
    host->setLookupName("den.example");
    general.setLastKnownHost(host);
    EXPECT_EQ(general.lookupName(), "den.example");
    host->setLookupName("moved.example");
    EXPECT_EQ(general.lookupName(), "den.example"); // taken once, then kept
}

TEST_F(SettingsModel, RemotePropertiesUpdateTheGeneralPart) {
    SettingsGeneral general;
    Relaymark::sharedInstance().setApplicationProperties({{"adFrequencySeconds", fnd::Value(40)},
                                                          {"adDurationSeconds", fnd::Value(8)},
                                                          {"fullWidthiPadAds", fnd::Value(true)},
                                                          {"connectionHelpDelay", fnd::Value(12)}});
    EXPECT_EQ(general.adFrequency(), 40);
    EXPECT_EQ(general.adDuration(), 8);
    EXPECT_TRUE(general.fullWidthiPadAds());
    EXPECT_FALSE(general.animateFullScreeniPadAds()); // missing: NO
    EXPECT_EQ(general.connectionHelpDelay(), 12);
    EXPECT_FALSE(fnd::UserDefaults::standard().dataForKey(SettingsGeneral::kDefaultsKey)); // nothing saved
}

TEST_F(SettingsModel, ForeignOrUnreadableValuesGiveDefaultsAndStayUntilTheNextSave) {
    struct Case {
        const char* key;
        fnd::Value value;
    } cases[] = {
        // The vault's own general section of earlier versions used the same key.
        {SettingsGeneral::kDefaultsKey, fnd::Value(fnd::Coder::archivedData(std::make_shared<SettingsServers>()))},
        {SettingsGeneral::kDefaultsKey, fnd::Value(fnd::Data{1, 2, 3})},
        {SettingsSecurity::kDefaultsKey, fnd::Value(fnd::Data{'b', 'p', 'l', 'i', 's', 't'})},
        {SettingsSubtitles::kDefaultsKey, fnd::Value(fnd::Data{0xff})},
    };
    for (const auto& c : cases) {
        fnd::UserDefaults::standard().setObject(c.value, c.key);
        Settings::resetForTesting();
        auto& settings = Settings::sharedInstance();
        EXPECT_EQ(settings.general().adFrequency(), 15) << c.key;
        ASSERT_TRUE(settings.security().currentAccount()) << c.key;
        EXPECT_EQ(settings.subtitles().colour(), "fde465") << c.key;
        EXPECT_EQ(fnd::UserDefaults::standard().objectForKey(c.key), c.value) << c.key;
        settings.save();
        EXPECT_NE(fnd::UserDefaults::standard().objectForKey(c.key), c.value) << c.key;
        Settings::resetForTesting();
    }
}

TEST_F(SettingsModel, SecurityArchivesKeepAnAccount) {
    // Without "accounts", or with an empty list, the master account stays current.
    for (const fnd::Dictionary& record :
         {fnd::Dictionary{{"$class", fnd::Value("SettingsSecurity")}},
          fnd::Dictionary{{"$class", fnd::Value("SettingsSecurity")}, {"accounts", fnd::Value(fnd::Array{})}}}) {
        const fnd::Value archive(fnd::Dictionary{{"$archive", fnd::Value(1)}, {"$root", fnd::Value(record)}});
        auto security = fnd::Coder::unarchiveObject<SettingsSecurity>(archive.toPlistData(fnd::Value::Format::Binary),
                                                                      SettingsSecurity::archiveClasses());
        ASSERT_TRUE(security);
        ASSERT_TRUE(security->currentAccount());
        EXPECT_TRUE(security->currentAccount()->isMaster());
    }

    // Accounts archived as "Account" by earlier versions.
    const fnd::Dictionary old{{"$class", fnd::Value("Account")}, {"name", fnd::Value("Old")},
                              {"databaseFile", fnd::Value(std::string(32, 'c'))}};
    const fnd::Dictionary record{{"$class", fnd::Value("SettingsSecurity")}, {"accounts", fnd::Value(fnd::Array{fnd::Value(old)})}};
    const fnd::Value archive(fnd::Dictionary{{"$archive", fnd::Value(1)}, {"$root", fnd::Value(record)}});
    fnd::UserDefaults::standard().setObject(fnd::Value(archive.toPlistData(fnd::Value::Format::Binary)),
                                            SettingsSecurity::kDefaultsKey);
    Settings::resetForTesting();
    auto& security = Settings::sharedInstance().security();
    ASSERT_EQ(security.accounts().size(), 1u);
    EXPECT_EQ(security.currentAccount()->name(), "Old");

    auto added = SettingsSecurity::emptyAccount();
    EXPECT_EQ(added->name(), "NewAccountLabel");
    EXPECT_EQ(security.accounts().size(), 1u);
    security.addAccount(added);
    added->createDatabase();
    security.deleteAccount(added);
    EXPECT_EQ(security.accounts().size(), 1u);
    EXPECT_FALSE(std::ifstream(added->fullDatabasePath()).good());
}

TEST_F(SettingsModel, SubtitleFontFamilies) {
    const std::pair<int, const char*> cases[] = {{0, "Helvetica"}, {1, "Times New Roman"}, {8, "Verdana"},
                                                 {13, "Copperplate"}, {14, "Helvetica"}, {-1, "Helvetica"}};
    for (const auto& [font, family] : cases)
        EXPECT_EQ(SettingsSubtitles::subtitleFontFamilyForFont(font), family) << font;
}

// The engine saves from its announce thread while the main thread changes and saves the settings.
TEST_F(SettingsModel, SavesFromTwoThreadsTakeTurns) {
    auto& settings = Settings::sharedInstance();
    std::thread engine([&] {
        for (int i = 0; i < 50; ++i) {
            settings.general().setLastKnownHost(std::make_shared<ServerHost>("127.0.0.1", "Den", 9000 + i));
            settings.general().setLookupName("den" + std::to_string(i));
            settings.save();
        }
    });
    for (int i = 0; i < 50; ++i) {
        settings.saveSecurity();
        settings.save();
    }
    engine.join();
    Settings::resetForTesting();
    EXPECT_EQ(Settings::sharedInstance().general().lastKnownHost()->port(), 9049);
    EXPECT_EQ(Settings::sharedInstance().general().lookupName(), "den49");
}
