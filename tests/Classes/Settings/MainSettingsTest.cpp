// The main settings screen: which sections and accounts each kind of account sees, the account
// limit, rows of screens the application does not have yet, and clearing the thumbnail cache.
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Settings/QNSettingsAccountViewController.h"
#include "Classes/Settings/QNSettingsViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "SecurityScreensFixture.h"

#include "support/MainLoopWaits.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class MainSettingsTest : public securitytest::SecurityScreenTest {
protected:
    MainSettingsTest() { security().setAccounts({}); }
    ~MainSettingsTest() override { fnd::UbiquitousKeyValueStore::setAvailable(true); }

    std::shared_ptr<QNAccount> account(const std::string& name, std::int32_t type = QNAccount::AccountTypeAdministrator) {
        auto a = addAccount(name);
        a->setAccountType(type);
        return a;
    }
    std::shared_ptr<QNSettingsViewController> open() {
        auto screen = std::make_shared<QNSettingsViewController>();
        show(screen);
        return screen;
    }
    static std::vector<std::string> titles(const QNSettingsViewController& screen) {
        std::vector<std::string> out;
        for (const auto& section : screen.sections())
            if (!section->title().empty()) out.push_back(section->title());
        return out;
    }
    static SettingsGUISection::Ptr section(const QNSettingsViewController& screen, const std::string& title) {
        for (const auto& s : screen.sections())
            if (s->title() == title) return s;
        return nullptr;
    }
    static std::vector<std::string> labels(const SettingsGUISection::Ptr& section) {
        std::vector<std::string> out;
        if (!section) return out;
        for (const auto& item : section->items())
            if (auto label = std::dynamic_pointer_cast<SettingsGUILabelItem>(item)) out.push_back(label->label());
        return out;
    }
    // The accounts section, whatever its title.
    static SettingsGUISection::Ptr accounts(const QNSettingsViewController& screen) {
        return screen.sections().size() > 2 ? screen.sections()[2] : nullptr;
    }
};

TEST_F(MainSettingsTest, EachKindOfAccountSeesItsSections) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void()> setUp;
        V sections;
        V accountRows;
        V securityRows;
    };
    const V all = {"Appearance", "Accounts", "Security", "Lock", "Export", "Syncing", "Video", "Slideshow",
                   fnd::localized("CacheHeader")};
    const Case cases[] = {
        {"administrator with one decoy",
         [this] {
             security().setCurrentAccount(account("Ann"));
             account("Guest", QNAccount::AccountTypeRestricted);
             account("Decoy", QNAccount::AccountTypeMirandel);
         },
         all, V{"Ann", "Guest", "Add Account"}, V{"Mirandel", "Skellow", "MaxLoginAttempts", "Security Log"}},
        {"administrator with two decoys",
         [this] {
             security().setCurrentAccount(account("Ann"));
             account("Decoy 1", QNAccount::AccountTypeMirandel);
             account("Decoy 2", QNAccount::AccountTypeMirandel);
         },
         all, V{"Ann", "Decoy 1", "Decoy 2", "Add Account"},
         V{"Mirandel", "Skellow", "MaxLoginAttempts", "Security Log"}},
        {"restricted",
         [this] {
             account("Ann");
             security().setCurrentAccount(account("Guest", QNAccount::AccountTypeRestricted));
             account("Other", QNAccount::AccountTypeRestricted);
         },
         V{"Appearance", "Account", "Security", "Export", "Video", "Slideshow", fnd::localized("CacheHeader")},
         V{"Guest"}, V{"Security Log"}},
        {"decoy",
         [this] {
             account("Ann");
             security().setCurrentAccount(account("Decoy", QNAccount::AccountTypeMirandel));
         },
         V{"Appearance", "Export", "Video", "Slideshow", fnd::localized("CacheHeader")}, V{}, V{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        security().setAccounts({});
        security().setCurrentAccount(nullptr);
        c.setUp();
        auto screen = open();
        EXPECT_EQ(titles(*screen), c.sections);
        EXPECT_EQ(labels(accounts(*screen)), c.accountRows);
        EXPECT_EQ(labels(section(*screen, "Security")), c.securityRows);
        auto current = screen->sections()[2]->items().empty()
                           ? nullptr
                           : std::dynamic_pointer_cast<SettingsGUILabelItem>(screen->sections()[2]->items()[0]);
        if (current && current->label() == security().currentAccount()->name()) {
            EXPECT_EQ(current->labelColor(), gfx::Color::rgb8(0x33, 0x50, 0x86)) << "the current account in blue";
        }
    }
}

TEST_F(MainSettingsTest, SyncingFollowsTheSystemAndTheRemoteSwitch) {
    security().setCurrentAccount(account("Ann"));
    struct Case {
        bool iCloud;
        std::optional<fnd::Value> disabled;
        std::vector<std::string> rows; // empty: no "Syncing" section
    };
    const Case cases[] = {
        {true, std::nullopt, {"iCloud", "Morwenth"}},
        {true, fnd::Value(true), {"iCloud"}},
        {true, fnd::Value("1"), {"iCloud"}},
        {true, fnd::Value("0"), {"iCloud", "Morwenth"}},
        {true, fnd::Value(false), {"iCloud", "Morwenth"}},
        {false, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        fnd::UbiquitousKeyValueStore::setAvailable(c.iCloud);
        fnd::Dictionary properties;
        properties["morwenthDisabled2"] = c.disabled.value_or(fnd::Value());
        Relaymark::sharedInstance().setApplicationProperties(properties);
        auto screen = open();
        EXPECT_EQ(labels(section(*screen, "Syncing")), c.rows);
    }
}

TEST_F(MainSettingsTest, AddAccountStopsAtSixAccounts) {
    for (int count : {5, 6, 7}) {
        SCOPED_TRACE(count);
        security().setAccounts({});
        security().setCurrentAccount(account("Owner"));
        for (int i = 1; i < count; ++i) account("Account " + std::to_string(i));
        auto screen = open();
        screen->actionAddAccount(nullptr);
        settle();
        auto alert = MessageAlert::lastAlert();
        const bool refused = alert && alert->isVisible() &&
                             alert->message() ==
                                 "A maximum of 6 accounts can exist. Delete an account and try again.";
        EXPECT_EQ(refused, count >= 6);
        if (refused) securitytest::pressAlertButton(*alert, fnd::localized("OK"));
        auto presented = screen->presentedViewController() ? screen->presentedViewController() : nav->presentedViewController();
        auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(presented);
        EXPECT_EQ(sheet != nullptr, count < 6) << "the new account's screen";
        if (sheet) {
            auto added = std::dynamic_pointer_cast<QNSettingsAccountViewController>(sheet->topViewController());
            ASSERT_TRUE(added);
            EXPECT_TRUE(added->isNewAccount());
            EXPECT_EQ(added->account()->name(), "New Account");
            nav->dismissViewControllerAnimated(false);
            settle();
        }
        EXPECT_EQ(security().accounts().size(), std::size_t(count)) << "nothing added yet";
    }
}

TEST_F(MainSettingsTest, ScreensOfLaterPartsShowInertUntilTheirClassExists) {
    security().setCurrentAccount(account("Ann"));
    auto screen = open();
    auto video = section(*screen, "Video");
    ASSERT_TRUE(video);
    auto streaming = std::dynamic_pointer_cast<SettingsGUIItemViewController>(video->items()[2]);
    ASSERT_TRUE(streaming);
    ASSERT_EQ(streaming->viewController(), "QNSettingsPellomarViewController");
    if (!fnd::ClassRegistry::shared().classNamed("QNSettingsPellomarViewController")) {
        EXPECT_EQ(streaming->accessoryType(), ui::TableViewCellAccessoryType::None);
        streaming->itemSelected(screen);
        settle();
        EXPECT_EQ(nav->viewControllers().size(), 1u) << "a tap does nothing";
        // What the streaming part does when it arrives.
        auto& info = fnd::ClassRegistry::shared().registerClass("QNSettingsPellomarViewController", "UIViewController");
        info.setFactory([] { return std::static_pointer_cast<fnd::Object>(std::make_shared<ui::ViewController>()); });
    }
    screen->reloadSections();
    streaming = std::dynamic_pointer_cast<SettingsGUIItemViewController>(section(*screen, "Video")->items()[2]);
    EXPECT_EQ(streaming->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    streaming->itemSelected(screen);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(MainSettingsTest, ClearingTheCacheTakesOnlyThisAccountsThumbnailsAndThumbFiles) {
    auto ann = account("Ann");
    auto ben = account("Ben");
    security().setCurrentAccount(ann);
    const std::string caches = ApplicationCategories::cacheDirectory();
    writeFile(caches + "/movie.thumb", "t");
    writeFile(caches + "/keep.db", "k");
    writeFile(thumbnailFolder(ann->identifier()) + "/a.jpg", "a");
    writeFile(thumbnailFolder(ann->identifier()) + "/notes.txt", "n");
    writeFile(thumbnailFolder(ann->identifier()) + "/sub/b.jpg", "b");
    writeFile(thumbnailFolder(ben->identifier()) + "/b.jpg", "b");
    std::vector<std::string> posted;
    for (const char* name : {QNFileSystem::kRefreshViewsNotification, kRefreshStreamViewController, kClearThumbnailFlags})
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [&posted](const fnd::Notification& n) { posted.push_back(n.name); });

    auto screen = open();
    screen->clearThumbnailCache();
    EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents()) << "touches wait for the work";
    EXPECT_TRUE(exists(caches + "/movie.thumb")) << "the heads-up is drawn first";
    clock.advance(0.1);
    fnd::RunLoop::main().runPending();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);

    EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    EXPECT_FALSE(exists(caches + "/movie.thumb"));
    EXPECT_TRUE(exists(caches + "/keep.db"));
    EXPECT_TRUE(exists(thumbnailFolder(ann->identifier())));
    EXPECT_TRUE(fs::is_empty(thumbnailFolder(ann->identifier())));
    EXPECT_TRUE(exists(thumbnailFolder(ben->identifier()) + "/b.jpg")) << "another account's thumbnails stay";
    EXPECT_EQ(posted, (std::vector<std::string>{QNFileSystem::kRefreshViewsNotification, kRefreshStreamViewController,
                                                kClearThumbnailFlags}));
    EXPECT_TRUE(eventArrives("cleared-thumbnail-cache"));
}

TEST_F(MainSettingsTest, OrphanedAccountsRowComesFromTheBackgroundSearch) {
    security().setCurrentAccount(account("Ann"));
    auto lost = std::make_shared<QNAccount>();
    lost->setName("Lost");
    ASSERT_TRUE(lost->saveToFileStores());
    auto screen = std::make_shared<QNSettingsViewController>();
    show(screen);
    // showing() belongs to showFromView; here the screen stands in a window of its own.
    testsupport::turnMainLoopUntil([&] { return !screen->orphanedAccounts().empty(); });
    ASSERT_EQ(screen->orphanedAccounts().size(), 1u);
    EXPECT_EQ(screen->orphanedAccounts().front()->identifier(), lost->identifier());
    screen->reloadSections();
    EXPECT_EQ(labels(accounts(*screen)).back(), "Orphaned Accounts");
}

} // namespace
