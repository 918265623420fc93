// What reaches the application from outside its screens: opened URLs and files, push
// notifications, files received over Bluetooth, a second screen.
#include "Classes/Frame/AppDelegateFixture.h"
#include "Classes/Import/BluetoothServerViewController.h"
#include "Classes/Import/URLImportManager.h"
#include "Classes/Import/USBImportViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Classes/Viewer/TVRootViewController.h"
#include "Classes/Viewer/TVWindow.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "Platform/UIKit/DocumentInbox.h"
#include "Platform/UIKit/Screen.h"
#include "support/Command.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/TempDir.h"

#include <filesystem>

namespace {

using frametest::AppDelegateTest;

class EntryPointsTest : public AppDelegateTest {
protected:
    // The vault open on Ann's account.
    void openVault() {
        account("Ann", "1234")->setPinEnabled(false);
        launch();
        settle(1.5);
        ASSERT_TRUE(delegate->currentApplicationController());
    }

    std::string makeFile(const std::string& name, bool picture) {
        const std::string path = scratch.file(name);
        if (picture)
            EXPECT_EQ(testsupport::runCommand("convert -size 8x8 xc:red png:" + testsupport::shellQuote(path)).status, 0);
        else
            writeFile(path, "not a picture");
        return path;
    }

    std::shared_ptr<Folder> bluetoothFolder() {
        for (const auto& folder : QNFileSystem::currentAccountFileSystem()->localRootFolders())
            if (folder->title() == std::optional<std::string>(OstrelAppDelegate::kBluetoothFolderName)) return folder;
        return nullptr;
    }

    std::vector<std::string> bluetoothNames() {
        std::vector<std::string> names;
        auto folder = bluetoothFolder();
        if (!folder) return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder->absolutePath()))
            if (entry.path().filename().string()[0] != '.') names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir scratch;
};

TEST_F(EntryPointsTest, OpenedURLsConnectImportOrAreRefused) {
    openVault();
    struct Case {
        const char* url;
        bool taken;
        std::optional<std::string> host; // the server connected to
        int port;
        bool imported;
    };
    const Case cases[] = {
        {"tamblor://connect/10.0.0.5", true, "10.0.0.5", 8683, false},
        {"tamblor://connect/10.0.0.5:9000", true, "10.0.0.5", 9000, false},
        {"tamblor://connect/10.0.0.5:abc", true, "10.0.0.5", 8683, false},
        {"tamblor://connect/10.0.0.5:70000", true, "10.0.0.5", 8683, false},
        {"tamblor://connect/10.0.0.5:0", true, "10.0.0.5", 8683, false},
        {"tamblor://connect", true, std::nullopt, 0, false},
        {"tamblor://connect/", true, std::nullopt, 0, false},
        {"tamblor://CONNECT/media.local:8700", true, "media.local", 8700, false},
        {"tamblor://elsewhere/10.0.0.5", false, std::nullopt, 0, false},
        {"file:///tmp/holiday.JPG", true, std::nullopt, 0, true},
        {"file:///tmp/film.mp4", true, std::nullopt, 0, true},
        {"file:///tmp/album.zip", true, std::nullopt, 0, true},
        {"https://example.org/holiday.jpg", false, std::nullopt, 0, false},
        {"file:///tmp/notes.txt", false, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        InterfaceEngine::resetForTesting();
        delegate->openInManager()->setImportURL(fnd::URL::fileURLWithPath("/none"));
        auto url = fnd::URL::parse(c.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(app().openIncomingURL(*url, "other"), c.taken);
        auto server = InterfaceEngine::sharedInstance().currentInterface();
        if (c.host) {
            ASSERT_TRUE(server);
            EXPECT_EQ(server->baseURL(), "http://" + *c.host + ":" + std::to_string(c.port));
            EXPECT_EQ(InterfaceEngine::sharedInstance().status(), InterfaceEngine::kInterfaceStatusConnecting);
            ASSERT_TRUE(Settings::sharedInstance().general().lastKnownHost());
            EXPECT_EQ(Settings::sharedInstance().general().lastKnownHost()->host(), *c.host);
        } else {
            EXPECT_FALSE(server) << "no connection";
        }
        const auto& waiting = delegate->openInManager()->importURLs();
        EXPECT_EQ(!waiting.empty() && waiting.back().absoluteString() == c.url, c.imported);
    }
}

TEST_F(EntryPointsTest, AnOpenedFileIsImportedOnceTheVaultOpens) {
    account("Ann", "1234");
    launch();
    const std::string photo = makeFile("opened.png", true);
    // The platform hands the file over as a copy in the Inbox folder.
    EXPECT_FALSE(ui::DocumentInbox::openDocument(photo, "other").empty());
    ASSERT_TRUE(lock().showingKeypad());
    unlockWith("1234");
    // After the login the user picks the folder the file goes to.
    auto chooser = delegate->openInManager()->chooser();
    ASSERT_TRUE(chooser);
    // The folders load on the shared loading queue.
    testsupport::turnMainLoopUntil([&] { return !chooser->listing().files().empty(); });
    chooser->selectedItem(chooser->listing().files().front());
    chooser->selectedFolder();
    testsupport::turnMainLoopUntil([&] { return !delegate->openInManager()->isImporting(); });
    EXPECT_FALSE(delegate->openInManager()->importURL()) << "taken once the folder was chosen";
    auto folders = QNFileSystem::currentAccountFileSystem()->localRootFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_TRUE(exists(folders.front()->absolutePath() + "/opened.png"));
    EXPECT_TRUE(exists(photo)) << "the other application's file stays";
}

TEST_F(EntryPointsTest, PushNotificationsFromTheSyncServiceReachItsEngine) {
    openVault();
    auto store = security().currentAccount()->fileSystem()->syncFileStore();
    ASSERT_TRUE(store);
    app().simulateRemoteNotificationRegistration({1, 2, 3});
    EXPECT_EQ(store->syncManager()->deviceToken(), std::optional<fnd::Data>(fnd::Data{1, 2, 3}));
    app().simulateRemoteNotificationRegistrationFailure("no service");
    fnd::Dictionary fromSync{{"source", fnd::Value("morwenth")}, {"folder", fnd::Value("A")}};
    for (const fnd::Dictionary& ignored :
         {fnd::Dictionary{}, fnd::Dictionary{{"source", fnd::Value("elsewhere")}},
          fnd::Dictionary{{"source", fnd::Value(std::int64_t(7))}}})
        app().simulateRemoteNotification(ignored);
    EXPECT_TRUE(store->syncManager()->pushNotifications().empty());
    app().simulateRemoteNotification(fromSync);
    ASSERT_EQ(store->syncManager()->pushNotifications().size(), 1u);
    EXPECT_EQ(store->syncManager()->pushNotifications()[0], fromSync);
}

TEST_F(EntryPointsTest, BluetoothFilesLandUnderSafeNamesInTheirFolder) {
    openVault();
    auto receiver = delegate->bluetoothServerController();
    ASSERT_TRUE(receiver && receiver->isServerRunning());
    EXPECT_FALSE(bluetoothFolder());

    struct Case {
        const char* title;
        const char* path;
        bool picture;
        const char* stored; // none: not imported
    };
    const Case cases[] = {
        {"Beach.png", "/peer/Beach.png", true, "Beach.png"},
        {"Sunset", "/peer/IMG_1.PNG", true, "Sunset.png"},
        {"../../escape.png", "/peer/escape.png", true, "escape.png"},
        {"a/b/.hidden.png", "/peer/x.png", true, "hidden.png"},
        {"", "/peer/x.png", true, "incoming-4.png"},
        {"notes.txt", "/peer/notes.txt", false, nullptr},
    };
    std::vector<std::string> expected;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string temp = makeFile("incoming-" + std::to_string(n++) + (c.picture ? ".png" : ".txt"), c.picture);
        receiver->receivedFile({c.path, c.title, temp});
        EXPECT_FALSE(exists(temp)) << "the temporary file never stays behind";
        if (c.stored) expected.push_back(c.stored);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(bluetoothFolder()) << "the first file made the folder";
    EXPECT_EQ(bluetoothNames(), expected);
}

TEST_F(EntryPointsTest, ABluetoothVideoNoPlayerOpensIsRefusedWithItsNameAndWhy) {
    openVault();
    auto receiver = delegate->bluetoothServerController();
    ASSERT_TRUE(receiver);
    const std::string broken = makeFile("incoming.mp4", false);
    receiver->receivedFile({"/peer/film.mp4", "film.mp4", broken});
    EXPECT_FALSE(exists(broken));
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->message(), "\"film.mp4\" was not imported: it is not a video that can be played.");
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(bluetoothNames(), std::vector<std::string>{});

    // A playable one lands.
    const std::string clip = testsupport::makeClip(scratch.path(), {.name = "incoming-2.mp4"});
    receiver->receivedFile({"/peer/clip.mp4", "clip.mp4", clip});
    EXPECT_EQ(bluetoothNames(), std::vector<std::string>{"clip.mp4"});
}

TEST_F(EntryPointsTest, NoBluetoothFileIsTakenWhileTheVaultIsLocked) {
    account("Ann", "1234");
    launch();
    ASSERT_TRUE(lock().showingKeypad());
    auto receiver = delegate->bluetoothServerController();
    const std::string temp = makeFile("pushed.png", true);
    receiver->receivedFile({"/peer/pushed.png", "pushed.png", temp});
    EXPECT_FALSE(exists(temp));
    unlockWith("1234");
    EXPECT_FALSE(bluetoothFolder()) << "nothing arrived while locked";
    // While the application is in the background the receiver is off.
    app().enterBackground();
    EXPECT_FALSE(receiver->isServerRunning());
    app().enterForeground();
    EXPECT_TRUE(receiver->isServerRunning());
}

TEST_F(EntryPointsTest, ADisconnectDuringThePresentationWaitsWithTouchesHeldOff) {
    openVault();
    delegate->bluetoothConnected();
    ASSERT_TRUE(delegate->isModalShowing());
    ASSERT_TRUE(delegate->bluetoothServerController()->isBeingPresented());
    int finished = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kBulkFileImportFinishedNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++finished; });
    const int held = app().ignoringInteractionEventsCount(); // the presentation's own
    delegate->bluetoothDisconnected();
    EXPECT_EQ(app().ignoringInteractionEventsCount(), held + 1) << "touches wait for the retry";
    settle(1);
    EXPECT_EQ(app().ignoringInteractionEventsCount(), 0) << "every hold given back";
    EXPECT_FALSE(delegate->isModalShowing());
    EXPECT_EQ(finished, 1);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(EntryPointsTest, ASecondScreenShowsThePictureAndGivesBackOnlyItsOwnIdleHold) {
    openVault();
    auto& idle = DeviceIdleTimer::sharedInstance();
    // A detach with no attach before it leaves another holder's hold alone.
    idle.setIdleTimerDisabled(true);
    delegate->screenDisconnectedNotification();
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 1u);

    auto tv = ui::Screen::connectExternalScreen({ui::ScreenMode{{640, 480}}, ui::ScreenMode{{1280, 720}}});
    ASSERT_TRUE(delegate->externalWindow());
    EXPECT_EQ(delegate->externalWindow()->screen(), tv);
    EXPECT_EQ(tv->currentMode().size.width, 1280) << "the widest mode";
    ASSERT_TRUE(delegate->tvViewController());
    EXPECT_TRUE(delegate->tvViewController()->isShowing());
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 2u);
    const auto window = delegate->externalWindow();
    delegate->screenConnectedNotification();
    EXPECT_EQ(delegate->externalWindow(), window) << "a second notice changes nothing";
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 2u);

    ui::Screen::disconnectScreen(tv);
    EXPECT_FALSE(delegate->externalWindow());
    EXPECT_FALSE(delegate->tvViewController());
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 1u);
    delegate->screenDisconnectedNotification();
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 1u);
    idle.setIdleTimerDisabled(false);
}

TEST_F(EntryPointsTest, AThemeChangeRebuildsTheInterfaceBehindAFlipUnlessTheDelegateLoadsIt) {
    openVault();
    const auto before = delegate->currentApplicationController();
    // The delegate's own loads rebuild nothing.
    delegate->applyThemeForAccount(security().currentAccount());
    EXPECT_EQ(delegate->currentApplicationController(), before);
    EXPECT_FALSE(delegate->lastRootImageView());

    HXThemeManager::defaultManager().loadThemeForIdentifier("default-iphone", "ui");
    EXPECT_NE(delegate->currentApplicationController(), before) << "built anew in the new theme";
    ASSERT_TRUE(delegate->lastRootImageView());
    EXPECT_EQ(delegate->lastRootImageView()->superview(), delegate->currentBaseView());
    EXPECT_EQ(app().ignoringInteractionEventsCount(), 1);
    settle(2);
    EXPECT_FALSE(delegate->lastRootImageView());
    EXPECT_EQ(app().ignoringInteractionEventsCount(), 0);
}

} // namespace
