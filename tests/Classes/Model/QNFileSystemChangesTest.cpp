#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"

#include "Classes/support/FileSystemFixture.h"

#include <thread>

namespace {

using namespace testsupport;
using StorePtr = QNFileSystem::StorePtr;

class QNFileSystemChangesTest : public FileSystemFixture {
protected:
    // Hands the change list over from another thread, as the stores do, and turns the main loop
    // until it has been applied (and what it queued has been delivered).
    void changeFromAnotherThread(const StorePtr& store, std::vector<std::string> paths,
                                 bool allowViewRefresh = true) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            fileSystem->fileStoreWasChanged(store, paths, allowViewRefresh);
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done.load(); }));
        worker.join();
        fnd::RunLoop::main().runPending();
    }
    // The refresh-only flags of the view refreshes, checking each came on the main thread while
    // the change lock was free.
    static std::vector<bool> viewRefreshes(const std::vector<Posted>& posted) {
        std::vector<bool> flags;
        for (const auto& p : posted) {
            if (p.name != QNFileSystem::kRefreshViewsNotification) continue;
            EXPECT_TRUE(p.onMainThread);
            flags.push_back(p.userInfo.at(QNFileSystem::kRefreshViewsNotificationRefreshOnlyKey).boolValue());
        }
        return flags;
    }
    static std::size_t count(const std::vector<Posted>& posted, const std::string& name) {
        return std::count_if(posted.begin(), posted.end(), [&](const Posted& p) { return p.name == name; });
    }
    // Moves the manual clock a second at a time, the main loop turning a while after each step,
    // until the condition holds (however many steps a loaded machine needs).
    bool advanceUntil(const std::function<bool()>& condition) {
        for (;;) {
            clock.advance(1.0);
            if (fnd::RunLoop::main().runUntil(condition, 3)) return true;
        }
    }
};

// --- Change lists ------------------------------------------------------------------------------------------

TEST_F(QNFileSystemChangesTest, AChangeListEditsTheVisibleFolderAndRefreshesOnTheMainThreadWithTheLockFree) {
    fileSystem = connected();
    auto library = fileSystem->libraryFileStore();
    for (const char* path : {"Album/a.jpg", "Album/b.jpg", "Other/x.jpg"})
        write(*library, path);
    fileSystem->reloadLocalRootFolders();
    auto visible = std::make_shared<Folder>("Album", library, fileSystem->cacheFileStore());
    visible->loadAllSubItems();
    fileSystem->setCurrentlyVisibleFolder(visible);

    NotificationRecorder recorder;
    // A screen may take the lock while the refresh is delivered: the worker must not hold it
    // while it waits for the main thread.
    fnd::NotificationCenter::defaultCenter().addObserver(this, QNFileSystem::kRefreshViewsNotification,
                                                         nullptr, [&](const fnd::Notification&) {
                                                             fileSystem->lockChangeProcess();
                                                             fileSystem->unlockChangeProcess();
                                                         });

    struct Case {
        const char* what;
        std::function<void()> before;
        std::vector<std::string> paths;
        bool allowViewRefresh;
        std::vector<std::string> children;
        std::vector<bool> refreshes;
        std::size_t rootReloads;
        std::size_t fileRefreshes;
    };
    const Case cases[] = {
        {"hidden paths only",
         nullptr,
         {".x", "Album/.a.jpg.plist"},
         true,
         {"Album/a.jpg", "Album/b.jpg"},
         {},
         0,
         0},
        {"a new file",
         [&] { write(*library, "Album/c.jpg"); },
         {"Album/c.jpg"},
         true,
         {"Album/a.jpg", "Album/b.jpg", "Album/c.jpg"},
         {false},
         1,
         0},
        {"a file gone",
         [&] { library->deleteFile("Album/a.jpg"); },
         {"Album/a.jpg"},
         true,
         {"Album/b.jpg", "Album/c.jpg"},
         {false},
         1,
         0},
        {"a known file changed", nullptr, {"Album/b.jpg"}, true, {"Album/b.jpg", "Album/c.jpg"}, {}, 0, 1},
        {"another folder's file",
         [&] { write(*library, "Other/y.jpg"); },
         {"Other/y.jpg"},
         true,
         {"Album/b.jpg", "Album/c.jpg"},
         {},
         1,
         0},
        {"no view refresh asked",
         [&] { write(*library, "Album/d.jpg"); },
         {"Album/d.jpg"},
         false,
         {"Album/b.jpg", "Album/c.jpg", "Album/d.jpg"},
         {},
         1,
         0},
    };
    for (const auto& c : cases) {
        if (c.before) c.before();
        recorder.take();
        changeFromAnotherThread(library, c.paths, c.allowViewRefresh);
        auto posted = recorder.take();
        EXPECT_EQ(childPaths(*visible), c.children) << c.what;
        EXPECT_EQ(viewRefreshes(posted), c.refreshes) << c.what;
        EXPECT_EQ(count(posted, QNFileSystem::kLocalRootFolderReloadedNotification), c.rootReloads) << c.what;
        EXPECT_EQ(count(posted, kRefreshFile), c.fileRefreshes) << c.what;
        for (const auto& p : posted)
            EXPECT_TRUE(p.onMainThread) << c.what << " " << p.name;
    }
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(QNFileSystemChangesTest, ASecondWriterInTheICloudContainerReachesTheVisibleFolderAndTheRootList) {
    fileSystem = connected();
    auto cloud = std::static_pointer_cast<FileStoreProtocol>(fileSystem->cloudFileStore());
    write(*cloud, "Shared/a.jpg");
    // Still on its way to this device.
    write(*cloud, "Shared/later.jpg");
    ASSERT_TRUE(fnd::UbiquityDaemon::markNotDownloaded(cloudRoot() + "/Shared/later.jpg"));
    fileSystem->reloadiCloudRootFolders();
    auto visible = std::make_shared<Folder>("Shared", cloud, fileSystem->cacheFileStore());
    visible->loadAllSubItems();
    fileSystem->setCurrentlyVisibleFolder(visible);
    auto sortedChildren = [&] {
        auto paths = childPaths(*visible);
        std::sort(paths.begin(), paths.end());
        return paths;
    };

    NotificationRecorder recorder;
    fileSystem->startListeningForChanges();
    ASSERT_TRUE(waitFor([&] { return recorder.count(QNFileSystem::kQNCloudFileStoreWasChanged) >= 1; }))
        << "the first query results";
    recorder.take();

    writeAsAnotherWriter("Shared/b.jpg");
    writeAsAnotherWriter("Elsewhere/c.jpg");
    ASSERT_TRUE(advanceUntil([&] { return recorder.count(QNFileSystem::kRefreshViewsNotification) >= 1; }));
    // The root list changes first; its notice follows on the main thread.
    ASSERT_TRUE(advanceUntil([&] {
        return titles(fileSystem->cloudRootFolders()).size() == 2 &&
               recorder.count(QNFileSystem::kCloudRootFolderReloadedNotification) >= 1;
    }));
    auto posted = recorder.take();
    EXPECT_EQ(sortedChildren(),
              (std::vector<std::string>{"Shared/a.jpg", "Shared/b.jpg", "Shared/later.jpg"}));
    EXPECT_EQ(viewRefreshes(posted), std::vector<bool>{false});
    EXPECT_GE(count(posted, QNFileSystem::kCloudRootFolderReloadedNotification), 1u);
    EXPECT_EQ(titles(fileSystem->cloudRootFolders()), (std::vector<std::string>{"Elsewhere", "Shared"}));
    for (const auto& p : posted)
        EXPECT_TRUE(p.onMainThread) << p.name;

    // The change lists asked for the waiting file; once it is down, the shown items refresh only.
    ASSERT_TRUE(advanceUntil([&] { return fnd::UbiquityDaemon::advanceDownloads(100) >= 1; }));
    recorder.take();
    ASSERT_TRUE(advanceUntil([&] { return recorder.count(QNFileSystem::kRefreshViewsNotification) >= 1; }));
    posted = recorder.take();
    EXPECT_EQ(viewRefreshes(posted), std::vector<bool>{true});
    EXPECT_EQ(sortedChildren().size(), 3u);
}

TEST_F(QNFileSystemChangesTest, TheChangeAfterTheUsersNewICloudFolderIsSkippedOnce) {
    fileSystem = connected();
    auto cloud = std::static_pointer_cast<FileStoreProtocol>(fileSystem->cloudFileStore());
    write(*cloud, "Shared/a.jpg");
    auto visible = std::make_shared<Folder>("Shared", cloud, fileSystem->cacheFileStore());
    visible->loadAllSubItems();
    fileSystem->setCurrentlyVisibleFolder(visible);
    NotificationRecorder recorder;
    fileSystem->startListeningForChanges();
    ASSERT_TRUE(waitFor([&] { return recorder.count(QNFileSystem::kQNCloudFileStoreWasChanged) >= 1; }));
    recorder.take();

    fileSystem->addRootFolder(Folder::folderWithPath("New", cloud, fileSystem->cacheFileStore()), true);
    EXPECT_TRUE(fileSystem->ignoreNextCloudChange());
    EXPECT_EQ(titles(fileSystem->cloudRootFolders()), (std::vector<std::string>{"New", "Shared"}));
    writeAsAnotherWriter("Shared/skipped.jpg");
    ASSERT_TRUE(advanceUntil([&] { return !fileSystem->ignoreNextCloudChange(); }));
    EXPECT_EQ(recorder.count(QNFileSystem::kQNCloudFileStoreWasChanged), 0u);
    EXPECT_EQ(childPaths(*visible), std::vector<std::string>{"Shared/a.jpg"});

    writeAsAnotherWriter("Shared/seen.jpg");
    ASSERT_TRUE(advanceUntil([&] { return recorder.count(QNFileSystem::kQNCloudFileStoreWasChanged) >= 1; }));
    EXPECT_EQ(childPaths(*visible), (std::vector<std::string>{"Shared/a.jpg", "Shared/seen.jpg"}));
}

TEST_F(QNFileSystemChangesTest, TheContainerGoingAndComingBackBetweenLogins) {
    fileSystem = connected();
    write(*fileSystem->cloudFileStore(), "Shared/a.jpg");
    fileSystem->reloadiCloudRootFolders();
    ASSERT_EQ(fileSystem->cloudRootFolders().size(), 1u);
    NotificationRecorder recorder;

    fnd::UbiquityDaemon::setAvailable(false);
    fnd::NotificationCenter::defaultCenter().post(kQNAccountLoginFinishedNotification);
    ASSERT_TRUE(waitFor([&] { return fileSystem->cloudStatus() == QNFileSystem::CloudStatusNoContainer; }));
    ASSERT_TRUE(
        waitFor([&] { return recorder.count(QNFileSystem::kCloudRootFolderReloadedNotification) >= 1; }));
    EXPECT_EQ(fileSystem->cloudFileStore(), nullptr);
    EXPECT_TRUE(fileSystem->cloudRootFolders().empty());

    fnd::UbiquityDaemon::setAvailable(true);
    fnd::NotificationCenter::defaultCenter().post(kQNAccountLoginFinishedNotification);
    ASSERT_TRUE(waitFor([&] { return fileSystem->cloudStatus() == QNFileSystem::CloudStatusConnected; }));
    ASSERT_TRUE(waitFor([&] { return fileSystem->cloudRootFolders().size() == 1; }));
    EXPECT_TRUE(fileSystem->cloudFileStore());

    // The migration marker is consumed once, with a full reload.
    write(*fileSystem->libraryFileStore(), QNFileSystem::kMigrationMarker);
    recorder.take();
    fnd::NotificationCenter::defaultCenter().post(kQNAccountLoginFinishedNotification);
    EXPECT_FALSE(fileSystem->libraryFileStore()->hasFile(QNFileSystem::kMigrationMarker));
    EXPECT_EQ(recorder.count(QNFileSystem::kMigrationCompleted), 1u);
    EXPECT_EQ(recorder.count(QNFileSystem::kRootFolderReloadedNotification), 1u);
    settle(*fileSystem);
}

// --- Moves
// ----------------------------------------------------------------------------------------------------

TEST_F(QNFileSystemChangesTest, MovedNamesAreFreeInTheDestination) {
    auto library = FileStore::create("Media/" + std::string(kAccount), FileStore::kLibraryLocation, true);
    for (const char* path :
         {"Dest/IMG.jpg", "Dest/IMG - Moved 1.jpg", "Dest/Picture Import 8.jpg", "Top.jpg"})
        write(*library, path);
    library->createSubFolder("Dest/Notes");
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"IMG.jpg", "Dest", "Dest/IMG - Moved 2.jpg"},
        {"Notes", "Dest", "Dest/Notes - Moved 1"},
        {"Picture Import 7", "Dest", "Dest/Picture Import 7.jpg"},
        {"Picture Import 8", "Dest", "Dest/Picture Import 8 - Moved 1.jpg"},
        {"fresh.mp4", "Dest", "Dest/fresh.mp4"},
        {"Top.jpg", "", "Top - Moved 1.jpg"},
    };
    for (const auto& [name, folder, expected] : cases)
        EXPECT_EQ(QNFileSystem::freeMoveTarget(name, folder, *library), expected) << name;
}

TEST_F(QNFileSystemChangesTest, MovingInsideAStoreRenamesTheItemAndItsListsFollow) {
    fileSystem = connected();
    auto library = fileSystem->libraryFileStore();
    auto cache = fileSystem->cacheFileStore();
    for (const char* path : {"Album/IMG.jpg", "Dest/IMG.jpg", "Dest/IMG - Moved 1.jpg"})
        write(*library, path);
    auto source = std::make_shared<Folder>("Album", library, cache);
    auto destination = std::make_shared<Folder>("Dest", library, cache);
    source->loadAllSubItems();
    destination->loadAllSubItems();
    auto item = source->mediaSubItems().front();
    item->setCustomSortIndex(4);

    ASSERT_TRUE(fileSystem->moveFile(item, source, destination));
    EXPECT_EQ(item->relativePath(), "Dest/IMG - Moved 2.jpg");
    EXPECT_TRUE(library->hasFile("Dest/IMG - Moved 2.jpg"));
    EXPECT_TRUE(library->hasFile("Dest/.IMG - Moved 2.jpg.plist"));
    EXPECT_FALSE(library->hasFile("Album/.IMG.jpg.plist"));
    EXPECT_TRUE(source->mediaSubItems().empty());
    EXPECT_EQ(destination->mediaSubItems().back(), item);

    // A folder cannot go into itself: refused, nothing changes.
    library->createSubFolder("Top/Inner");
    auto top = std::make_shared<Folder>("Top", library, cache);
    auto inner = std::make_shared<Folder>("Top/Inner", library, cache);
    EXPECT_FALSE(fileSystem->moveFile(top, nullptr, inner));
    EXPECT_EQ(top->relativePath(), "Top");
    EXPECT_TRUE(library->isDirectory("Top/Inner"));
}

TEST_F(QNFileSystemChangesTest, MovingBetweenTheLibraryAndICloudCarriesTheMetadata) {
    fileSystem = connected();
    auto library = fileSystem->libraryFileStore();
    auto cache = fileSystem->cacheFileStore();
    auto cloud = std::static_pointer_cast<FileStoreProtocol>(fileSystem->cloudFileStore());
    write(*library, "Local/pic.jpg", "picture");
    library->setExtendedAttribute("Local/pic.jpg", fnd::Value(std::string("kept")), "note");
    auto local = std::make_shared<Folder>("Local", library, cache);
    local->loadAllSubItems();
    auto item = std::dynamic_pointer_cast<Picture>(local->mediaSubItems().front());
    ASSERT_TRUE(item);
    // A custom thumbnail (beside the item) and a made preview (in the cache).
    const std::string oldBase = MediaFile::imageNameBase(item->thumbnailCacheName());
    write(*library, oldBase + "_Thumbnail.jpg", "custom");
    write(*cache, oldBase + "_Preview.jpg", "preview");
    item->setHasCustomThumbnail(true);
    item->setThumbnailFileName(oldBase + "_Thumbnail.jpg");
    item->setPreviewFileName(oldBase + "_Preview.jpg");
    item->setCustomSortIndex(3);

    auto remote = Folder::folderWithPath("Remote", cloud, cache);
    ASSERT_TRUE(fileSystem->moveFile(item, local, remote));
    EXPECT_TRUE(cloud->hasFile("Remote/pic.jpg"));
    EXPECT_TRUE(cloud->hasFile("Remote/.pic.jpg.plist"));
    EXPECT_FALSE(library->hasFile("Local/pic.jpg"));
    EXPECT_FALSE(library->hasFile("Local/.pic.jpg.plist")) << "no orphaned list";
    EXPECT_EQ(cloud->getExtendedAttribute("Remote/pic.jpg", "note"), fnd::Value(std::string("kept")));

    auto moved = std::make_shared<Picture>("Remote/pic.jpg", cloud, cache);
    moved->loadMetaData();
    const std::string base = MediaFile::imageNameBase(moved->thumbnailCacheName());
    EXPECT_EQ(moved->customSortIndex(), 3);
    EXPECT_TRUE(moved->hasCustomThumbnail());
    EXPECT_EQ(moved->thumbnailFileName(), base + "_Thumbnail.jpg");
    EXPECT_TRUE(cloud->hasFile(base + "_Thumbnail.jpg"));
    EXPECT_FALSE(library->hasFile(oldBase + "_Thumbnail.jpg"));
    EXPECT_EQ(moved->previewFileName(), base + "_Preview.jpg");
    EXPECT_TRUE(cache->hasFile(base + "_Preview.jpg"));
    EXPECT_FALSE(cache->hasFile(oldBase + "_Preview.jpg"));
    EXPECT_EQ(titles(fileSystem->cloudRootFolders()),
              (std::vector<std::string>{"Photos", "Remote", "Videos"}))
        << "reloaded, with the default folders";

    // Back to a library folder that has the name meanwhile.
    write(*library, "Local/pic.jpg", "newer");
    ASSERT_TRUE(fileSystem->moveFile(moved, remote, local));
    EXPECT_TRUE(library->hasFile("Local/pic - Moved 1.jpg"));
    EXPECT_TRUE(library->hasFile("Local/.pic - Moved 1.jpg.plist"));
    EXPECT_FALSE(cloud->hasFile("Remote/.pic.jpg.plist"));

    // A whole root folder goes to iCloud with the lists inside it.
    write(*library, "Trip/a.jpg");
    auto trip = std::make_shared<Picture>("Trip/a.jpg", library, cache);
    trip->setCustomSortIndex(1);
    ASSERT_TRUE(fileSystem->moveLocalPath("Trip", "Trip"));
    EXPECT_TRUE(cloud->hasFile("Trip/a.jpg") && cloud->hasFile("Trip/.a.jpg.plist"));
    EXPECT_FALSE(library->hasFile("Trip"));
    EXPECT_FALSE(fileSystem->moveLocalPath("Missing", "Missing"));
    EXPECT_FALSE(
        fileSystem->moveFile(moved, local, std::make_shared<Folder>("", fileSystem->syncFileStore(), cache)))
        << "the sync store's mirror is not a move target";
}

} // namespace
