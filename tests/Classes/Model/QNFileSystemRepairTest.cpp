// What opening an account repairs after the app was stopped part-way.
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/TemporaryFiles.h"
#include "Classes/Model/Folder.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"

#include "Classes/support/VaultFixture.h"

#include "support/MainLoopWaits.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {

using RepairTest = testsupport::VaultFixture;

TEST_F(RepairTest, OpeningAnAccountRemovesLeftoversAndRepairsItems) {
    library->createSubFolder("Trips");
    auto trips = Folder::folderWithPath("Trips", library, cache);
    const std::string photo = makePicture("p.jpg", 90, 60);
    auto listed = Picture::importFile(photo, false, trips, library, cache, std::string("listed.jpg"), std::nullopt, false);
    ASSERT_TRUE(listed && waitForQueueIdle());
    ASSERT_TRUE(cache->hasFile(*listed->thumbnailFileName()));
    // Killed before its list was written, and before the other's thumbnail job was saved.
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, libraryPath("Trips/bare.jpg")));
    ASSERT_TRUE(cache->deleteFile(*listed->thumbnailFileName()));
    const std::string own = ".unzip-" + std::to_string(::getpid()) + "-1";
    const std::vector<std::string> leftovers = {libraryPath("Trips/.unzip-999999-3"),
                                                libraryPath("Trips/.listed.jpg.plist.tmp-999999-0-00ab12cd"),
                                                cachePath(".x_Thumbnail.jpg.tmp-999998-4-0badf00d"),
                                                libraryPath(".unzip-1-0"),
                                                fnd::Sandbox::applicationLibraryDirectory() + "/..processingQueue.tmp-999997-2-0badf00d"};
    for (const auto& path : leftovers)
        ASSERT_TRUE(fnd::FileManager::writeData(path, fnd::Data(100, 7), false)) << path;
    ASSERT_TRUE(fnd::FileManager::writeData(libraryPath("Trips/" + own), fnd::Data(10, 1), false));

    auto opened = QNFileSystem::create("ACCOUNT1");
    ASSERT_TRUE(opened);
    for (const auto& path : leftovers)
        EXPECT_FALSE(fnd::FileManager::fileExists(path)) << path;
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Trips/" + own))) << "still being written by this process";
    EXPECT_TRUE(library->hasFile("Trips/.bare.jpg.plist")) << "rebuilt from the file";

    ASSERT_TRUE(waitForQueueIdle());
    auto bare = std::make_shared<Picture>("Trips/bare.jpg", library, cache);
    bare->loadMetaData();
    ASSERT_TRUE(bare->thumbnailFileName());
    EXPECT_TRUE(cache->hasFile(*bare->thumbnailFileName()));
    EXPECT_TRUE(cache->hasFile(*listed->thumbnailFileName())) << "its job came back";
}

// A move of "Movies/<name>" to "Trips/<name>" stopped after each of its steps: the next start keeps
// the item where its file is, with its saved list, its images under the names its path gives, and
// nothing left under the other path's names.
TEST_F(RepairTest, OpeningAnAccountFinishesAMoveStoppedPartWay) {
    library->createSubFolder("Movies");
    library->createSubFolder("Trips");
    auto movies = Folder::folderWithPath("Movies", library, cache);
    struct Case {
        std::string name;
        int steps;       // 1 list under the new name, 2 file moved, 3 thumbnail moved, 4 preview moved
        bool hasPreview; // a picture larger than the screen has one
    };
    std::vector<Case> cases;
    for (const bool large : {false, true})
        for (int steps = 1; steps <= 4; ++steps)
            cases.push_back({(large ? "large-" : "small-") + std::to_string(steps) + ".jpg", steps, large});
    std::vector<std::string> oldImages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = Picture::importFile(makePicture(c.name, c.hasPreview ? 2400 : 90, c.hasPreview ? 1800 : 60), false,
                                        movies, library, cache, c.name, std::nullopt, false);
        ASSERT_TRUE(item && waitForQueueIdle());
        item->setCustomSortIndex(7);
        ASSERT_TRUE(item->thumbnailFileName() && item->previewFileName());
        ASSERT_EQ(cache->hasFile(*item->previewFileName()), c.hasPreview);
        const std::string from = "Movies/" + c.name, to = "Trips/" + c.name;
        const std::string base = MediaFile::imageNameBase(std::make_shared<Picture>(to, library, cache)->thumbnailCacheName());
        ASSERT_TRUE(fnd::FileManager::copyItem(libraryPath("Movies/." + c.name + ".plist"),
                                               libraryPath("Trips/." + c.name + ".plist")));
        if (c.steps >= 2) {
            ASSERT_TRUE(library->moveFile(from, to));
            oldImages.push_back(*item->thumbnailFileName());
            oldImages.push_back(*item->previewFileName());
        }
        if (c.steps >= 3) {
            ASSERT_TRUE(cache->moveFile(*item->thumbnailFileName(), base + "_Thumbnail.jpg"));
        }
        if (c.steps >= 4 && c.hasPreview) {
            ASSERT_TRUE(cache->moveFile(*item->previewFileName(), base + "_Preview.jpg"));
        }
    }

    // Lists that belong to no moved item stay: the account's own at the top, a folder's.
    const std::vector<std::string> others = {".account.plist", "Movies/.Gone.plist"};
    for (const auto& path : others)
        ASSERT_TRUE(fnd::FileManager::writeData(libraryPath(path), std::string_view("<plist/>"), false)) << path;

    ASSERT_TRUE(QNFileSystem::create("ACCOUNT1"));
    ASSERT_TRUE(waitForQueueIdle());
    for (const auto& path : others)
        EXPECT_TRUE(library->hasFile(path)) << path;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kept = c.steps >= 2 ? "Trips/" : "Movies/", other = c.steps >= 2 ? "Movies/" : "Trips/";
        EXPECT_TRUE(library->hasFile(kept + c.name));
        EXPECT_FALSE(library->hasFile(other + c.name));
        EXPECT_FALSE(library->hasFile(other + "." + c.name + ".plist")) << "the list of no file goes";
        auto item = std::make_shared<Picture>(kept + c.name, library, cache);
        item->loadMetaData();
        EXPECT_EQ(item->customSortIndex(), 7);
        const std::string base = MediaFile::imageNameBase(item->thumbnailCacheName());
        EXPECT_EQ(item->thumbnailFileName(), base + "_Thumbnail.jpg");
        EXPECT_EQ(item->previewFileName(), base + "_Preview.jpg");
        EXPECT_TRUE(cache->hasFile(base + "_Thumbnail.jpg"));
        EXPECT_EQ(cache->hasFile(base + "_Preview.jpg"), c.hasPreview);
    }
    for (const auto& name : oldImages)
        EXPECT_FALSE(cache->hasFile(name)) << name;
}

// What an unpacking or a write stopped part-way leaves in the iCloud folder, which the user's other
// devices share, and in the sync mirror, which is this device's own: the start removes this
// device's leftovers and those nobody wrote to for a day, and keeps what another device may be
// writing at this moment.
TEST_F(RepairTest, OpeningAnAccountRemovesOnlyItsOwnLeftoversFromSharedFolders) {
    const std::string mine = TemporaryFiles::deviceTag(), pid = std::to_string(::getpid());
    ASSERT_EQ(mine.size(), 8u);
    const std::string cloud =
        fnd::Sandbox::icloudRoot() + "/" + QNFileSystem::kCloudContainerIdentifier + "/Media/ACCOUNT1";
    const std::string sync =
        fnd::Sandbox::applicationLibraryDirectory() + "/" + TBSyncFileStore::kSyncFolder + "/USER1";
    struct Case {
        std::string path;
        bool untouchedForDays;
        bool goes;
    };
    const std::vector<Case> cases = {
        {cloud + "/Trips/.unzip-999999-3-" + mine, false, true}, // this device's, its process gone
        {cloud + "/Trips/.unzip-999999-4-" + mine + ".mp4", false, true},
        {cloud + "/Trips/.unzip-" + pid + "-5-" + mine, false, false}, // this process is writing it
        {cloud + "/Trips/.unzip-999999-6-0badf00d", false, false},     // another device's
        {cloud + "/Trips/.unzip-999999-7-0badf00d", true, true},
        {cloud + "/.unzip-999999-8", false, false}, // no device named
        {cloud + "/.unzip-999999-9", true, true},
        {cloud + "/Trips/.p.jpg.plist.tmp-999999-0-00ab12cd", false, false},
        {cloud + "/Trips/.p.jpg.plist.tmp-999999-1-00ab12cd", true, true},
        {cloud + "/Trips/p.jpg", true, false},
        {sync + "/Shared/.unzip-999999-2-0badf00d", false, true},
        {sync + "/.x.plist.tmp-999999-2-0badf00d", false, true},
        {sync + "/Shared/.unzip-" + pid + "-3-" + mine, false, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fnd::FileManager::createDirectory(std::filesystem::path(c.path).parent_path().string(), true));
        ASSERT_TRUE(fnd::FileManager::writeData(c.path, fnd::Data(100, 7), false)) << c.path;
        if (c.untouchedForDays)
            std::filesystem::last_write_time(c.path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(49));
    }

    auto opened = QNFileSystem::create("ACCOUNT1");
    ASSERT_TRUE(opened);
    testsupport::turnMainLoopUntil(
        [&] { return opened->cloudStatus() == QNFileSystem::CloudStatusConnected; });
    for (const auto& c : cases)
        EXPECT_EQ(fnd::FileManager::fileExists(c.path), !c.goes) << c.path;
    opened->stopListeningForChanges();
}

} // namespace
