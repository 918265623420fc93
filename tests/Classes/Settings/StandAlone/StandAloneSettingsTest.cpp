// The stand-alone streaming client's main and account settings, pushed by a small host on its own
// navigation stack: sections by display flag, accounts by master, the server rows, the hidden
// folders against the fake streaming server, clearing the thumbnail cache, and pictures.
#include "../SecurityScreensFixture.h"
#include "Classes/Settings/ServerSettingsGUILabelItem.h"
#include "Classes/Settings/StandAlone/AccountSettingsViewController.h"
#include "Classes/Settings/StandAlone/MainSettingsViewController.h"
#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsConversion.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/TBWebModalViewController.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "support/Command.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/Screenshots.h"
#include "support/StreamingFinding.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using PellomarServer = fakepellomar::PellomarServer;

using testsupport::freeDatagramPort;

class StandAloneSettings : public securitytest::SecurityScreenTest {
protected:
    StandAloneSettings() {
        fnd::environment::set("TAMBLOR_SERVICE_REGISTRY", registryDir.path().string());
        fnd::environment::set("TAMBLOR_INFO_TBUDPPort", std::to_string(freeDatagramPort()));
        fnd::environment::set("TAMBLOR_INFO_PellomarLookupHost", "http://127.0.0.1:9");
        fnd::Bundle::resetForTesting();
        InterfaceEngine::resetForTesting();
        DiscoveryEngine::resetForTesting();
        Settings::resetForTesting();
        master = SettingsSecurity::emptyAccount();
        master->setName("Owner");
        master->setIsMaster(true);
        guest = SettingsSecurity::emptyAccount();
        guest->setName("Guest");
        security().setAccounts({master, guest});
        security().setCurrentAccount(master);
    }
    ~StandAloneSettings() override {
        nav.reset();
        window.reset();
        InterfaceEngine::resetForTesting();
        DiscoveryEngine::resetForTesting();
        Settings::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_PellomarLookupHost");
        fnd::environment::unset("TAMBLOR_SERVICE_REGISTRY");
        fnd::environment::unset("TAMBLOR_INFO_TBUDPPort");
        fnd::Bundle::resetForTesting();
    }
    static SettingsSecurity& security() { return Settings::sharedInstance().security(); }
    // The client's host: its settings pushed on a themed navigation stack.
    std::shared_ptr<MainSettingsViewController> open(const std::function<void(MainSettingsViewController&)>& flags = {}) {
        auto screen = std::make_shared<MainSettingsViewController>();
        if (flags) flags(*screen);
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        nav = HXNavigationController::withRootViewController(screen);
        if (const auto& theme = HXThemeManager::defaultManager().currentTheme())
            theme->applyStyleToNavigationBar(*nav->navigationBar());
        window->setRootViewController(nav);
        settle();
        return screen;
    }
    static std::vector<std::string> titles(const SettingsViewController& screen) {
        std::vector<std::string> out;
        for (const auto& section : screen.sections()) out.push_back(section->title());
        return out;
    }
    static std::vector<std::string> labels(const SettingsGUISection& section) {
        std::vector<std::string> out;
        for (const auto& item : section.items())
            if (auto row = std::dynamic_pointer_cast<SettingsGUILabelItem>(item)) out.push_back(row->label());
        return out;
    }
    static SettingsGUISection::Ptr section(const SettingsViewController& screen, const std::string& title) {
        for (const auto& s : screen.sections())
            if (s->title() == title) return s;
        return nullptr;
    }
    void rebuild() {
        clock.advance(MainSettingsViewController::kReloadDelay);
        fnd::RunLoop::main().runPending();
    }

    testsupport::TempDir registryDir;
    std::shared_ptr<TBAccount> master, guest;
};

} // namespace

TEST_F(StandAloneSettings, FlagsLeaveTheirSectionsOut) {
    const std::vector<std::string> all = {" ", "", "General", "Account", "StreamingSettingTitle", "ConversionTitle",
                                          "VideoLabel", "ServerSettingTitle", "Thumbnails"};
    EXPECT_EQ(titles(*open()), all);
    const struct {
        const char* flag;
        bool MainSettingsViewController::*member;
        std::vector<std::string> gone;
    } cases[] = {
        {"showHelp", &MainSettingsViewController::showHelp, {" "}},
        {"showFacebook", &MainSettingsViewController::showFacebook, {""}},
        {"showResume", &MainSettingsViewController::showResume, {"General"}},
        {"showAccounts", &MainSettingsViewController::showAccounts, {"Account"}},
        {"showQuality", &MainSettingsViewController::showQuality, {"StreamingSettingTitle", "ConversionTitle"}},
        {"showServers", &MainSettingsViewController::showServers, {"ServerSettingTitle"}},
        {"showThumbnails", &MainSettingsViewController::showThumbnails, {"Thumbnails"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        auto screen = open([&](MainSettingsViewController& s) { s.*c.member = false; });
        auto expected = all;
        for (const auto& g : c.gone) expected.erase(std::find(expected.begin(), expected.end(), g));
        EXPECT_EQ(titles(*screen), expected);
    }
    auto plain = open([](MainSettingsViewController& s) {
        s.showGeneralTitle = false;
        s.showPlaylist = false;
        s.showVersion = false;
    });
    EXPECT_EQ(labels(*plain->sections()[2]), std::vector<std::string>{"Resume"});
    EXPECT_EQ(plain->sections()[2]->title(), "");
    EXPECT_TRUE(plain->sections().back()->footer().empty());
    EXPECT_FALSE(open()->sections().back()->footer().empty()) << "the version under the last section";
}

TEST_F(StandAloneSettings, AccountsByMasterAndTheAccountScreen) {
    auto screen = open();
    EXPECT_EQ(labels(*section(*screen, "Account")),
              (std::vector<std::string>{"Owner" + fnd::localized("MasterAccountLabel"), "Guest", "CreateAccountLabel"}));
    EXPECT_EQ(section(*screen, "Account")->footer(), "AccountDeleteMessage");
    EXPECT_FALSE(section(*screen, "Account")->items()[0]->canDelete()) << "the master stays";
    EXPECT_TRUE(section(*screen, "Account")->items()[1]->canDelete());

    // The guest's name, emptied, stores "Account".
    section(*screen, "Account")->items()[1]->itemSelected(screen);
    settle();
    auto account = std::dynamic_pointer_cast<AccountSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(account);
    EXPECT_FALSE(account->isNewAccount());
    auto name = std::dynamic_pointer_cast<SettingsGUIItemTextField>(account->sections()[0]->items()[0]);
    name->setText("");
    name->itemChanged().invoke(name.get());
    EXPECT_EQ(guest->name(), "Account");
    nav->popViewControllerAnimated(false);
    settle();

    // A guest sees only itself, cannot make accounts and has no folder section.
    security().setCurrentAccount(guest);
    auto theirs = open();
    EXPECT_EQ(labels(*section(*theirs, "Account")), std::vector<std::string>{"Account"});
    EXPECT_EQ(section(*theirs, "Account")->footer(), "AccountModifyMessage");
    section(*theirs, "Account")->items()[0]->itemSelected(theirs);
    settle();
    account = std::dynamic_pointer_cast<AccountSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(account);
    EXPECT_EQ(titles(*account), (std::vector<std::string>{"", "Security"}));
}

TEST_F(StandAloneSettings, ChoicesAreSavedAndABurstReloadsOnce) {
    auto screen = open();
    auto size = std::dynamic_pointer_cast<SettingsGUIItemList>(section(*screen, "ConversionTitle")->items()[0]);
    const std::pair<const char*, std::int32_t> cases[] = {{"HD", 3}, {"Large", 0}, {"Small", 2}};
    for (const auto& [title, stored] : cases) {
        for (std::size_t i = 0; i < size->items().size(); ++i)
            if (size->items()[i]->title() == title) size->setSelectedIndex(int(i));
        size->itemChanged().invoke(size.get());
        EXPECT_EQ(Settings::sharedInstance().conversion().quality(), stored) << title;
    }

    const int before = screen->reloadCount();
    ServerHost stranger;
    for (int i = 0; i < 10; ++i) {
        fnd::NotificationCenter::defaultCenter().post(kDiscoveryEngineNotificationFoundNewHost, &stranger);
        clock.advance(0.005);
        fnd::RunLoop::main().runPending();
    }
    EXPECT_EQ(screen->reloadCount(), before);
    rebuild();
    EXPECT_EQ(screen->reloadCount(), before + 1);
}

TEST_F(StandAloneSettings, AConnectedServerNoOneListsComesFirstWithTheCheck) {
    testsupport::TempDir media;
    PellomarServer::Options o;
    o.media = media.path().string();
    PellomarServer den(o);
    auto screen = open();
    InterfaceEngine::sharedInstance().connectTo(std::make_shared<ServerHost>("127.0.0.1", "Den", den.port()));
    testsupport::turnMainLoopUntil([&] {
        clock.advance(0.1);
        return InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected &&
               !screen->reloadPending() && labels(*section(*screen, "ServerSettingTitle")).size() == 2;
    });
    auto servers = section(*screen, "ServerSettingTitle");
    EXPECT_EQ(labels(*servers), (std::vector<std::string>{"127.0.0.1", "AddManualServerLabel"}));
    auto row = std::dynamic_pointer_cast<ServerSettingsGUILabelItem>(servers->items()[0]);
    EXPECT_EQ(row->iconImage(), screen->checkImage());
    EXPECT_FALSE(row->show());
}

TEST_F(StandAloneSettings, HiddenFoldersAreLoadedToggledAndKept) {
    testsupport::TempDir media;
    for (const char* folder : {"Films", "Holidays", "Private"}) std::filesystem::create_directories(media.path() / folder);
    PellomarServer::Options o;
    o.media = media.path().string();
    PellomarServer den(o);
    auto interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", den.port()));
    ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);

    auto screen = open();
    section(*screen, "Account")->items()[0]->itemSelected(screen);
    settle();
    auto account = std::dynamic_pointer_cast<AccountSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(account);
    testsupport::turnMainLoopUntil([&] { return account->loadedFolders(); });
    auto folders = section(*account, "HideFoldersTitle");
    ASSERT_TRUE(folders);
    EXPECT_EQ(labels(*folders), (std::vector<std::string>{"Films", "Holidays", "Private"}));

    int changed = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kAccountFoldersChangedNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++changed; });
    auto privateRow = std::dynamic_pointer_cast<SettingsGUILabelItem>(folders->items()[2]);
    privateRow->itemSelected(account);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(privateRow->isDisclosure()) << "checked";
    File root;
    root.setFilename("/");
    root.setAbsolutePath("/");
    std::vector<std::string> listed;
    for (const auto& item : interface->filesForFolder(root)) listed.push_back(item->filename().value_or(""));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Private"), 0) << "the filtered listing leaves it out";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Films"), 1);

    // Shown again after leaving: the list comes from the server again, hidden ones included.
    nav->popViewControllerAnimated(false);
    settle();
    const auto archive = fnd::UserDefaults::standard().dataForKey(SettingsSecurity::kDefaultsKey);
    ASSERT_TRUE(archive);
    testsupport::TempDir dir;
    const std::string file = dir.file("security.plist");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(archive->data()),
                                                std::streamsize(archive->size()));
    const auto xml = testsupport::runCommand("plistutil -i " + testsupport::shellQuote(file) + " -f xml");
    ASSERT_EQ(xml.status, 0);
    EXPECT_NE(xml.output.find("<key>hiddenFolders</key>"), std::string::npos);
    EXPECT_NE(xml.output.find("<string>Private</string>"), std::string::npos) << xml.output.substr(0, 2000);
}

TEST_F(StandAloneSettings, AServerThatNeverAnswersLeavesLoading) {
    // A listening socket that never replies.
    testsupport::TempDir media;
    PellomarServer::Options o;
    o.media = media.path().string();
    PellomarServer den(o);
    auto interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", den.port()));
    ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
    InterfaceEngine::sharedInstance().setCurrentInterface(interface);
    den.misbehave("/files", PellomarServer::Misbehaviour::Hold, 1);
    auto account = std::make_shared<AccountSettingsViewController>();
    account->setAccount(master);
    window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    nav = HXNavigationController::withRootViewController(account);
    window->setRootViewController(nav);
    settle();
    EXPECT_FALSE(account->loadedFolders());
    EXPECT_EQ(labels(*section(*account, "HideFoldersTitle")), std::vector<std::string>{"Loading"});
    den.release();
    testsupport::turnMainLoopUntil([&] { return account->loadedFolders(); });
}

TEST_F(StandAloneSettings, ClearingTheCacheTakesOnlyThumbnails) {
    const std::filesystem::path cache = ApplicationCategories::cacheDirectory();
    for (const char* name : {"a.thumb", "b.thumb", "notes.txt", "c.thumbnail"}) std::ofstream(cache / name) << "x";
    std::filesystem::create_directories(cache / "Folder");
    std::ofstream(cache / "Folder" / "d.thumb") << "x";
    const auto ls = [&] { return testsupport::runCommand("ls -1 " + testsupport::shellQuote(cache.string())).output; };
    EXPECT_EQ(ls(), "Folder\na.thumb\nb.thumb\nc.thumbnail\nnotes.txt\n");

    auto screen = open();
    int cleared = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kTBClearCaches, nullptr, [&](const fnd::Notification&) { ++cleared; });
    screen->actionClearCache();
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(ls(), "Folder\na.thumb\nb.thumb\nc.thumbnail\nnotes.txt\n") << "asked first";
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Clear")));
    settle();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(ls(), "Folder\nc.thumbnail\nnotes.txt\n");
    EXPECT_TRUE(std::filesystem::exists(cache / "Folder" / "d.thumb")) << "subfolders are kept";
}

// Help opens the page of the frame's own Info.plist key, here one a server of the test serves.
TEST_F(StandAloneSettings, HelpOpensTheFramesPage) {
    for (const char* key : {"TBHelpiPad", "TBHelpiPhone"})
        EXPECT_TRUE(fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(key).string()) << key << " is shipped";
    testsupport::HTTPTestServer pages;
    for (const char* page : {"ipad", "iphone"})
        pages.server().Get(std::string("/help-") + page, [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("<html><head><title>Help for ") + page + "</title></head><body>Help</body></html>",
                            "text/html");
        });
    pages.start();
    fnd::environment::set("TAMBLOR_INFO_TBHelpiPad", pages.url("/help-ipad"));
    fnd::environment::set("TAMBLOR_INFO_TBHelpiPhone", pages.url("/help-iphone"));
    fnd::Bundle::resetForTesting();
    forEachFrame([&](HXTheme&, bool pad, const std::string&) {
        auto screen = open();
        section(*screen, " ")->items()[0]->itemSelected(screen);
        settle();
        auto help = std::dynamic_pointer_cast<TBWebModalViewController>(nav->topViewController());
        ASSERT_TRUE(help);
        EXPECT_EQ(help->title(), fnd::localized("Help"));
        EXPECT_EQ(help->urlString(), pages.url(pad ? "/help-ipad" : "/help-iphone"));
        testsupport::turnMainLoopUntil(
            [&] { return help->webView()->page() && !help->webView()->isLoading(); });
        EXPECT_EQ(help->webView()->stringByEvaluatingJavaScriptFromString("document.title"),
                  std::string("Help for ") + (pad ? "ipad" : "iphone"));
        nav.reset();
        window.reset();
    });
    fnd::environment::unset("TAMBLOR_INFO_TBHelpiPad");
    fnd::environment::unset("TAMBLOR_INFO_TBHelpiPhone");
}

TEST_F(StandAloneSettings, Screenshots) {
    testsupport::TempDir media;
    for (const char* folder : {"Films", "Holidays", "Private"}) std::filesystem::create_directories(media.path() / folder);
    PellomarServer::Options o;
    o.media = media.path().string();
    PellomarServer den(o);
    forEachFrame([&](HXTheme&, bool, const std::string& device) {
        auto interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", den.port()));
        ASSERT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        const auto write = [&](const std::string& name) {
            settle();
            backend::Headless headless;
            EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("screens") / (name + device + ".png")).string()));
        };
        auto screen = open();
        write("standalone-settings");
        section(*screen, "Account")->items()[0]->itemSelected(screen);
        settle();
        auto account = std::dynamic_pointer_cast<AccountSettingsViewController>(nav->topViewController());
        ASSERT_TRUE(account);
        testsupport::turnMainLoopUntil([&] { return account->loadedFolders(); });
        write("standalone-account");
        nav.reset();
        window.reset();
        InterfaceEngine::resetForTesting();
    });
}
