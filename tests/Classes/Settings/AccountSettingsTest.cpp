// The account screen: who may change the type or delete, the decoy threshold's footer, an account
// left without a PIN, deletion, and the login icon picker.
#include "Classes/Model/QNAccountImage.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Settings/QNSettingsAccountViewController.h"
#include "Classes/Settings/QNSettingsLoginImageSelectViewController.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "Platform/Foundation/Bundle.h"
#include "SecurityScreensFixture.h"

namespace {

class AccountSettingsTest : public securitytest::SecurityScreenTest {
protected:
    AccountSettingsTest() {
        security().setAccounts({});
        owner = addAccount("Owner");
        owner->setPin(std::string("1234"));
        security().setCurrentAccount(owner);
    }

    std::shared_ptr<QNSettingsAccountViewController> edit(const std::shared_ptr<QNAccount>& account) {
        auto screen = std::make_shared<QNSettingsAccountViewController>();
        screen->setAccount(account);
        show(screen);
        return screen;
    }
    template <class T> static std::shared_ptr<T> row(const QNSettingsAccountViewController& screen, const std::string& label) {
        for (const auto& section : screen.sections())
            for (const auto& item : section->items())
                if (auto typed = std::dynamic_pointer_cast<T>(item); typed && typed->label() == label) return typed;
        return nullptr;
    }

    std::shared_ptr<QNAccount> owner;
};

TEST_F(AccountSettingsTest, TypeChoicesAndDeletionFollowWhoIsEditedAndByWhom) {
    auto second = addAccount("Second");
    auto guest = addAccount("Guest");
    guest->setAccountType(QNAccount::AccountTypeRestricted);
    struct Case {
        const char* name;
        std::shared_ptr<QNAccount> current, edited;
        std::vector<std::string> types; // empty: no type row
        bool deletable;
    };
    const Case cases[] = {
        {"the only administrator, itself", owner, owner, {"Admin"}, false},
        {"an administrator edits another", owner, guest, {"Admin", "Restricted"}, true},
        {"a restricted account edits itself", guest, guest, {}, false},
    };
    second->setAccountType(QNAccount::AccountTypeRestricted);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        security().setCurrentAccount(c.current);
        auto screen = edit(c.edited);
        auto type = row<SettingsGUIItemList>(*screen, "Account Type");
        std::vector<std::string> titles;
        if (type)
            for (const auto& item : type->items()) titles.push_back(item->title());
        EXPECT_EQ(titles, c.types);
        EXPECT_EQ(row<SettingsGUILabelItem>(*screen, "DeleteAccount") != nullptr, c.deletable);
    }
}

TEST_F(AccountSettingsTest, DecoyThresholdFooterWarnsWhenTheAppWouldCloseFirst) {
    auto decoy = addAccount("Decoy");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    decoy->setDummyInvalidLoginCount(5);
    const std::string help = fnd::localized("AutoLoginHelpMessage");
    struct Case {
        int maximum;
        bool warns;
    };
    for (const Case c : {Case{3, true}, Case{0, false}, Case{5, false}, Case{6, false}}) {
        SCOPED_TRACE(c.maximum);
        security().setMaxLoginAttempts(c.maximum);
        auto screen = edit(decoy);
        const std::string footer = screen->sections()[1]->footer();
        if (c.warns) {
            EXPECT_EQ(footer.rfind(help + "\n\nWARNING: 'Maximum Login Attempts' is currently set to 3 ", 0), 0u) << footer;
        } else {
            EXPECT_EQ(footer, help);
        }
        EXPECT_FALSE(row<SettingsGUIItemSwitch>(*screen, "Pellomaring")) << "a decoy has no streaming";
        EXPECT_FALSE(row<SettingsGUIItemSwitch>(*screen, "Shared"));
    }
}

TEST_F(AccountSettingsTest, LeavingAnAccountWithoutCodeMakesItUnlocked) {
    auto guest = addAccount("Guest");
    guest->setPinEnabled(true);
    guest->setSecurityType(QNAccount::SecurityTypePin);
    auto screen = edit(guest);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    EXPECT_FALSE(guest->pinEnabled());
    EXPECT_EQ(guest->securityType(), QNAccount::SecurityTypeNone);
}

TEST_F(AccountSettingsTest, ShowOnLoginTogglesTheIconRowAndAnnouncesOnce) {
    auto guest = addAccount("Guest");
    guest->setShowOnAccountSelection(true);
    auto screen = edit(guest);
    ASSERT_TRUE(row<SettingsGUILabelItem>(*screen, "Login Icon"));
    int updates = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, QNSettings::kQNSettingsAccountUpdated, guest.get(),
                                                         [&updates](const fnd::Notification&) { ++updates; });
    auto show = row<SettingsGUIItemSwitch>(*screen, "Show On Login");
    show->setOn(false);
    screen->actionShowOnLoginChanged(show.get());
    EXPECT_FALSE(row<SettingsGUILabelItem>(*screen, "Login Icon")) << "gone at once";

    auto images = QNAccountImage::allImages();
    ASSERT_FALSE(images.empty());
    auto picker = std::make_shared<QNSettingsLoginImageSelectViewController>();
    picker->setAccount(guest);
    nav->pushViewController(picker, false);
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    picker->listViewDidSelectItemAtIndex(*picker->gridView(), int(images.size()) - 1);
    settle();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(guest->loginImage()->filename(), images.back()->filename());
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the account";
    EXPECT_FALSE(picker->listViewItemForIndex(*picker->gridView(), int(images.size()))) << "past the list";
}

TEST_F(AccountSettingsTest, DeletingRemovesEveryFolderAndAnnouncesBeforeThePop) {
    auto guest = addAccount("Guest");
    const std::string id = guest->identifier();
    writeFile(mediaFolder(id) + "/Photos/a.jpg", "a");
    writeFile(thumbnailFolder(id) + "/a.jpg", "t");
    writeFile(cloudFolder(id) + "/b.jpg", "c");
    auto other = addAccount("Other");
    writeFile(mediaFolder(other->identifier()) + "/c.jpg", "c");

    auto root = std::make_shared<ui::ViewController>();
    show(root);
    auto screen = std::make_shared<QNSettingsAccountViewController>();
    screen->setAccount(guest);
    nav->pushViewController(screen, false);
    settle();
    std::size_t depthWhenRemoved = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, QNSettingsSecurity::kQNSettingsAccountRemoved, guest.get(),
        [&](const fnd::Notification&) { depthWhenRemoved = nav->viewControllers().size(); });
    screen->actionDelete(nullptr);
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Delete")));
    settle();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(depthWhenRemoved, 2u) << "announced while the screen still showed";
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(security().accountWithID(id));
    EXPECT_FALSE(exists(mediaFolder(id)));
    EXPECT_FALSE(exists(thumbnailFolder(id))) << "no previews of a deleted account's pictures stay";
    EXPECT_FALSE(exists(cloudFolder(id)));
    EXPECT_TRUE(exists(mediaFolder(other->identifier()) + "/c.jpg"));
}

TEST_F(AccountSettingsTest, ANewDecoyJoinsOnlyThroughDoneWithoutStreaming) {
    auto decoy = std::make_shared<QNAccount>();
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    decoy->setStreamingEnabled(true);
    decoy->setPin(std::string("9999"));
    auto root = std::make_shared<ui::ViewController>();
    show(root);
    auto screen = std::make_shared<QNSettingsAccountViewController>();
    screen->setIsNewAccount(true);
    screen->setAccount(decoy);
    root->presentViewController(ui::NavigationController::withRootViewController(screen), false);
    settle();
    ASSERT_TRUE(screen->navigationItem()->rightBarButtonItem());
    screen->navigationItem()->rightBarButtonItem()->sendAction();
    settle();
    EXPECT_TRUE(security().accountWithID(decoy->identifier()));
    EXPECT_FALSE(decoy->streamingEnabled());
    EXPECT_FALSE(root->presentedViewController());
}

} // namespace
