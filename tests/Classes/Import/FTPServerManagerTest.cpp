// The vault's FTP server manager: logins per account, what uploads, deletions and renames do to
// the vault, merged reloads, and the settings screen's switch. Clients are curl and our raw test
// client on 127.0.0.1.
#include "Classes/Import/FTPServer.h"
#include "Classes/Import/QNFTPServerManager.h"
#include "Classes/Keypads/Shared/SecurityTypeViewController.h"
#include "Classes/Model/LogEntry.h"
#include "Classes/Model/SecurityLogger.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessingInfo.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Settings/QNSettingsFTPServerViewController.h"
#include "Classes/support/AccountsFixture.h"
#include "Classes/support/ThemedFrame.h"
#include "Classes/support/VaultFixture.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Window.h"
#include "support/Command.h"
#include "support/FTPTestClient.h"
#include "support/ManualClock.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/ScopedServiceRegistry.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

class FTPServerManagerTest : public testsupport::AccountsFixture {
protected:
    FTPServerManagerTest() {
        FTPServer::resetForTesting();
        DeviceIdleTimer::resetForTesting();
        ImageCache::resetForTesting();
        held = std::make_unique<testsupport::HeldQueue>();
        QNImageProcessor::resetForTesting(held->queue());
        testsupport::turnMainLoopUntil(
            [] { return QNImageProcessor::defaultProcessor().processingQueue().has_value(); });
        alice = addAccount("alice");
        alice->setSecurityType(QNAccount::SecurityTypePin);
        alice->setPin(std::string("1234"));
        bob = addAccount("bob");
        bob->setSecurityType(QNAccount::SecurityTypeNone);
        bob->setPin(std::nullopt);
        for (const auto& account : {alice, bob})
            fnd::FileManager::createDirectory(root(*account) + "/Holiday", true);
        security().setCurrentAccount(alice);
        manager();
        server().setListenAddressForTesting("127.0.0.1");
        server().setPort(0);
        fnd::NotificationCenter::defaultCenter().addObserver(this, QNFileSystem::kRefreshViewsNotification, nullptr,
                                                             [this](const fnd::Notification&) { ++refreshes; });
    }
    ~FTPServerManagerTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        QNFTPServerManager::resetForTesting();
        FTPServer::resetForTesting();
        QNImageProcessor::stop();
        held.reset();
        DeviceIdleTimer::resetForTesting();
        ImageCache::resetForTesting();
    }

    static QNFTPServerManager& manager() { return QNFTPServerManager::sharedInstance(); }
    static FTPServer& server() { return FTPServer::sharedInstance(); }
    static std::string root(const QNAccount& account) {
        return std::dynamic_pointer_cast<FileStore>(account.fileSystem()->libraryFileStore())->fsPath();
    }
    static std::string cacheRoot(const QNAccount& account) {
        return std::dynamic_pointer_cast<FileStore>(account.fileSystem()->cacheFileStore())->fsPath();
    }
    std::vector<std::string> logins() const {
        std::vector<std::string> names;
        for (const auto& user : server().users())
            names.push_back(user->username() + ":" + user->password());
        std::sort(names.begin(), names.end());
        return names;
    }
    void enable(bool on) {
        settings().general()->setFtpServerEnabled(on);
        manager().checkServerState();
    }
    std::string url(const std::string& login, const std::string& path) const {
        return "ftp://" + login + "@127.0.0.1:" + std::to_string(server().listeningPortForTesting()) + path;
    }
    // Runs curl while the main loop turns and the clock moves (the server answers passwords after
    // its delay), until curl ends. The clock stops once `enough` holds, so timed work after the
    // client's last action waits for the test.
    testsupport::CommandResult curl(const std::string& arguments, const std::function<bool()>& enough = {}) {
        std::atomic<bool> done{false};
        testsupport::CommandResult result;
        std::thread client([&] {
            result = runCommand("curl -sS -v --max-time 30 " + arguments + " 2>&1");
            done = true;
        });
        // The clock moves a little faster than real time, and only while curl is at work.
        for (int i = 0; i < 3000 && !done; ++i) {
            fnd::RunLoop::main().runUntil([&] { return done.load(); }, 0.02);
            if (!done && (!enough || !enough())) clock.advance(0.05);
        }
        client.join();
        testsupport::turnMainLoopUntil([&] { return manager().clientCount() == 0; });
        return result;
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        testsupport::AccountsFixture::writeFile(path, bytes);
    }
    // A metadata list naming its pictures, the pictures in the cache and in the image cache.
    static void giveVaultData(const QNAccount& account, const std::string& relative, const std::string& tag) {
        const std::string file = root(account) + "/" + relative;
        const std::string list = fnd::text::stringByDeletingLastPathComponent(file) + "/." +
                                 fnd::text::lastPathComponent(file) + ".plist";
        fnd::Value metadata(fnd::Dictionary{{"thumbnailFileName", fnd::Value("t-" + tag + ".jpg")},
                                            {"previewFileName", fnd::Value("p-" + tag + ".jpg")},
                                            {"watched", fnd::Value(true)}});
        ASSERT_TRUE(metadata.writePlistFile(list));
        writeFile(cacheRoot(account) + "/t-" + tag + ".jpg", "thumb");
        writeFile(cacheRoot(account) + "/p-" + tag + ".jpg", "preview");
        ImageCache::sharedInstance().setImage(gfx::Image::make(gfx::Bitmap::make(4, 4)), "t-" + tag + ".jpg");
    }

    testsupport::ScopedServiceRegistry registry;
    testsupport::ManualClock clock;
    std::unique_ptr<testsupport::HeldQueue> held;
    std::shared_ptr<QNAccount> alice;
    std::shared_ptr<QNAccount> bob;
    int refreshes = 0;
};

TEST_F(FTPServerManagerTest, LoginsFollowTheAccountsByIdentifier) {
    auto carol = addAccount("carol");
    carol->setSecurityType(QNAccount::SecurityTypePhotoPassword);
    carol->setPin(std::nullopt);
    fnd::FileManager::createDirectory(root(*carol), true);
    bob->setPin(std::string("5678"));
    manager().setup();
    EXPECT_EQ(logins(), (std::vector<std::string>{"alice:1234", "bob:5678"})) << "no open login for a photo password";

    alice->setName("alicia");
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kQNSettingsAccountUpdated, alice.get());
    EXPECT_EQ(logins(), (std::vector<std::string>{"alicia:1234", "bob:5678"})) << "the old name no longer logs in";
    EXPECT_EQ(manager().loginNames().at(alice->identifier()), "alicia");

    security().deleteAccount(bob);
    EXPECT_EQ(logins(), std::vector<std::string>{"alicia:1234"});
}

TEST_F(FTPServerManagerTest, AnAccountWithoutAPinHasNoLoginAndIsAnsweredAsAWrongPassword) {
    auto decoy = addAccount("Mirandel");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    decoy->setSecurityType(QNAccount::SecurityTypeNone);
    decoy->setPin(std::nullopt);
    fnd::FileManager::createDirectory(root(*decoy), true);
    manager().setup();
    enable(true);
    EXPECT_EQ(logins(), std::vector<std::string>{"alice:1234"});
    for (const std::string name : {"Mirandel", "bob", "nobody"}) {
        SCOPED_TRACE(name);
        testsupport::FTPTestClient client;
        ASSERT_EQ(client.connect("127.0.0.1", server().listeningPortForTesting()).code, 220);
        EXPECT_EQ(client.command("USER " + name).code, 331) << "a password is asked for, as for any name";
        client.send("PASS ");
        auto reply = client.readAdvancingClock(nullptr, 0.25);
        EXPECT_EQ(reply.code, 530);
        EXPECT_EQ(reply.last, "Login incorrect.");
        EXPECT_EQ(client.command("LIST").code, 530);
    }
}

TEST_F(FTPServerManagerTest, WrongPasswordsAreLoggedWithTheAddressAndLockTheLoginUntilTheOwnerOpensIt) {
    manager().setup();
    enable(true);
    auto guess = [&](const std::string& source, const std::string& name, const std::string& password) {
        testsupport::FTPTestClient client;
        if (client.connect("127.0.0.1", server().listeningPortForTesting(), source).code != 220) return 0;
        client.command("USER " + name);
        client.send("PASS " + password);
        return client.readAdvancingClock(nullptr, 1.0).code;
    };
    // Ten guesses from ten addresses, and one at a name that is no account's.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(guess("127.0.0." + std::to_string(20 + i), "alice", std::to_string(5000 + i)), 530);
    EXPECT_EQ(guess("127.0.0.30", "nobody", "1"), 530);
    const auto& global = security().securityLogger();
    testsupport::turnMainLoopUntil(
        [&] { return alice->securityLogger()->entries().size() == 10 && !global->entries().empty(); });
    for (const auto& entry : alice->securityLogger()->entries())
        EXPECT_EQ(entry->loginStatus(), LogEntry::LoginFailed);
    EXPECT_EQ(alice->securityLogger()->entries().front()->address(), "127.0.0.29");
    EXPECT_EQ(alice->securityLogger()->entries().back()->address(), "127.0.0.20");
    EXPECT_EQ(global->entries().front()->address(), "127.0.0.30");
    EXPECT_TRUE(bob->securityLogger()->entries().empty());

    // Locked: the right password is refused, also after a restart of the server.
    EXPECT_TRUE(server().isLoginLocked("alice"));
    EXPECT_EQ(guess("127.0.0.31", "alice", "1234"), 530);
    QNFTPServerManager::resetForTesting();
    FTPServer::resetForTesting();
    EXPECT_TRUE(server().isLoginLocked("alice"));
    server().setListenAddressForTesting("127.0.0.1");
    server().setPort(0);
    manager().setup();
    EXPECT_EQ(guess("127.0.0.32", "alice", "1234"), 530);

    // The decoy opening does not unlock it; the owner opening the account does, and is told.
    auto entry = std::make_shared<SecurityTypeViewController>(nullptr);
    auto decoy = addAccount("Mirandel");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    entry->unlockedAccount(decoy);
    EXPECT_TRUE(server().isLoginLocked("alice"));
    entry->unlockedAccount(alice);
    EXPECT_FALSE(server().isLoginLocked("alice"));
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), fnd::localized("FTPLoginUnlocked", "Security"));
    EXPECT_EQ(guess("127.0.0.33", "alice", "1234"), 230);
}

TEST_F(FTPServerManagerTest, AFloodOfFailedLoginsIsSavedOncePerBurstAndKeepsTheOwnersOwnEntries) {
    manager().setup();
    for (int i = 0; i < 5; ++i)
        alice->securityLogger()->addEvent(LogEntry::LoginSucceeded); // the owner, on the device
    // Two thousand failures, as the clients' threads report them, from forty addresses.
    std::thread clients([] {
        for (int i = 0; i < 2000; ++i)
            server().clientLoginFailed("alice", "192.168.1." + std::to_string(i % 40), false);
    });
    clients.join();
    // The main thread stays free for the owner meanwhile: the burst waits for its one turn.
    bool answered = false;
    fnd::RunLoop::main().perform([&] { answered = true; });
    fnd::RunLoop::main().runPending();
    EXPECT_TRUE(answered);
    EXPECT_EQ(manager().loginFailureSaves(), 0);
    clock.advance(FTPServer::kLoginFailureDelay);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(manager().loginFailureSaves(), 1);

    std::map<std::string, int> byAddress;
    int own = 0;
    for (const auto& entry : alice->securityLogger()->entries()) {
        if (entry->address())
            ++byAddress[*entry->address()];
        else
            ++own;
    }
    EXPECT_EQ(own, 5) << "the flood pushes none of the owner's entries out";
    for (const auto& [address, count] : byAddress)
        EXPECT_LE(count, int(SecurityLogger::kMaximumEntriesPerAddress)) << address;
    EXPECT_EQ(alice->securityLogger()->entries().front()->address(), "192.168.1.39") << "the newest first";

    // The next burst is saved again, once.
    server().clientLoginFailed("nobody", "192.168.1.200", false);
    server().clientLoginFailed("nobody", "192.168.1.201", false);
    clock.advance(FTPServer::kLoginFailureDelay);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(manager().loginFailureSaves(), 2);
    EXPECT_EQ(security().securityLogger()->entries().front()->address(), "192.168.1.201");
}

TEST_F(FTPServerManagerTest, FilesBesideTheRootFoldersAreNeitherListedNorReached) {
    for (const std::string name : {"history-local.plist", "browser.db"})
        writeFile(root(*alice) + "/" + name, "internal " + name);
    writeFile(root(*alice) + "/Holiday/beach.jpg", "photo");
    manager().setup();
    enable(true);
    testsupport::FTPTestClient client;
    ASSERT_EQ(client.connect("127.0.0.1", server().listeningPortForTesting()).code, 220);
    ASSERT_EQ(client.command("USER alice").code, 331);
    client.send("PASS 1234");
    ASSERT_EQ(client.readAdvancingClock(nullptr, 0.25).code, 230);
    for (const std::string verb : {"NLST", "MLSD", "LIST"}) {
        SCOPED_TRACE(verb);
        int data = client.openPassive();
        ASSERT_GE(data, 0);
        ASSERT_EQ(client.command(verb + " /").code, 150);
        std::string listing = testsupport::FTPTestClient::readAll(data);
        EXPECT_EQ(client.read().code, 226);
        EXPECT_NE(listing.find("Holiday"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("history-local"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("browser"), std::string::npos) << listing;
    }
    for (const std::string line : {"SIZE browser.db", "MDTM /history-local.plist", "MLST browser.db",
                                   "DELE browser.db", "DELE /history-local.plist", "RNFR browser.db",
                                   "RETR browser.db", "CWD browser.db"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(client.command(line).code, 550);
    }
    EXPECT_EQ(client.command("SIZE Holiday/beach.jpg").code, 213) << "the vault's items stay within reach";
    for (const std::string name : {"history-local.plist", "browser.db"})
        EXPECT_EQ(fnd::FileManager::contentsAtPath(root(*alice) + "/" + name).value_or(fnd::Data{}).size(),
                  std::string("internal " + name).size());
}

TEST_F(FTPServerManagerTest, UploadsQueueTheirPicturesAndRefreshOnceTheBurstIsOver) {
    manager().setup();
    enable(true);
    ASSERT_TRUE(server().isRunning());
    const std::string photo = root(*alice) + "/photo-source.jpg";
    ASSERT_EQ(runCommand("convert -size 64x48 plasma:fractal " + shellQuote(photo)).status, 0);

    auto upload = curl("-T " + shellQuote(photo) + " " + shellQuote(url("alice:1234", "/Holiday/photo.jpg")),
                       [&] { return manager().operationCount() > 0; });
    ASSERT_EQ(upload.status, 0) << upload.output;
    EXPECT_TRUE(fnd::FileManager::fileExists(root(*alice) + "/Holiday/photo.jpg"));
    auto queue = QNImageProcessor::defaultProcessor().processingQueue();
    ASSERT_TRUE(queue && !queue->empty());
    EXPECT_EQ(queue->front()->operation(), QNImageProcessingInfo::OperationPreview);
    EXPECT_EQ(queue->front()->priority(), QNImageProcessingInfo::PriorityBackground);
    EXPECT_EQ(queue->front()->file()->relativePath(), "Holiday/photo.jpg");

    const int before = refreshes;
    clock.advance(QNFTPServerManager::kReloadDelay - 0.05);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(refreshes, before);
    clock.advance(0.1);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(refreshes, before + 1);

    // Nothing goes beside the root folders.
    auto refused = curl("-T " + shellQuote(photo) + " " + shellQuote(url("alice:1234", "/photo.jpg")));
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("553 Cannot upload into the root directory. Please upload into a subdirectory."),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(fnd::FileManager::fileExists(root(*alice) + "/photo.jpg"));
}

TEST_F(FTPServerManagerTest, AnUploadedVideoNoPlayerOpensIsRefusedAndWhatItWouldReplaceStays) {
    manager().setup();
    enable(true);
    ASSERT_TRUE(server().isRunning());
    testsupport::TempDir scratch;
    const std::string clip = testsupport::makeClip(scratch.path(), {.name = "clip.mp4"});
    ASSERT_FALSE(clip.empty());
    const std::string text = scratch.file("notes.txt");
    writeFile(text, "a text, not a movie");

    auto good = curl("-T " + shellQuote(clip) + " " + shellQuote(url("alice:1234", "/Holiday/film.mp4")));
    ASSERT_EQ(good.status, 0) << good.output;
    const std::string stored = root(*alice) + "/Holiday/film.mp4";
    ASSERT_EQ(runCommand("cmp -s " + shellQuote(clip) + " " + shellQuote(stored)).status, 0);

    for (const char* name : {"/Holiday/new.mp4", "/Holiday/film.mp4"}) {
        SCOPED_TRACE(name);
        auto refused = curl("-T " + shellQuote(text) + " " + shellQuote(url("alice:1234", name)));
        EXPECT_NE(refused.status, 0);
        const std::string shown = fnd::text::lastPathComponent(name);
        EXPECT_NE(refused.output.find("550 \"" + shown + "\" was not imported: it is not a video that can be played."),
                  std::string::npos)
            << refused.output;
    }
    EXPECT_FALSE(fnd::FileManager::fileExists(root(*alice) + "/Holiday/new.mp4"));
    EXPECT_EQ(runCommand("cmp -s " + shellQuote(clip) + " " + shellQuote(stored)).status, 0) << "the original stays";
    auto entries = fnd::FileManager::contentsOfDirectory(root(*alice) + "/Holiday");
    ASSERT_TRUE(entries);
    for (const auto& entry : *entries) EXPECT_FALSE(entry.starts_with(".upload-")) << entry;

    // Other kinds are not looked at here.
    auto other = curl("-T " + shellQuote(text) + " " + shellQuote(url("alice:1234", "/Holiday/notes.txt")));
    EXPECT_EQ(other.status, 0) << other.output;
}

TEST_F(FTPServerManagerTest, DeletionsCleanAnyAccountAndRenamesKeepTheMetadata) {
    bob->setPin(std::string("5678"));
    manager().setup();
    enable(true);
    // Bob is not logged in on the device; his file's pictures still go with it.
    writeFile(root(*bob) + "/Holiday/x.jpg", "x");
    giveVaultData(*bob, "Holiday/x.jpg", "bob");
    auto removed = curl("-Q " + shellQuote("DELE /Holiday/x.jpg") + " " + shellQuote(url("bob:5678", "/")));
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_FALSE(fnd::FileManager::fileExists(root(*bob) + "/Holiday/.x.jpg.plist"));
    EXPECT_FALSE(fnd::FileManager::fileExists(cacheRoot(*bob) + "/t-bob.jpg"));
    EXPECT_FALSE(fnd::FileManager::fileExists(cacheRoot(*bob) + "/p-bob.jpg"));
    EXPECT_FALSE(ImageCache::sharedInstance().imageForName("t-bob.jpg"));

    writeFile(root(*alice) + "/Holiday/old.jpg", "o");
    giveVaultData(*alice, "Holiday/old.jpg", "alice");
    auto renamed = curl("-Q " + shellQuote("RNFR /Holiday/old.jpg") + " -Q " + shellQuote("RNTO /Holiday/new.jpg") +
                        " " + shellQuote(url("alice:1234", "/")));
    ASSERT_EQ(renamed.status, 0) << renamed.output;
    const auto metadata = fnd::Value::readPlistFile(root(*alice) + "/Holiday/.new.jpg.plist");
    ASSERT_TRUE(metadata);
    EXPECT_EQ((*metadata)["thumbnailFileName"].stringValue(), "t-alice.jpg");
    EXPECT_FALSE(fnd::FileManager::fileExists(root(*alice) + "/Holiday/.old.jpg.plist"));
    EXPECT_TRUE(fnd::FileManager::fileExists(cacheRoot(*alice) + "/t-alice.jpg"));
}

TEST_F(FTPServerManagerTest, ConnectedClientsKeepTheDeviceAwake) {
    manager().setup();
    enable(true);
    auto& idle = DeviceIdleTimer::sharedInstance();
    auto first = std::make_unique<testsupport::FTPTestClient>();
    auto second = std::make_unique<testsupport::FTPTestClient>();
    ASSERT_EQ(first->connect("127.0.0.1", server().listeningPortForTesting()).code, 220);
    ASSERT_EQ(second->connect("127.0.0.1", server().listeningPortForTesting()).code, 220);
    testsupport::turnMainLoopUntil([&] { return manager().clientCount() == 2; });
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 1u);
    first->command("QUIT");
    first.reset();
    testsupport::turnMainLoopUntil([&] { return manager().clientCount() == 1; });
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 1u);
    second->command("QUIT");
    second.reset();
    testsupport::turnMainLoopUntil([&] { return manager().clientCount() == 0; });
    EXPECT_EQ(idle.idleTimerDisabledCounter(), 0u);
}

TEST_F(FTPServerManagerTest, ABurstReloadsEveryFiftiethChangeWithWhatWaitsAndOnceAfter) {
    const std::string folder = root(*alice) + "/Holiday/";
    auto upload = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            manager().ftpServerFinishedUpload(folder + "f" + std::to_string(i) + ".jpg");
        fnd::RunLoop::main().runPending();
    };
    upload(1, 49);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(manager().pathsToReload().size(), 49u);
    upload(50, 50);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(manager().pathsToReload().empty()) << "the waiting paths went with the 50th";
    upload(51, 120);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(manager().pathsToReload().size(), 20u);
    clock.advance(QNFTPServerManager::kReloadDelay - 0.05);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(refreshes, 2);
    clock.advance(0.1);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(manager().operationCount(), 120);
}

// The settings screen: the switch starts and stops the server and its announcement.
class FTPSettingsScreenTest : public FTPServerManagerTest {
protected:
    void useFrame(fnd::InterfaceIdiom idiom) {
        ASSERT_TRUE(testsupport::useThemedFrame(idiom));
    }
    ~FTPSettingsScreenTest() override {
        if (window) window->setHidden(true);
        window.reset();
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
    }
    std::shared_ptr<QNSettingsFTPServerViewController> open() {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        auto screen = std::make_shared<QNSettingsFTPServerViewController>();
        screen->setTitle("FTP Server");
        window->setRootViewController(HXNavigationController::withRootViewController(screen));
        settle();
        return screen;
    }
    void settle() {
        fnd::RunLoop::main().runPending();
        clock.advance(1);
        fnd::RunLoop::main().runPending();
        window->layoutIfNeeded();
    }
    template <class T> std::shared_ptr<T> row(QNSettingsFTPServerViewController& screen, int section, int index) {
        return std::dynamic_pointer_cast<T>(screen.sections().at(section)->items().at(index));
    }
    void shoot(const std::string& name) {
        settle();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("file-sharing") / (name + ".png")).string()));
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(FTPSettingsScreenTest, TheSwitchRunsAndWithdrawsTheService) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        const std::string frame = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        auto screen = open();
        auto toggle = row<SettingsGUIItemSwitch>(*screen, 1, 0);
        ASSERT_TRUE(toggle);
        EXPECT_FALSE(toggle->on());
        auto address = row<SettingsGUIItemDescription>(*screen, 1, 1);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->description(), QNSettingsFTPServerViewController::addressText());
        EXPECT_TRUE(QNSettingsFTPServerViewController::addressText() == "No WiFi connection" ||
                    QNSettingsFTPServerViewController::addressText().ends_with(":2121"));
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "Help");
        shoot("ftp-off-" + frame);

        toggle->setOn(true);
        screen->actionEnabledChanged(toggle.get());
        EXPECT_TRUE(settings().general()->ftpServerEnabled());
        EXPECT_TRUE(server().isRunning());
        ASSERT_TRUE(manager().bonjour());
        EXPECT_EQ(manager().bonjour()->name(), "Tamblor 2");
        EXPECT_TRUE(row<SettingsGUIItemSwitch>(*screen, 1, 0)->on());
        shoot("ftp-on-" + frame);

        auto off = row<SettingsGUIItemSwitch>(*screen, 1, 0);
        off->setOn(false);
        screen->actionEnabledChanged(off.get());
        EXPECT_FALSE(server().isRunning());
        EXPECT_FALSE(manager().bonjour());
        window->setHidden(true);
        window.reset();
    }
}

namespace {

// A loopback port another program listens on, until released (or the test ends): by IPv4, or by
// IPv6 alone (the same port of IPv4 stays free).
struct HeldPort {
    explicit HeldPort(int family = AF_INET) : fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_storage storage{};
        auto* address = reinterpret_cast<sockaddr*>(&storage);
        socklen_t length = sizeof(sockaddr_in);
        if (family == AF_INET6) {
            int one = 1;
            if (fd >= 0) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof *v6;
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        if (fd >= 0 && ::bind(fd, address, length) == 0 && ::listen(fd, 1) == 0 &&
            ::getsockname(fd, address, &length) == 0)
            port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    }
    ~HeldPort() { release(); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    void release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    int fd = -1;
    int port = 0;
};

} // namespace

TEST_F(FTPSettingsScreenTest, AServerThatCannotListenLeavesTheSwitchOffAndSaysWhy) {
    useFrame(fnd::InterfaceIdiom::Phone);
    // Another program holds the port.
    HeldPort holder;
    ASSERT_GT(holder.port, 0);
    const int taken = holder.port;
    server().setPort(std::uint32_t(taken));

    auto screen = open();
    auto toggle = row<SettingsGUIItemSwitch>(*screen, 1, 0);
    ASSERT_TRUE(toggle);
    toggle->setOn(true);
    screen->actionEnabledChanged(toggle.get());
    EXPECT_FALSE(server().isRunning());
    EXPECT_FALSE(settings().general()->ftpServerEnabled());
    EXPECT_FALSE(row<SettingsGUIItemSwitch>(*screen, 1, 0)->on()) << "not shown as running";
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_NE(MessageAlert::lastAlert()->message().find(std::to_string(taken)), std::string::npos);
    holder.release();
}

TEST_F(FTPSettingsScreenTest, AServerThatCouldNotStartAtLaunchShowsOffAndSaysWhy) {
    useFrame(fnd::InterfaceIdiom::Phone);
    struct Case {
        const char* name;
        int family;         // of the other program's listener
        const char* listen; // the server's: "" is every interface, IPv4 and IPv6 both
    };
    const Case cases[] = {
        {"IPv4", AF_INET, "127.0.0.1"},
        {"IPv6 alone", AF_INET6, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldPort holder(c.family);
        if (c.family == AF_INET6 && holder.port == 0) continue; // no IPv6 loopback here
        ASSERT_GT(holder.port, 0);
        const int taken = holder.port;
        // The server was on when the application last ran; its port is taken before the launch.
        settings().general()->setFtpServerEnabled(true);
        manager(); // made first: it sets the application's own port
        server().setListenAddressForTesting(c.listen);
        server().setPort(std::uint32_t(taken));
        manager().setup();
        EXPECT_FALSE(server().isRunning());

        auto screen = open();
        EXPECT_FALSE(row<SettingsGUIItemSwitch>(*screen, 1, 0)->on()) << "not shown as running";
        EXPECT_NE(screen->sections().at(1)->footer().find(std::to_string(taken)), std::string::npos);
        EXPECT_TRUE(settings().general()->ftpServerEnabled()) << "the owner's choice stays for the next try";

        // Once the port is free, the next check starts it (on the loopback) and the screen shows
        // it running.
        holder.release();
        server().setListenAddressForTesting("127.0.0.1");
        manager().checkServerState();
        EXPECT_TRUE(server().isRunning());
        screen->reloadSections();
        EXPECT_TRUE(row<SettingsGUIItemSwitch>(*screen, 1, 0)->on());
        EXPECT_NE(screen->sections().at(1)->footer().find("plain text"), std::string::npos)
            << "the screen says the PIN crosses the network unencrypted";

        window->setHidden(true);
        window.reset();
        QNFTPServerManager::resetForTesting();
        FTPServer::resetForTesting();
    }
}

TEST_F(FTPSettingsScreenTest, TheDecoyCannotSwitchTheServerOn) {
    useFrame(fnd::InterfaceIdiom::Phone);
    auto decoy = addAccount("Mirandel");
    decoy->setAccountType(QNAccount::AccountTypeMirandel);
    security().setCurrentAccount(decoy);
    auto screen = open();
    auto toggle = row<SettingsGUIItemSwitch>(*screen, 1, 0);
    ASSERT_TRUE(toggle);
    toggle->setOn(true);
    screen->actionEnabledChanged(toggle.get());
    EXPECT_FALSE(settings().general()->ftpServerEnabled());
    EXPECT_FALSE(server().isRunning());
    EXPECT_FALSE(manager().bonjour());
    EXPECT_FALSE(row<SettingsGUIItemSwitch>(*screen, 1, 0)->on());
}

} // namespace
