// Files opened from other applications, and vault items written back to the camera roll.
#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Browsing/AlbumSender.h"
#include "Classes/Import/URLImportManager.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/HXUI/ActivityMessageProgressBar.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "ImportFixture.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/DocumentInbox.h"
#include "support/GfxFixtures.h"
#include "support/MainLoopWaits.h"

#include <chrono>
#include <thread>

namespace importtest {
namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

class OpenInTest : public ImportTest {
protected:
    OpenInTest() {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        base = std::make_shared<ui::ViewController>();
        window->setRootViewController(base);
        manager = std::make_shared<URLImportManager>();
        manager->setBaseViewController(base);
        destination();
        QNFileSystem::currentAccountFileSystem()->setLocalRootFolders({folder});
        settle();
    }
    // A file of another application, handed over as the platform does.
    std::string handOver(const std::string& source) {
        const std::string inbox = fnd::Sandbox::documentsDirectory() + "/Inbox";
        fnd::FileManager::createDirectory(inbox, true);
        const std::string path = inbox + "/" + ui::DocumentInbox::inboxName(source);
        EXPECT_TRUE(fnd::FileManager::copyItem(source, path));
        manager->setImportURL(fnd::URL::fileURLWithPath(path));
        return path;
    }
    void login() {
        fnd::NotificationCenter::defaultCenter().post(kQNAccountLoginFinishedNotification);
        settle();
    }
    void chooseTheFolder() {
        auto chooser = manager->chooser();
        ASSERT_TRUE(chooser);
        EXPECT_FALSE(chooser->showRootNode());
        EXPECT_EQ(chooser->headerTitle(), std::optional<std::string>("Select Destination Folder"));
        // The folders load on the shared loading queue.
        testsupport::turnMainLoopUntil([&] { return !chooser->listing().files().empty(); });
        chooser->selectedItem(chooser->listing().files().front());
        EXPECT_TRUE(chooser->doneButton()->isEnabled());
        chooser->selectedFolder();
        testsupport::turnMainLoopUntil([&] { return !manager->isImporting(); });
        settle();
    }
    std::string headsUp() const {
        auto label = ActivityMessage::currentMessage()->subMessageLabel();
        return label ? label->text() : std::string();
    }

    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<URLImportManager> manager;
};

TEST_F(OpenInTest, OpenedFilesWaitInTurnForTheirFolder) {
    const std::string photo = makePicture("holiday.jpg", 120, 80);
    const std::string clip = testsupport::makeClip(scratch(""), {.name = "film.mp4"});
    const std::string inboxPhoto = handOver(photo);
    const std::string inboxClip = handOver(clip);
    EXPECT_FALSE(manager->chooser()) << "nothing before the login";
    login();
    chooseTheFolder();
    EXPECT_EQ(importedNames(), std::vector<std::string>{"holiday.jpg"});
    EXPECT_EQ(runCommand("cmp -s " + shellQuote(photo) + " " + shellQuote(libraryPath("Imports/holiday.jpg"))).status, 0);
    EXPECT_FALSE(fnd::FileManager::fileExists(inboxPhoto));
    EXPECT_EQ(headsUp(), "Imported");
    // The second file is offered next, not lost.
    ASSERT_TRUE(manager->chooser());
    chooseTheFolder();
    EXPECT_EQ(importedNames(), (std::vector<std::string>{"film.mp4", "holiday.jpg"}));
    EXPECT_FALSE(fnd::FileManager::fileExists(fnd::Sandbox::documentsDirectory() + "/Inbox")) << "the empty Inbox goes";
    EXPECT_FALSE(manager->importURL());
    EXPECT_TRUE(fnd::FileManager::fileExists(photo)) << "the other application's file stays";
}

TEST_F(OpenInTest, AFileHandedOverWhileTheLastIsStillImportingWaitsItsTurn) {
    const std::string photo = makePicture("holiday.jpg", 120, 80);
    const std::string second = makePicture("harbour.jpg", 64, 48);
    const std::string inboxPhoto = handOver(photo);
    login();
    auto chooser = manager->chooser();
    ASSERT_TRUE(chooser);
    testsupport::turnMainLoopUntil([&] { return !chooser->listing().files().empty(); });
    chooser->selectedItem(chooser->listing().files().front());
    chooser->selectedFolder();
    // The import takes its copy out of the inbox on its own thread; the next file arrives before
    // the main thread hears that it finished.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fnd::FileManager::fileExists(inboxPhoto) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(fnd::FileManager::fileExists(inboxPhoto));
    const std::string inboxSecond = handOver(second);
    testsupport::turnMainLoopUntil([&] { return !manager->isImporting(); });
    settle();
    EXPECT_TRUE(fnd::FileManager::fileExists(inboxSecond))
        << "the inbox is not cleared from under a new file";
    ASSERT_TRUE(manager->chooser()) << "the new file is offered next";
    chooseTheFolder();
    EXPECT_EQ(importedNames(), (std::vector<std::string>{"harbour.jpg", "holiday.jpg"}));
    EXPECT_FALSE(fnd::FileManager::fileExists(fnd::Sandbox::documentsDirectory() + "/Inbox"));
}

TEST_F(OpenInTest, FilesThatAreNotMediaAreRemovedWithAMessageAndCancelKeepsTheFile) {
    const std::string zip = makeFile("album.zip", "PK not really");
    const std::string kept = handOver(makeFile("keep.jpg", "x"));
    login();
    ASSERT_TRUE(manager->chooser());
    manager->chooser()->actionCancel();
    settle();
    EXPECT_FALSE(manager->importURL()) << "nothing waits any more";
    EXPECT_TRUE(fnd::FileManager::fileExists(kept)) << "the file stays in the Inbox";
    login();
    EXPECT_FALSE(manager->chooser()) << "the chooser does not come back";

    const std::string inboxZip = handOver(zip);
    login();
    chooseTheFolder();
    EXPECT_TRUE(importedNames().empty());
    EXPECT_FALSE(fnd::FileManager::fileExists(inboxZip));
    EXPECT_NE(headsUp(), "Imported") << "a file that is not a picture or video is not called imported";
    EXPECT_TRUE(fnd::FileManager::fileExists(fnd::Sandbox::documentsDirectory() + "/Inbox")) << "still holds a file";
}

TEST_F(OpenInTest, AVideoNoPlayerOpensIsRefusedWithItsNameAndWhy) {
    handOver(makeFile("notes.mp4", "a text, not a movie"));
    const std::string clip = testsupport::makeClip(scratch(""), {.name = "film.mov"});
    handOver(clip);
    login();
    chooseTheFolder();
    EXPECT_TRUE(importedNames().empty());
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->message(), "\"notes.mp4\" was not imported: it is not a video that can be played.");
    EXPECT_NE(headsUp(), "Imported");
    alert->dismissWithClickedButtonIndex(0, false);
    settle();

    // A playable one still comes in.
    ASSERT_TRUE(manager->chooser());
    chooseTheFolder();
    EXPECT_EQ(importedNames(), std::vector<std::string>{"film.mov"});
    EXPECT_EQ(headsUp(), "Imported");
}

TEST_F(OpenInTest, InboxNamesNeverLeaveTheFolderNorHide) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/tmp/x/holiday.jpg", "holiday.jpg"}, {"../../etc/passwd.jpg", "passwd.jpg"}, {"..", "Document"},
        {".", "Document"},                     {".hidden.png", "hidden.png"},         {"a/..jpg", "jpg"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(ui::DocumentInbox::inboxName(path), name) << path;
}

struct ExportLog : AlbumSenderDelegate {
    std::vector<std::string> seen;
    int finished = 0;
    void albumSenderExportedMedia(AlbumSender&, const std::shared_ptr<MediaFile>&) override {
        auto label = ActivityMessage::currentMessage()->subMessageLabel();
        seen.push_back(label ? label->text() : "");
    }
    void albumSenderFinishedExport(AlbumSender&) override { ++finished; }
};

class AlbumExportTest : public ImportTest {
protected:
    std::string message() const {
        auto label = ActivityMessage::currentMessage()->subMessageLabel();
        return label ? label->text() : std::string();
    }
    std::vector<std::string> cameraRoll() const {
        auto entries = fnd::FileManager::contentsOfDirectory(fnd::Sandbox::photoLibraryDirectory() + "/Camera Roll");
        std::vector<std::string> names = entries ? *entries : std::vector<std::string>{};
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AlbumExportTest, ThreeItemsShowTheirProgressAndLandInTheCameraRoll) {
    auto target = destination();
    auto first = Picture::importFile(makePicture("a.jpg", 200, 100), false, target, library, cache);
    auto second = Video::importFile(testsupport::makeClip(scratch(""), {.name = "b.mp4"}), false, target, library, cache);
    auto third = Picture::importFile(makePicture("c.png", 90, 60), false, target, library, cache);
    ASSERT_TRUE(first && second && third);
    auto sender = std::make_shared<AlbumSender>();
    auto log = std::make_shared<ExportLog>();
    sender->setDelegate(log);
    sender->sendMediaToAlbum({first, std::make_shared<Folder>(), second, third});
    EXPECT_EQ(sender->totalCount(), 3) << "the folder is left out";
    EXPECT_EQ(message(), "Exporting 1 of 3");
    testsupport::turnMainLoopUntil([&] { return log->finished == 1; });
    EXPECT_EQ(log->seen, (std::vector<std::string>{"Exporting 1 of 3", "Exporting 2 of 3", "Exporting 3 of 3"}));
    EXPECT_EQ(message(), "3 items exported");
    EXPECT_EQ(ActivityMessage::currentMessage()->progressView()->progress(), 1);
    const auto names = cameraRoll();
    ASSERT_EQ(names, (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.mp4", "IMG_0003.jpg"}));
    const std::string roll = fnd::Sandbox::photoLibraryDirectory() + "/Camera Roll/";
    EXPECT_EQ(identify(roll + names[0]), "200x100");
    EXPECT_EQ(identify(roll + names[2]), "90x60");
    EXPECT_TRUE(testsupport::probeDuration(roll + names[1]));
}

TEST_F(AlbumExportTest, PhotosTakenTurnedLandUprightInTheCameraRoll) {
    // A camera stores the pixels as the sensor saw them and names the turn in its EXIF block: the
    // album's copy shows the picture as the vault does, upright.
    struct Case {
        unsigned exif;
        const char* upright;
    } cases[] = {{1, "200x100"}, {3, "200x100"}, {6, "100x200"}, {8, "100x200"}};
    auto target = destination();
    std::vector<std::shared_ptr<MediaFile>> pictures;
    for (const auto& c : cases) {
        const auto stored = makePicture("stored" + std::to_string(c.exif) + ".jpg", 200, 100);
        const auto turned = scratch("turned" + std::to_string(c.exif) + ".jpg");
        auto data = fnd::FileManager::contentsAtPath(stored);
        ASSERT_TRUE(data);
        const auto bytes = gfxtest::withExifOrientation(*data, c.exif);
        ASSERT_TRUE(fnd::FileManager::writeData(turned, std::span<const std::uint8_t>(bytes.data(), bytes.size()), false));
        pictures.push_back(Picture::importFile(turned, false, target, library, cache));
        ASSERT_TRUE(pictures.back());
    }
    auto sender = std::make_shared<AlbumSender>();
    auto log = std::make_shared<ExportLog>();
    sender->setDelegate(log);
    sender->sendMediaToAlbum(pictures);
    testsupport::turnMainLoopUntil([&] { return log->finished == 1; });
    const auto names = cameraRoll();
    ASSERT_EQ(names.size(), std::size(cases));
    const std::string roll = fnd::Sandbox::photoLibraryDirectory() + "/Camera Roll/";
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(identify(roll + names[i]), cases[i].upright) << "EXIF orientation " << cases[i].exif;
}

TEST_F(AlbumExportTest, FailuresAreCountedAndAnEmptyListFinishesAtOnce) {
    auto target = destination();
    auto picture = Picture::importFile(makePicture("a.jpg", 50, 50), false, target, library, cache);
    auto video = Video::importFile(testsupport::makeClip(scratch(""), {.name = "b.mp4"}), false, target, library, cache);
    ASSERT_TRUE(picture && video);
    fnd::FileHandle::setWriteFailureHookForTesting([](const std::string& path, std::uint64_t, std::size_t) {
        return path.ends_with(".mp4") ? ENOSPC : 0;
    });
    auto sender = std::make_shared<AlbumSender>();
    auto log = std::make_shared<ExportLog>();
    sender->setDelegate(log);
    sender->sendMediaToAlbum({picture, video});
    testsupport::turnMainLoopUntil([&] { return log->finished == 1; });
    EXPECT_EQ(log->seen.size(), 2u) << "each item is still reported";
    EXPECT_EQ(sender->failedCount(), 1);
    EXPECT_EQ(message(), "1 item exported, 1 failed");

    auto empty = std::make_shared<AlbumSender>();
    auto emptyLog = std::make_shared<ExportLog>();
    empty->setDelegate(emptyLog);
    empty->sendMediaToAlbum({});
    EXPECT_EQ(emptyLog->finished, 1);
    EXPECT_EQ(message(), "0 items exported");
    EXPECT_EQ(ActivityMessage::currentMessage()->progressView()->progress(), 1);
}

} // namespace
} // namespace importtest
