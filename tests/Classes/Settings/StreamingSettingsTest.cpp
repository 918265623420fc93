// The streaming settings screen against fake streaming servers on loopback: the rows of found,
// entered and connected servers and their state, the coalesced rebuild, continual discovery while
// the screen lives, the quality choices with their estimates, and pictures on both frames.
#include "Classes/Model/QNSettingsConversion.h"
#include "Classes/Model/QNSettingsServers.h"
#include "Classes/Model/QNSettingsStreaming.h"
#include "Classes/Settings/QNSettingsPellomarViewController.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "Classes/Settings/ServerSettingsGUILabelItem.h"
#include "Classes/Settings/ServerSettingsViewController.h"
#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/VideoOptions.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "SecurityScreensFixture.h"
#include "support/MainLoopWaits.h"
#include "support/Screenshots.h"
#include "support/StreamingFinding.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using S = InterfaceEngine::InterfaceStatus;
using StreamingSettingsPellomarServer = fakepellomar::PellomarServer;

using testsupport::freeDatagramPort;

std::shared_ptr<SettingsGUIItemTextField> field(const ServerSettingsViewController& screen, const std::string& label) {
    for (const auto& section : screen.sections())
        for (const auto& item : section->items())
            if (auto row = std::dynamic_pointer_cast<SettingsGUIItemTextField>(item); row && row->label() == label)
                return row;
    return nullptr;
}

void type(const ServerSettingsViewController& screen, const std::string& label, const std::string& text) {
    auto row = field(screen, label);
    ASSERT_TRUE(row) << label;
    row->setText(text);
    row->itemChanged().invoke(row.get());
}

class StreamingSettingsTest : public securitytest::SecurityScreenTest {
protected:
    StreamingSettingsTest() {
        fnd::environment::set("TAMBLOR_SERVICE_REGISTRY", registryDir.path().string());
        fnd::environment::set("TAMBLOR_INFO_TBUDPPort", std::to_string(udpPort));
        fnd::environment::set("TAMBLOR_INFO_PellomarLookupHost", "http://127.0.0.1:9");
        fnd::Bundle::resetForTesting();
        InterfaceEngine::resetForTesting();
        DiscoveryEngine::resetForTesting();
        Settings::resetForTesting();
        std::filesystem::create_directories(media.path() / "Films");
        security().setAccounts({});
        owner = addAccount("Owner");
        security().setCurrentAccount(owner);
    }
    ~StreamingSettingsTest() override {
        nav.reset();
        window.reset();
        InterfaceEngine::resetForTesting();
        DiscoveryEngine::resetForTesting();
        fnd::environment::unset("TAMBLOR_SERVICE_REGISTRY");
        fnd::environment::unset("TAMBLOR_INFO_TBUDPPort");
        fnd::environment::unset("TAMBLOR_INFO_PellomarLookupHost");
        fnd::Bundle::resetForTesting();
    }
    void beforeFrame() override {
        InterfaceEngine::resetForTesting();
        DiscoveryEngine::resetForTesting();
    }

    StreamingSettingsPellomarServer::Options fakeOptions(std::optional<std::string> name = std::nullopt) const {
        StreamingSettingsPellomarServer::Options o;
        o.media = media.path().string();
        o.registryName = std::move(name);
        o.udpPort = udpPort;
        o.udpInterval = 0;
        return o;
    }
    static InterfaceEngine& engine() { return InterfaceEngine::sharedInstance(); }
    static DiscoveryEngine& discovery() { return DiscoveryEngine::sharedInstance(); }

    // Turns the main loop and moves the clock in 0.1 s steps until `done` (at most `limit` s of
    // it; then the loop turns with the clock standing, however long other threads take).
    bool settleUntil(const std::function<bool()>& done, double limit = 5) {
        for (double moved = 0; moved < limit; moved += 0.1) {
            if (fnd::RunLoop::main().runUntil(done, 0.3)) return true;
            clock.advance(0.1);
        }
        return testsupport::turnMainLoopUntil(done);
    }
    // Lets a waiting rebuild run.
    void rebuild() {
        clock.advance(QNSettingsPellomarViewController::kRebuildDelay);
        fnd::RunLoop::main().runPending();
    }

    // The main settings screen shown and its streaming row tapped: the screen it opened.
    std::shared_ptr<QNSettingsPellomarViewController> openFromMainSettings() {
        auto root = std::make_shared<QNSettingsViewController>();
        show(root);
        std::shared_ptr<SettingsGUIItemViewController> row;
        for (const auto& section : root->sections())
            for (const auto& item : section->items())
                if (auto candidate = std::dynamic_pointer_cast<SettingsGUIItemViewController>(item);
                    candidate && candidate->viewController() == "QNSettingsPellomarViewController")
                    row = candidate;
        if (!row) return nullptr;
        row->itemSelected(root);
        settle();
        return std::dynamic_pointer_cast<QNSettingsPellomarViewController>(nav->topViewController());
    }
    std::shared_ptr<QNSettingsPellomarViewController> open() {
        auto screen = std::make_shared<QNSettingsPellomarViewController>();
        screen->setTitle("Pellomar");
        show(screen);
        return screen;
    }
    static std::vector<std::string> serverLabels(const QNSettingsPellomarViewController& screen) {
        std::vector<std::string> out;
        for (const auto& item : screen.sections().at(0)->items())
            out.push_back(std::dynamic_pointer_cast<SettingsGUILabelItem>(item)->label());
        return out;
    }
    static std::shared_ptr<ServerSettingsGUILabelItem> serverRow(const QNSettingsPellomarViewController& screen,
                                                                 std::size_t i) {
        return std::dynamic_pointer_cast<ServerSettingsGUILabelItem>(screen.sections().at(0)->items().at(i));
    }
    // "check", "busy" or "blank": what a server row shows.
    static std::string state(const QNSettingsPellomarViewController& screen, std::size_t i) {
        auto row = serverRow(screen, i);
        if (!row) return "none";
        if (row->show()) return row->iconImage() == screen.blankImage() ? "busy" : "busy-with-icon";
        return row->iconImage() == screen.checkImage() ? "check" : "blank";
    }
    static std::shared_ptr<SettingsGUIItemList> list(const QNSettingsPellomarViewController& screen, std::size_t section,
                                                     std::size_t row) {
        return std::dynamic_pointer_cast<SettingsGUIItemList>(screen.sections().at(section)->items().at(row));
    }
    // Picks the choice with that title, as a tap on the list screen does.
    static void choose(SettingsGUIItemList& row, const std::string& title) {
        for (std::size_t i = 0; i < row.items().size(); ++i)
            if (row.items()[i]->title() == title) {
                row.setSelectedIndex(static_cast<int>(i));
                row.itemChanged().invoke(&row);
                return;
            }
        ADD_FAILURE() << "no choice " << title;
    }
    void enterByHand(const StreamingSettingsPellomarServer& server, const std::string& name) {
        owner->servers()->addServer(std::make_shared<ServerHost>("127.0.0.1", name, server.port()));
    }

    testsupport::TempDir registryDir;
    testsupport::TempDir media;
    const int udpPort = freeDatagramPort();
    std::shared_ptr<QNAccount> owner;
};

} // namespace

TEST_F(StreamingSettingsTest, TheMainSettingsRowOpensTheScreenWhichSearchesUntilItGoes) {
    std::weak_ptr<QNSettingsPellomarViewController> screen = openFromMainSettings();
    ASSERT_FALSE(screen.expired()) << "the row opens the streaming settings";
    EXPECT_TRUE(discovery().searchContinually());
    EXPECT_TRUE(discovery().searching());
    EXPECT_EQ(serverLabels(*screen.lock()), std::vector<std::string>{"AddManualServerLabel"})
        << "nothing found, nothing entered";
    ASSERT_EQ(screen.lock()->sections().size(), 3u);
    EXPECT_EQ(screen.lock()->sections()[1]->title(), "Streaming");
    EXPECT_EQ(screen.lock()->sections()[2]->title(), "Conversion");

    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(screen.expired());
    EXPECT_FALSE(discovery().searchContinually());
    EXPECT_FALSE(discovery().searching()) << "closing the screen ends the search";
}

TEST_F(StreamingSettingsTest, FromTheDecoyTheScreenNeitherSearchesNorConnects) {
    // A server announces itself on the network, as in the owner's tests.
    StreamingSettingsPellomarServer den(fakeOptions("Den"));
    auto decoy = addAccount("Decoy");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    security().setCurrentAccount(decoy);
    auto screen = openFromMainSettings();
    ASSERT_TRUE(screen) << "the decoy sees the streaming choices as any account does";
    for (int i = 0; i < 20; ++i) {
        clock.advance(0.1);
        fnd::RunLoop::main().runPending();
    }
    EXPECT_FALSE(discovery().searching());
    EXPECT_FALSE(discovery().listening()) << "no listener was opened for announcements";
    EXPECT_TRUE(discovery().availableServers().empty());
    EXPECT_EQ(engine().currentInterface(), nullptr) << "nothing was connected to";
    ASSERT_EQ(screen->sections().size(), 2u) << "no servers to pick or add";
    EXPECT_EQ(screen->sections()[0]->title(), "Streaming");
    EXPECT_EQ(screen->sections()[1]->title(), "Conversion");

    // A server row handed over anyway connects to nothing.
    auto stray = std::make_shared<ServerSettingsGUILabelItem>("Den");
    stray->setUserInfo(std::make_shared<ServerHost>("127.0.0.1", "Den", den.port()));
    screen->actionServerSelected(stray.get());
    EXPECT_EQ(engine().currentInterface(), nullptr);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(discovery().searching());
}

TEST_F(StreamingSettingsTest, ServerRowsFollowFindsEntriesAndTheConnection) {
    StreamingSettingsPellomarServer den(fakeOptions("Den"));
    StreamingSettingsPellomarServer loft(fakeOptions());
    enterByHand(loft, "Loft");
    auto screen = open();

    // The engine connects to the server discovery finds; the rows follow its statuses.
    ASSERT_TRUE(settleUntil([&] {
        return engine().status() == S::kInterfaceStatusConnected && !screen->rebuildPending() &&
               serverLabels(*screen).size() == 3 && state(*screen, 0) == "check";
    }));
    ASSERT_EQ(serverLabels(*screen), (std::vector<std::string>{"Den", "Loft", "AddManualServerLabel"}));
    EXPECT_EQ(state(*screen, 0), "check");
    EXPECT_EQ(state(*screen, 1), "blank");
    EXPECT_TRUE(serverRow(*screen, 1)->isDisclosure()) << "an entered server has its detail button";
    EXPECT_EQ(serverRow(*screen, 1)->disclosureType(), 1);
    EXPECT_FALSE(serverRow(*screen, 0)->isDisclosure());

    // Tapping the other server connects to it.
    serverRow(*screen, 1)->itemSelected(screen);
    EXPECT_EQ(engine().currentInterface()->host()->port(), loft.port());
    ASSERT_TRUE(settleUntil([&] {
        return engine().status() == S::kInterfaceStatusConnected && !screen->rebuildPending() &&
               state(*screen, 1) == "check";
    }));
    EXPECT_EQ(state(*screen, 0), "blank");

    // The same server found and entered is listed twice, both marked.
    enterByHand(den, "Den by hand");
    serverRow(*screen, 0)->itemSelected(screen);
    ASSERT_TRUE(settleUntil([&] {
        return engine().status() == S::kInterfaceStatusConnected && !screen->rebuildPending() &&
               state(*screen, 0) == "check";
    }));
    ASSERT_EQ(serverLabels(*screen), (std::vector<std::string>{"Den", "Loft", "Den by hand", "AddManualServerLabel"}));
    EXPECT_EQ(state(*screen, 2), "check");
    EXPECT_EQ(state(*screen, 1), "blank");
}

TEST_F(StreamingSettingsTest, TheStatusDecidesTheMarkAndAnUnlistedServerComesFirst) {
    StreamingSettingsPellomarServer loft(fakeOptions());
    auto elsewhere = std::make_shared<ServerHost>("127.0.0.1", "Elsewhere", loft.port());
    engine().connectTo(elsewhere);
    ASSERT_TRUE(settleUntil([&] { return engine().status() == S::kInterfaceStatusConnected; }));
    auto screen = open();
    ASSERT_EQ(serverLabels(*screen), (std::vector<std::string>{"127.0.0.1", "AddManualServerLabel"}))
        << "connected to a server neither found nor entered: shown by its address";
    EXPECT_EQ(state(*screen, 0), "check");

    // Entered by hand, it is listed once, in its place.
    enterByHand(loft, "Loft");
    const struct {
        int status;
        const char* shows;
    } cases[] = {{S::kInterfaceStatusUnauthorized, "busy"},
                 {S::kInterfaceStatusConnecting, "busy"},
                 {S::kInterfaceStatusConnected, "check"},
                 {S::kInterfaceStatusNotConnected, "blank"},
                 {S::kInterfaceStatusSearching, "blank"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        engine().setStatus(c.status);
        rebuild();
        if (c.status == S::kInterfaceStatusConnected) {
            ASSERT_EQ(serverLabels(*screen), (std::vector<std::string>{"Loft", "AddManualServerLabel"}));
        }
        ASSERT_EQ(serverLabels(*screen).front(), "Loft");
        EXPECT_EQ(state(*screen, 0), c.shows);
    }
}

TEST_F(StreamingSettingsTest, ARebuiltRowLeavesNoOldBusyWheelInItsCell) {
    StreamingSettingsPellomarServer loft(fakeOptions());
    enterByHand(loft, "Loft");
    auto screen = open();
    const auto wheels = [&] {
        int spinning = 0, shown = 0;
        auto cell = serverRow(*screen, 0)->cell();
        if (!cell) return std::pair{-1, -1};
        for (const auto& view : cell->contentView()->subviews())
            if (auto wheel = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view)) {
                ++shown;
                spinning += wheel->isAnimating() ? 1 : 0;
            }
        return std::pair{shown, spinning};
    };
    engine().connectTo(owner->servers()->servers().front());
    ASSERT_TRUE(settleUntil([&] { return engine().status() == S::kInterfaceStatusConnected; }));
    for (int status : {S::kInterfaceStatusConnecting, S::kInterfaceStatusConnected, S::kInterfaceStatusConnecting}) {
        SCOPED_TRACE(status);
        engine().setStatus(status);
        rebuild();
        window->layoutIfNeeded();
        // The live engine may move on by itself; the row shows the status of its last rebuild.
        const bool busy = serverRow(*screen, 0)->show();
        EXPECT_EQ(wheels(), (std::pair{1, busy ? 1 : 0})) << "one wheel in the reused cell, spinning only while busy";
    }
}

TEST_F(StreamingSettingsTest, ABurstOfNotificationsRebuildsOnce) {
    auto screen = open();
    const int before = screen->rebuildCount();
    auto& center = fnd::NotificationCenter::defaultCenter();
    ServerHost stranger; // owned by no one: the connection engine cannot connect to it
    for (int i = 0; i < 100; ++i) {
        center.post(i % 2 ? kDiscoveryEngineNotificationFoundNewHost : kDiscoveryEngineNotificationRemovedHost,
                                    &stranger);
        clock.advance(0.05);
        fnd::RunLoop::main().runPending();
    }
    EXPECT_EQ(screen->rebuildCount(), before) << "each one puts the rebuild off";
    rebuild();
    EXPECT_EQ(screen->rebuildCount(), before + 1);
    rebuild();
    EXPECT_EQ(screen->rebuildCount(), before + 1);
}

TEST_F(StreamingSettingsTest, QualityChoicesAreSavedWithTheirEstimates) {
    forEachFrame([&](HXTheme&, bool pad, const std::string&) {
        security().setAccounts({});
        owner = addAccount("Owner");
        security().setCurrentAccount(owner);
        owner->streaming()->setQuality(5);
        auto screen = open();
        auto quality = list(*screen, 1, 0);
        std::vector<std::string> titles;
        for (const auto& item : quality->items()) titles.push_back(item->title() + "=" + std::to_string(item->key()));
        if (pad) {
            EXPECT_EQ(titles, (std::vector<std::string>{"Auto=0", "HD=4", "High=1", "SD=5", "Medium=2", "Low=3"}));
            ASSERT_TRUE(quality->selectedItem());
            EXPECT_EQ(quality->selectedItem()->title(), "SD");
        } else {
            EXPECT_EQ(titles, (std::vector<std::string>{"Auto=0", "HD=4", "High=1", "SD=2", "Low=3"}));
            EXPECT_FALSE(quality->selectedItem()) << "a stored 5 is no choice on the iPhone";
        }

        // Every streaming level: saved in the account at once, and its estimate in the footer.
        for (const auto& item : quality->items()) {
            SCOPED_TRACE(item->title());
            choose(*quality, item->title());
            EXPECT_EQ(owner->streaming()->quality(), item->key());
            VideoOptions options(item->key());
            options.setupForStreaming(false);
            const float mbPerMinute = static_cast<float>(options.bitrate() / 8) / 1024.0f * 60.0f;
            EXPECT_EQ(quality->footerText(),
                      fnd::format(fnd::localized("StreamingEstimateMessage"), fnd::localized(item->title()),
                                  static_cast<double>(mbPerMinute) * 10));
        }
        choose(*quality, "SD");
        restart();
        auto reread = security().accountWithID(owner->identifier());
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->streaming()->quality(), pad ? 5 : 2) << "the choice is on disk";

        // Conversion sizes: the estimate for a free space the test fixes.
        for (std::int32_t level : {3, 0, 1, 2}) {
            SCOPED_TRACE(level);
            VideoOptions options(level);
            options.setupForConversion();
            const std::int64_t b = options.bitrate() / 8;
            ASSERT_GT(b, 0);
            const double free = 64.0 * 1024 * 1024; // 64 GB in kilobytes
            EXPECT_EQ(QNSettingsPellomarViewController::conversionFooter("Large", level, free),
                      fnd::format(fnd::localized("ConversionEstimateMessage"), fnd::localized("Large"),
                                  static_cast<std::int64_t>(static_cast<float>(free) / static_cast<float>(b * 1500)),
                                  static_cast<std::int64_t>(static_cast<float>(free) / static_cast<float>(b * 7200)),
                                  level));
        }
        EXPECT_NE(QNSettingsPellomarViewController::conversionFooter("HD", 3, 0).find(" 0 "), std::string::npos)
            << "a full volume fits nothing";
        nav.reset();
        window.reset();
    });
}

TEST_F(StreamingSettingsTest, SwitchesAndSizeAreSavedInTheAccount) {
    owner->conversion()->setAutoDelete(true);
    owner->streaming()->setMp4Direct(true);
    auto screen = open();
    auto direct = list(*screen, 1, 1);
    EXPECT_EQ(direct->selectedItem()->title(), "On");
    EXPECT_EQ(direct->footerText(), "StreamingSettingsFooter");
    choose(*direct, "Off");
    auto size = list(*screen, 2, 0);
    choose(*size, "Small");
    EXPECT_NE(size->footerText().find(fnd::localized("Small")), std::string::npos);
    auto autoDelete = list(*screen, 2, 1);
    EXPECT_EQ(autoDelete->footerText(), "AutoDeleteOnServerFooter");
    choose(*autoDelete, "Off");

    nav.reset();
    window.reset();
    screen.reset();
    restart();
    auto reread = security().accountWithID(owner->identifier());
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->streaming()->mp4Direct());
    EXPECT_FALSE(reread->conversion()->autoDelete());
    EXPECT_EQ(reread->conversion()->quality(), 2);
}

TEST_F(StreamingSettingsTest, Screenshots) {
    const auto folder = testsupport::screenshotFolder("screens");
    forEachFrame([&](HXTheme& theme, bool pad, const std::string& device) {
        security().setAccounts({});
        owner = addAccount("Owner");
        security().setCurrentAccount(owner);
        StreamingSettingsPellomarServer den(fakeOptions("Den"));
        auto pinned = fakeOptions();
        pinned.pin = "1234";
        StreamingSettingsPellomarServer loft(pinned);
        enterByHand(loft, "Loft");
        auto screen = std::make_shared<QNSettingsPellomarViewController>();
        screen->setTitle("Pellomar");
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        auto ground = std::make_shared<ui::ViewController>();
        ground->view()->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        window->setRootViewController(ground);
        auto stack = HXNavigationController::withRootViewController(screen);
        theme.applyStyleToNavigationBar(*stack->navigationBar());
        if (pad) {
            stack->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
            ground->presentViewController(stack, false);
        } else {
            window->setRootViewController(stack);
        }
        settle();
        const auto write = [&](const std::string& name) {
            settle();
            backend::Headless headless;
            EXPECT_TRUE(headless.writePNG((folder / (name + device + ".png")).string()));
        };

        ASSERT_TRUE(settleUntil([&] {
            return engine().status() == S::kInterfaceStatusConnected && !screen->rebuildPending() &&
                   serverLabels(*screen).size() == 3 && state(*screen, 0) == "check";
        }));
        write("settings-streaming-connected");
        EXPECT_EQ(state(*screen, 0), "check") << "status " << engine().status();

        serverRow(*screen, 1)->itemSelected(screen); // Loft asks for its PIN
        ASSERT_TRUE(settleUntil([&] {
            return engine().status() == S::kInterfaceStatusUnauthorized && !screen->rebuildPending() &&
                   serverRow(*screen, 1)->show();
        }));
        write("settings-streaming-connecting");
        InterfaceEngine::resetForTesting();

        screen->actionAddServer();
        settle();
        auto add = std::dynamic_pointer_cast<ServerSettingsViewController>(stack->topViewController());
        ASSERT_TRUE(add);
        type(*add, "ServerName", "Attic");
        write("settings-streaming-add-server");
        stack->popViewControllerAnimated(false);
        settle();
        const auto labels = serverLabels(*screen);
        const auto loftRow = std::find(labels.begin(), labels.end(), "Loft") - labels.begin();
        ASSERT_LT(static_cast<std::size_t>(loftRow), labels.size());
        serverRow(*screen, loftRow)->accessorySelected();
        write("settings-streaming-edit-server");
        stack->popViewControllerAnimated(false);
        settle();
        stack.reset();
        window.reset();
        screen.reset();
    });
}

TEST_F(StreamingSettingsTest, AServerAddedByHandConnectsAndIsKept) {
    StreamingSettingsPellomarServer loft(fakeOptions());
    auto screen = open();
    screen->actionAddServer();
    settle();
    auto add = std::dynamic_pointer_cast<ServerSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isNew());
    EXPECT_EQ(add->title(), fnd::localized("AddManualServerLabel"));
    ASSERT_EQ(add->sections().size(), 1u) << "nothing to forget yet";
    EXPECT_EQ(field(*add, "ServerPort")->placeholder(), "8683");

    add->actionCreate();
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), fnd::localized("EmptyIPHostNameError")) << "the address first";
    type(*add, "ServerIP", "127.0.0.1");
    add->actionCreate();
    EXPECT_EQ(MessageAlert::lastAlert()->message(), fnd::localized("EmptyNameError"));
    EXPECT_EQ(nav->topViewController(), add) << "the screen stays with what was typed";
    type(*add, "ServerName", "Loft");
    type(*add, "ServerPort", std::to_string(loft.port()));
    add->actionCreate();
    settle();
    EXPECT_EQ(nav->topViewController(), screen);

    ASSERT_TRUE(settleUntil([&] {
        return engine().status() == S::kInterfaceStatusConnected && !screen->rebuildPending() &&
               serverLabels(*screen).size() == 2 && state(*screen, 0) == "check";
    })) << "the new server is connected to";
    EXPECT_EQ(serverLabels(*screen).front(), "Loft");

    nav.reset();
    window.reset();
    screen.reset();
    add.reset();
    restart();
    auto reread = security().accountWithID(owner->identifier());
    ASSERT_TRUE(reread);
    const auto& kept = reread->servers()->servers();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->name(), "Loft");
    EXPECT_EQ(kept[0]->host(), "127.0.0.1");
    EXPECT_EQ(kept[0]->port(), loft.port());
}

TEST_F(StreamingSettingsTest, AnEntryIsEditedThenForgotten) {
    StreamingSettingsPellomarServer den(fakeOptions());
    enterByHand(den, "Den");
    auto screen = open();
    serverRow(*screen, 0)->accessorySelected();
    settle();
    auto edit = std::dynamic_pointer_cast<ServerSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->isNew());
    ASSERT_EQ(edit->sections().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<SettingsGUILabelItem>(edit->sections()[0]->items()[0])->label(), "ForgetServer");
    EXPECT_EQ(field(*edit, "ServerPort")->text(), std::to_string(den.port()));

    // The listed record may be the connection engine's server, read on its threads: an edit puts
    // a new record in its place and leaves it as it was.
    const auto held = owner->servers()->servers()[0];
    type(*edit, "ServerName", "Study");
    type(*edit, "ServerPort", "");
    EXPECT_EQ(held->name(), "Den");
    EXPECT_EQ(held->port(), den.port());
    EXPECT_NE(owner->servers()->servers()[0], held);
    EXPECT_EQ(edit->server(), owner->servers()->servers()[0]);
    nav->popViewControllerAnimated(false);
    settle();
    rebuild();
    EXPECT_EQ(serverLabels(*screen), (std::vector<std::string>{"Study", "AddManualServerLabel"}));
    EXPECT_EQ(owner->servers()->servers()[0]->port(), ServerHost::kDefaultPort) << "an emptied port is the default";

    serverRow(*screen, 0)->accessorySelected();
    settle();
    edit = std::dynamic_pointer_cast<ServerSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(edit);
    edit->actionConfirmForget();
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), fnd::localized("ForgetServerConfirmationText"));
    EXPECT_TRUE(owner->servers()->servers().size() == 1u) << "asked first";
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("YES")));
    settle();
    rebuild();
    EXPECT_TRUE(owner->servers()->servers().empty());
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(serverLabels(*screen), std::vector<std::string>{"AddManualServerLabel"});

    // Forgetting what another screen already removed still closes and tells the lists.
    auto again = std::make_shared<ServerSettingsViewController>();
    again->setServers(owner->servers());
    again->setServer(std::make_shared<ServerHost>("127.0.0.1", "Gone", 1));
    nav->pushViewController(again, false);
    settle();
    const int rebuilds = screen->rebuildCount();
    again->actionForget();
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_GT(screen->rebuildCount(), rebuilds);
}

TEST(ServerSettingsPort, TheLeadingIntegerOrTheDefault) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", 8683}, {"8700", 8700}, {"8700x", 8700}, {"abc", 0}, {"99999", 99999}};
    for (const auto& [text, port] : cases) EXPECT_EQ(ServerSettingsViewController::portForText(text), port) << text;
}
