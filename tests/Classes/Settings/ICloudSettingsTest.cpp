// The iCloud settings: turning iCloud on with and without accounts only iCloud holds, and turning
// it off, which brings the current account's downloaded iCloud files into its library and lets
// go of what never came down, without touching other accounts.
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Settings/QNSettingsiCloudViewController.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UbiquityDaemon.h"
#include "SecurityScreensFixture.h"

#include "support/MainLoopWaits.h"

#include <filesystem>

namespace {

class ICloudSettingsTest : public securitytest::SecurityScreenTest {
protected:
    ICloudSettingsTest() {
        security().setAccounts({});
        ann = addAccount("Ann");
        security().setCurrentAccount(ann);
    }
    ~ICloudSettingsTest() override { fnd::UbiquityDaemon::resetForTesting(); }

    std::shared_ptr<QNSettingsiCloudViewController> open() {
        auto screen = std::make_shared<QNSettingsiCloudViewController>();
        show(screen);
        return screen;
    }
    static std::shared_ptr<SettingsGUIItemSwitch> toggle(const QNSettingsiCloudViewController& screen) {
        return std::dynamic_pointer_cast<SettingsGUIItemSwitch>(screen.sections()[0]->items()[0]);
    }
    void flip(QNSettingsiCloudViewController& screen, bool on) {
        auto item = toggle(screen);
        item->setOn(on);
        screen.actioniCloudChanged(item.get());
    }
    std::string library(const std::string& path) const { return mediaFolder(ann->identifier()) + "/" + path; }
    std::string cloud(const std::string& path) const { return cloudFolder(ann->identifier()) + "/" + path; }

    std::shared_ptr<QNAccount> ann;
};

TEST_F(ICloudSettingsTest, TurningOnAsksOnlyWhenICloudHoldsAccountsThisDeviceLacks) {
    for (bool cloudOnly : {false, true}) {
        SCOPED_TRACE(cloudOnly);
        settings().setICloudEnabled(false);
        auto copy = std::make_shared<QNSettingsSecurity>();
        QNSettingsSecurity::AccountList accounts = security().accounts();
        if (cloudOnly) accounts.push_back(std::make_shared<QNAccount>());
        copy->setAccounts(accounts);
        settings().setICloudSyncSecurity(copy);
        fnd::UbiquitousKeyValueStore::defaultStore().setData(fnd::Coder::archivedData(copy), QNSettings::kSecurityKey);
        auto screen = open();
        flip(*screen, true);
        if (!cloudOnly) {
            EXPECT_TRUE(settings().iCloudEnabled());
            EXPECT_TRUE(toggle(*screen)->on());
            continue;
        }
        EXPECT_FALSE(settings().iCloudEnabled()) << "off until confirmed";
        EXPECT_FALSE(toggle(*screen)->on());
        ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Enable")));
        EXPECT_TRUE(settings().iCloudEnabled());
        EXPECT_TRUE(toggle(*screen)->on());
        EXPECT_TRUE(settings().iCloudSyncSecurity()->isEqualToSettingsSecurity(security()))
            << "the iCloud list is this device's now";
    }
}

TEST_F(ICloudSettingsTest, CancellingTheTurnOffKeepsICloudOn) {
    settings().setICloudEnabled(true);
    auto screen = open();
    flip(*screen, false);
    EXPECT_TRUE(toggle(*screen)->on()) << "the switch shows the stored state";
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Cancel")));
    EXPECT_TRUE(settings().iCloudEnabled());
}

TEST_F(ICloudSettingsTest, TurningOffMovesTheCurrentAccountsFilesAndLosesNothingDownloaded) {
    settings().setICloudEnabled(true);
    auto ben = addAccount("Ben");
    ann->fileSystem()->connectCloudFileStore();
    testsupport::turnMainLoopUntil([&] { return ann->fileSystem()->cloudFileStore() != nullptr; });
    writeFile(cloud("Album/a.jpg"), "a");
    writeFile(cloud("Album/Inner/b.jpg"), "b");
    writeFile(cloud("top.jpg"), "t");
    writeFile(cloud("Later/never.jpg"), "n");
    ASSERT_TRUE(fnd::UbiquityDaemon::markNotDownloaded(cloud("Later/never.jpg")));
    writeFile(library("Moved - top.jpg"), "from an earlier time");
    writeFile(cloudFolder(ben->identifier()) + "/ben.jpg", "b");

    auto screen = open();
    flip(*screen, false);
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Disable")));
    // One file never came down: a second question.
    ASSERT_TRUE(securitytest::pressAlertButton(*MessageAlert::lastAlert(), fnd::localized("Disable")));
    clock.advance(0.1);
    fnd::RunLoop::main().runPending();

    EXPECT_FALSE(settings().iCloudEnabled());
    EXPECT_FALSE(toggle(*screen)->on());
    EXPECT_TRUE(exists(library("Moved - Album/a.jpg")));
    EXPECT_TRUE(exists(library("Moved - Album/Inner/b.jpg")));
    EXPECT_TRUE(exists(library("Moved - top 1.jpg"))) << "a free name beside the earlier one";
    EXPECT_TRUE(exists(library("Moved - top.jpg")));
    EXPECT_FALSE(exists(cloud("Album"))) << "emptied folders go";
    EXPECT_FALSE(exists(cloud("Later/never.jpg"))) << "what never came down is let go";
    EXPECT_TRUE(exists(cloudFolder(ben->identifier()) + "/ben.jpg")) << "only this account's folder moves";
}

TEST_F(ICloudSettingsTest, FreeNamesCountUpPastTakenOnes) {
    const std::string folder = mediaFolder(ann->identifier());
    writeFile(folder + "/Moved - x.jpg", "1");
    writeFile(folder + "/Moved - x 1.jpg", "2");
    std::filesystem::create_directories(folder + "/Moved - Album");
    EXPECT_EQ(QNSettingsiCloudViewController::freeName(folder, "Moved - x.jpg", false), "Moved - x 2.jpg");
    EXPECT_EQ(QNSettingsiCloudViewController::freeName(folder, "Moved - Album", true), "Moved - Album 1");
    EXPECT_EQ(QNSettingsiCloudViewController::freeName(folder, "Moved - y.jpg", false), "Moved - y.jpg");
}

} // namespace
