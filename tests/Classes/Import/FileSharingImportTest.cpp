// Files and zip archives a computer drops into the file-sharing folder, taken into a vault folder.
#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Import/FileSystemImport.h"
#include "Classes/Import/ImportStatusToolbarView.h"
#include "Classes/Import/USBImportViewController.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "ImportFixture.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "support/TempDir.h"

#include <csignal>
#include <sys/resource.h>

namespace importtest {
namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

// Every message of the importer, in order.
class RecordingImportDelegate : public FileSystemImportDelegate {
public:
    void fileImportFilesStarted(const std::vector<std::string>& paths) override {
        messages.push_back("started " + std::to_string(paths.size()));
    }
    void fileImportFileSuccess(const std::string& path) override {
        messages.push_back("success " + fnd::text::lastPathComponent(path));
    }
    void fileImportFileError(const std::string& path) override {
        messages.push_back("error " + fnd::text::lastPathComponent(path));
    }
    void fileImportFilesFinished() override { messages.push_back("finished"); }
    void fileImportFilesCancelled() override { messages.push_back("cancelled"); }
    std::vector<std::string> messages;
};

class FileSharingImportTest : public ImportTest {
protected:
    FileSharingImportTest() {
        DeviceIdleTimer::resetForTesting();
        fnd::FileManager::createDirectory(documents(), true);
        destination();
        fileSystem->setLocalRootFolders({folder});
        importer = std::make_shared<FileSystemImport>();
        importer->setDelegate(recorder);
    }
    ~FileSharingImportTest() override {
        importer->cancel();
        clock.advance(2);
        fnd::RunLoop::main().runUntil([&] { return !importer->isRunning(); }, 10);
        DeviceIdleTimer::resetForTesting();
    }
    bool ended() const {
        return !recorder->messages.empty() &&
               (recorder->messages.back() == "finished" || recorder->messages.back() == "cancelled");
    }

    static std::string documents() { return fnd::Sandbox::documentsDirectory(); }
    static std::string shared(const std::string& name) { return documents() + "/" + name; }
    // Waits until the run has gone to sleep `passes` times (or ended).
    void waitForPass(int passes) {
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return importer->passesForTesting() >= passes || !importer->importing(); }, 30));
    }
    // One second on, and the run's next look done.
    void nextLook() {
        const int passes = importer->passesForTesting();
        clock.advance(FileSystemImport::kSettleInterval);
        waitForPass(passes + 1);
    }
    void runToEnd() {
        for (int i = 0; i < 20 && importer->importing(); ++i)
            nextLook();
        ASSERT_FALSE(importer->importing());
    }
    std::string imported(const std::string& name) const { return libraryPath("Imports/" + name); }

    // A zip made by `zip` in `folder` from the named files there (run inside it).
    static std::string zipUp(const std::string& folder, const std::string& archive, const std::string& files,
                             const std::string& options = "") {
        const auto result = runCommand("cd " + shellQuote(folder) + " && zip -q " + options + " " +
                                       shellQuote(archive) + " " + files + " 2>&1");
        EXPECT_EQ(result.status, 0) << result.output;
        return archive;
    }
    static void write(const std::string& path, const std::string& bytes) {
        fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(path), true);
        ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false));
    }
    static std::string read(const std::string& path) {
        auto data = fnd::FileManager::contentsAtPath(path);
        return data ? std::string(data->begin(), data->end()) : std::string("<missing>");
    }

    std::shared_ptr<RecordingImportDelegate> recorder = std::make_shared<RecordingImportDelegate>();
    std::shared_ptr<FileSystemImport> importer;
    testsupport::TempDir outside;
};

TEST_F(FileSharingImportTest, SettledPicturesAndVideosGoInWhileOtherFilesStay) {
    const std::string photo = makePicture("source.jpg", 120, 80);
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("IMG_0001.JPG")));
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("Picture Import 12")));
    write(shared("notes.txt"), "remember");
    write(shared("Inbox/inside.jpg"), read(photo));
    const std::string clip = testsupport::makeClip(scratch(""), {.name = "growing.mp4"});
    ASSERT_TRUE(fnd::FileManager::copyItem(clip, shared("growing.mp4")));
    EXPECT_EQ(importer->filesAvailable(), 3);

    importer->importFilesIntoFolder(folder);
    waitForPass(1);
    EXPECT_EQ(recorder->messages, std::vector<std::string>{"started 3"});
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 1u);
    // The computer is still copying the video.
    ASSERT_EQ(runCommand("dd if=/dev/zero bs=1024 count=8 status=none >> " + shellQuote(shared("growing.mp4"))).status, 0);
    nextLook();
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("growing.mp4"))) << "changed during the second: it waits";
    EXPECT_FALSE(fnd::FileManager::fileExists(shared("IMG_0001.JPG")));
    EXPECT_TRUE(importer->importing());
    runToEnd();

    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"started 3", "success IMG_0001.JPG",
                                                            "success Picture Import 12", "success growing.mp4",
                                                            "finished"}));
    EXPECT_EQ(importer->current(), 3);
    EXPECT_EQ(importedNames(), (std::vector<std::string>{"IMG_0001.JPG", "Picture Import 12.jpg", "growing.mp4"}));
    EXPECT_EQ(read(imported("growing.mp4")).size(), read(clip).size() + 8192);
    EXPECT_EQ(read(shared("notes.txt")), "remember");
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("Inbox/inside.jpg")));
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 0u);
    EXPECT_EQ(importer->filesAvailable(), 0);
}

TEST_F(FileSharingImportTest, FilesThatCannotBeTakenAreReportedApartAndLeftAlone) {
    write(shared("broken.jpg"), "not a picture");
    write(shared("Picture Import 5.txt"), "text");
    importer->importFilesIntoFolder(folder);
    waitForPass(1);
    runToEnd();
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"started 2", "error Picture Import 5.txt",
                                                            "error broken.jpg", "finished"}));
    EXPECT_EQ(importer->current(), 0);
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("broken.jpg")));
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("Picture Import 5.txt")));
    EXPECT_EQ(importer->filesAvailable(), 0) << "not taken again on the next poll";
}

TEST_F(FileSharingImportTest, OneCancelEndsThisRunAndEveryLaterOne) {
    const std::string photo = makePicture("source.jpg", 60, 40);
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("a.jpg")));
    importer->importFilesIntoFolder(folder);
    waitForPass(1);
    importer->cancel();
    clock.advance(FileSystemImport::kSettleInterval);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ended(); }, 10));
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"started 1", "cancelled"}));
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("a.jpg")));
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 0u);

    recorder->messages.clear();
    importer->importFilesIntoFolder(folder);
    waitForPass(2);
    clock.advance(FileSystemImport::kSettleInterval);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ended(); }, 10));
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"started 1", "cancelled"}));
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("a.jpg")));
}

TEST_F(FileSharingImportTest, ArchivesUnpackIntoTheFolderAndThenGo) {
    const std::string source = outside.file("zip");
    const std::string jpeg = read(makePicture("p.jpg", 40, 30));
    write(source + "/Picture Import 3", jpeg);
    write(source + "/__MACOSX/._Picture Import 3", "resource fork");
    write(source + "/.DS_Store", "finder");
    write(source + "/Trip/beach.jpg", "new beach");
    write(source + "/Trip/.hidden", "hidden");
    ASSERT_TRUE(fnd::FileManager::setModificationDate(source + "/Trip/beach.jpg", fnd::Date::fromUnix(1'600'000'000)));
    write(imported("Trip/beach.jpg"), "old beach");
    zipUp(source, shared("holiday.zip"), "-r .");

    ASSERT_TRUE(importer->unpackArchive(shared("holiday.zip"), folder));
    EXPECT_FALSE(fnd::FileManager::fileExists(shared("holiday.zip")));
    EXPECT_EQ(read(imported("Picture Import 3.jpg")), jpeg);
    EXPECT_EQ(read(imported("Trip/beach.jpg")), "new beach") << "an existing file is replaced";
    EXPECT_NEAR(fnd::FileManager::attributesOfItem(imported("Trip/beach.jpg"))->modificationDate.unixSeconds(),
                1'600'000'000, 2);
    for (const char* absent : {"__MACOSX", ".DS_Store", "Trip/.hidden", "Picture Import 3"})
        EXPECT_FALSE(fnd::FileManager::fileExists(imported(absent))) << absent;

    // Through a run, the archive counts as one file taken.
    zipUp(source, shared("second.zip"), "'Picture Import 3'");
    importer->importFilesIntoFolder(folder);
    waitForPass(1);
    runToEnd();
    EXPECT_EQ(recorder->messages,
              (std::vector<std::string>{"started 1", "success second.zip", "finished"}));
}

// Archives that try to write elsewhere, or cannot be read whole: nothing lands outside the
// folder, and the archive is kept for the owner.
TEST_F(FileSharingImportTest, HostileArchivesWriteNothingOutsideTheFolderAndStay) {
    const std::string source = outside.file("hostile");
    write(source + "/good.txt", "good");
    write(source + "/escaped-parent", "1");
    write(source + "/escaped-root", "2");
    write(source + "/..\\escaped-backslash", "3");
    fnd::FileManager::createDirectory(source + "/inner", true);
    ASSERT_EQ(::symlink("/etc/passwd", (source + "/escaped-link").c_str()), 0);
    struct Case {
        const char* name;
        std::function<void(const std::string& archive)> make;
        bool keepsGood;
    };
    const std::vector<Case> cases = {
        {"parent.zip",
         [&](const std::string& a) {
             zipUp(source, a, "good.txt");
             zipUp(source + "/inner", a, "../escaped-parent");
         },
         true},
        {"absolute.zip",
         [&](const std::string& a) {
             zipUp(source, a, "good.txt escaped-root");
             runCommand("printf '@ escaped-root\\n@=/tmp/escaped-root\\n' | zipnote -w " + shellQuote(a));
         },
         true},
        {"backslash.zip", [&](const std::string& a) { zipUp(source, a, "good.txt '..\\escaped-backslash'"); }, true},
        {"link.zip", [&](const std::string& a) { zipUp(source, a, "good.txt escaped-link", "-y"); }, true},
        {"encrypted.zip", [&](const std::string& a) { zipUp(source, a, "good.txt", "-P secret"); }, false},
        {"truncated.zip",
         [&](const std::string& a) {
             write(source + "/big.bin", std::string(200'000, 'x') + read("/bin/sh"));
             zipUp(source, a, "big.bin");
             runCommand("truncate -s 30000 " + shellQuote(a));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::FileManager::removeItem(imported("good.txt"));
        const std::string archive = shared(c.name);
        c.make(archive);
        const auto before = read(archive);
        EXPECT_FALSE(importer->unpackArchive(archive, folder));
        EXPECT_EQ(read(archive), before) << "the archive stays as it was";
        EXPECT_EQ(fnd::FileManager::fileExists(imported("good.txt")), c.keepsGood);
    }
    EXPECT_EQ(runCommand("test -e /tmp/escaped-root").status, 1);
    const auto found = runCommand("find " + shellQuote(fnd::Sandbox::root()) + " -name 'escaped*' -o -name 'passwd' -o -name '.unzip-*'");
    EXPECT_EQ(found.output, "") << "nothing written outside the folder, no temporary left";
}

TEST_F(FileSharingImportTest, AWriteThatFailsStopsTheArchiveAndKeepsIt) {
    const std::string source = outside.file("full");
    write(source + "/a-first.txt", "first");
    write(source + "/b-big.bin", runCommand("head -c 3000000 /dev/urandom | base64").output);
    write(source + "/c-last.txt", "last");
    const std::string archive = zipUp(source, shared("full.zip"), "a-first.txt b-big.bin c-last.txt");
    // A file system with room for 1 MB per file: the big entry cannot be written.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 1'000'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool unpacked = importer->unpackArchive(archive, folder);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(unpacked);
    EXPECT_TRUE(fnd::FileManager::fileExists(archive));
    EXPECT_EQ(read(imported("a-first.txt")), "first") << "what was written stays";
    EXPECT_FALSE(fnd::FileManager::fileExists(imported("b-big.bin")));
    EXPECT_FALSE(fnd::FileManager::fileExists(imported("c-last.txt")));
    EXPECT_EQ(runCommand("find " + shellQuote(libraryPath("Imports")) + " -name '.unzip-*'").output, "");
}

// The screen: polls, starts runs, shows progress and tells the browsing screens once.
class USBImportScreenTest : public FileSharingImportTest {
protected:
    std::shared_ptr<USBImportViewController> open() {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        screen = std::make_shared<USBImportViewController>();
        screen->setFolder(folder);
        screen->setTitle("USB Import");
        navigation = HXNavigationController::withRootViewController(screen);
        if (pad()) {
            // On the iPad the screen lives in the folder screen's popover.
            auto host = std::make_shared<ui::ViewController>();
            window->setRootViewController(host);
            host->view()->setBackgroundColor(gfx::Color::rgb8(40, 44, 52));
            host->addChildViewController(navigation);
            navigation->view()->setFrame({144, 120, 480, 560 + 44});
            host->view()->addSubview(navigation->view());
            navigation->didMoveToParentViewController(host);
        } else {
            window->setRootViewController(navigation);
        }
        settle(0);
        return screen;
    }
    std::string toolbarText() const {
        return screen->importToolbarView() ? screen->importToolbarView()->label()->text() : std::string();
    }
    // Half a second on: the screen polls; a run it starts has looked once.
    void poll() {
        clock.advance(USBImportViewController::kPollInterval);
        fnd::RunLoop::main().runPending();
    }
    // The screen as it is now: the run waits for its next look, so the clock stays short of it.
    void shoot(const std::string& name) {
        clock.advance(0.3);
        fnd::RunLoop::main().runPending();
        window->layoutIfNeeded();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("import-screens") / (name + ".png")).string()));
    }
    std::shared_ptr<USBImportViewController> screen;
};

TEST_F(USBImportScreenTest, RunsCloseTogetherNotifyOnce) {
    int finished = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kBulkFileImportFinishedNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++finished; });
    open();
    screen->setImporter(importer);
    EXPECT_EQ(toolbarText(), "Waiting for upload");
    poll();
    EXPECT_FALSE(importer->importing()) << "nothing waits: no run";

    const std::string photo = makePicture("source.jpg", 60, 40);
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("one.jpg")));
    poll();
    waitForPass(1);
    EXPECT_TRUE(screen->isImporting());
    EXPECT_EQ(toolbarText(), "0 files imported");
    nextLook();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !importer->importing(); }, 10));
    EXPECT_EQ(screen->filesImported(), 1);

    // A second file a second later: the second run starts before the first one's finish.
    clock.advance(1.0);
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("two.jpg")));
    poll();
    waitForPass(importer->passesForTesting() + 1);
    nextLook();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !importer->importing(); }, 10));
    EXPECT_EQ(finished, 0);
    clock.advance(USBImportViewController::kFinishDelay);
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(screen->filesImported(), 2);
    EXPECT_EQ(screen->totalFiles(), 2);
    EXPECT_FALSE(screen->isImporting());
    EXPECT_EQ(toolbarText(), "2 files imported");
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(USBImportScreenTest, Screenshots) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        const std::string frame = pad() ? "ipad" : "iphone";
        importer = std::make_shared<FileSystemImport>();
        open();
        screen->setImporter(importer);
        shoot("usb-import-waiting-" + frame);
        const std::string photo = makePicture("shot.jpg", 60, 40);
        ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("shot-" + frame + ".jpg")));
        poll();
        waitForPass(1);
        shoot("usb-import-busy-" + frame);
        screen->viewWillDisappear(false);
        clock.advance(FileSystemImport::kSettleInterval);
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !importer->isRunning(); }, 10));
        fnd::RunLoop::main().runPending();
        EXPECT_FALSE(screen->isImporting());
        window->setHidden(true);
        window.reset();
        navigation.reset();
        screen.reset();
        recorder->messages.clear();
    }
}

} // namespace
} // namespace importtest
