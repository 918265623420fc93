#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/FileCoordinator.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquityDaemon.h"

#include "Classes/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace testsupport;
using QNFileSystemTest = FileSystemFixture;
using Recorder = NotificationRecorder;

// --- Creation, default folders and root lists -------------------------------------------------------------

TEST_F(QNFileSystemTest, ANewAccountGetsItsStoresAndTheDefaultFoldersOnce) {
    Recorder recorder;
    fileSystem = connected();
    ASSERT_TRUE(fileSystem);
    auto* library = dynamic_cast<FileStore*>(fileSystem->libraryFileStore().get());
    auto* cache = dynamic_cast<FileStore*>(fileSystem->cacheFileStore().get());
    ASSERT_TRUE(library && cache && fileSystem->syncFileStore() && fileSystem->cloudFileStore());
    const std::string libraryParent =
        fnd::text::stringByDeletingLastPathComponent(ApplicationCategories::libraryDirectory());
    EXPECT_EQ(library->fsPath(), libraryParent + "/Media/" + kAccount);
    EXPECT_TRUE(FileManager::fileExists(library->fsPath()));
    EXPECT_TRUE(fnd::text::hasSuffix(cache->fsPath(), std::string("/Thumbnails/") + kAccount));
    EXPECT_EQ(fileSystem->cloudFileStore()->ubiquityContainerURL()->path(), cloudRoot());
    EXPECT_EQ(fileSystem->syncFileStore()->accountID(), kAccount);
    EXPECT_TRUE(fileSystem->localRootFolders().empty()) << "creation loads the library list, no defaults yet";

    recorder.take();
    fileSystem->reloadRootFolders();
    for (auto* store : {fileSystem->libraryFileStore().get(),
                        static_cast<FileStoreProtocol*>(fileSystem->cloudFileStore().get())}) {
        EXPECT_TRUE(store->isDirectory("Photos") && store->isDirectory("Videos"));
        EXPECT_TRUE(store->hasFile(QNFileSystem::kPhotosFolderMarker) &&
                    store->hasFile(QNFileSystem::kVideosFolderMarker));
    }
    EXPECT_EQ(titles(fileSystem->localRootFolders()), (std::vector<std::string>{"Photos", "Videos"}));
    EXPECT_EQ(titles(fileSystem->cloudRootFolders()), (std::vector<std::string>{"Photos", "Videos"}));
    auto posted = recorder.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, QNFileSystem::kRootFolderReloadedNotification);
    EXPECT_TRUE(posted[0].onMainThread);

    // A deleted default folder stays deleted.
    fileSystem->deleteRootFolder(fileSystem->localRootFolders().front());
    fileSystem->reloadRootFolders();
    EXPECT_EQ(titles(fileSystem->localRootFolders()), std::vector<std::string>{"Videos"});
    EXPECT_FALSE(fileSystem->libraryFileStore()->hasFile("Photos"));
}

TEST_F(QNFileSystemTest, DefaultFoldersRespectWhatIsThereAndTheICloudSetting) {
    QNFileSystem::setSettingsAccessors([] { return false; }, nullptr);
    fileSystem = connected();
    auto library = fileSystem->libraryFileStore();
    library->createSubFolder("Photos");
    write(*library, "Photos/.keep");
    fileSystem->reloadRootFolders();
    EXPECT_EQ(titles(fileSystem->localRootFolders()), (std::vector<std::string>{"Photos", "Videos"}))
        << "no second photos folder";
    EXPECT_TRUE(library->hasFile(QNFileSystem::kPhotosFolderMarker)) << "the marker is still written";
    EXPECT_TRUE(fileSystem->cloudRootFolders().empty()) << "iCloud off: the library only";
    EXPECT_FALSE(fileSystem->cloudFileStore()->hasFile(QNFileSystem::kPhotosFolderMarker));

    // A deleted file system ignores full reloads.
    library->createSubFolder("Later");
    fileSystem->setDeleted(true);
    fileSystem->reloadRootFolders();
    EXPECT_EQ(titles(fileSystem->localRootFolders()), (std::vector<std::string>{"Photos", "Videos"}));
}

TEST_F(QNFileSystemTest, RootListsHoldDirectoriesSortedByName) {
    auto library = FileStore::create("Media/" + std::string(kAccount), FileStore::kLibraryLocation, true);
    auto cache = FileStore::create("Thumbnails/" + std::string(kAccount), FileStore::kCacheLocation, true);
    for (const char* name : {"b", "c10", "A", "c9"})
        library->createSubFolder(name);
    write(*library, "loose.jpg");
    write(*library, QNFileSystem::kPhotosFolderMarker);
    write(*library, QNFileSystem::kVideosFolderMarker);
    fileSystem = std::make_shared<QNFileSystem>(library, cache);

    Recorder recorder;
    // Reading a list never loaded runs the full reload first.
    EXPECT_TRUE(fileSystem->cloudRootFolders().empty());
    EXPECT_EQ(recorder.names(), std::vector<std::string>{QNFileSystem::kRootFolderReloadedNotification});
    EXPECT_EQ(titles(fileSystem->localRootFolders()), (std::vector<std::string>{"A", "b", "c9", "c10"}));

    auto added = Folder::folderWithPath("B2", library, cache);
    fileSystem->addRootFolder(added, true);
    EXPECT_EQ(titles(fileSystem->localRootFolders()),
              (std::vector<std::string>{"A", "b", "B2", "c9", "c10"}));
    EXPECT_FALSE(fileSystem->ignoreNextCloudChange()) << "only a user's new iCloud folder";
    fileSystem->clearRootFolderCaches();
    EXPECT_TRUE(fileSystem->localRootFolders().empty());
    fileSystem->reloadLocalRootFolders();
    EXPECT_EQ(fileSystem->localRootFolders().size(), 5u);
}

TEST_F(QNFileSystemTest, FileTypesFollowTheLowerCasedExtension) {
    const std::pair<const char*, QNFileSystem::FileType> cases[] = {
        {"Holiday", QNFileSystem::FileTypeFolder},
        {"Album/Picture Import 3", QNFileSystem::FileTypePhoto},
        {"notes.txt", QNFileSystem::FileTypeOther},
        {"IMG.JPG", QNFileSystem::FileTypePhoto},
        {"a/clip.MP4", QNFileSystem::FileTypeVideo},
        {"Show.vurl", QNFileSystem::FileTypeVideoLink},
        {".beach.jpg.plist", QNFileSystem::FileTypeOther},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(QNFileSystem::typeOfFile(path), type) << path;
}

TEST_F(QNFileSystemTest, APathTellsItsAccountAndStore) {
    fileSystem = connected();
    const std::string library = fileSystem->libraryFileStore()->unsafeFullPathForFile("Photos/a.jpg");
    const std::string cache = fileSystem->cacheFileStore()->unsafeFullPathForFile("x_Thumbnail.jpg");
    const std::string cloud = cloudRoot() + "/Photos/a.jpg";
    for (const auto& path : {library, cache, cloud})
        EXPECT_EQ(QNFileSystem::accountIDForFilePath(path), kAccount) << path;
    for (const auto& path :
         {ApplicationCategories::libraryDirectory() + "/x", sandbox.dir().file("elsewhere"),
          fnd::text::stringByDeletingLastPathComponent(library.substr(0, library.find(kAccount))) + "/"})
        EXPECT_FALSE(QNFileSystem::accountIDForFilePath(path)) << path;

    EXPECT_EQ(fileSystem->storeHoldingFilePath(library), fileSystem->libraryFileStore());
    EXPECT_EQ(fileSystem->storeHoldingFilePath(cloud), fileSystem->cloudFileStore());
    EXPECT_EQ(fileSystem->storeHoldingFilePath(cache), nullptr);
}

TEST_F(QNFileSystemTest, ListeningConnectsTheSyncStoreAndStoppingDisconnectsIt) {
    fileSystem = connected();
    auto sync = fileSystem->syncFileStore();
    ASSERT_TRUE(sync);
    EXPECT_FALSE(sync->isConnected());
    fileSystem->startListeningForChanges();
    EXPECT_TRUE(sync->isConnected());
    // Not connected to the engine yet: the store still answers as an empty one.
    EXPECT_EQ(sync->allFiles(), std::vector<std::string>{});
    fileSystem->stopListeningForChanges();
    EXPECT_FALSE(sync->isConnected());
}

TEST_F(QNFileSystemTest, DeletingAnAccountsFilesTakesOnlyAValidIdentifier) {
    fileSystem = connected();
    auto other = connected(kOtherAccount);
    write(*fileSystem->libraryFileStore(), "Photos/mine.jpg");
    write(*fileSystem->cacheFileStore(), "m_Thumbnail.jpg");
    write(*fileSystem->cloudFileStore(), "Photos/cloud.jpg");
    write(*other->libraryFileStore(), "Photos/theirs.jpg");
    EXPECT_TRUE(QNFileSystem::actualFilesExistForAccountID(kAccount));
    EXPECT_FALSE(QNFileSystem::actualFilesExistForAccountID("00000000000000000000000000000000"));

    for (const char* bad :
         {"", ".", "..", "../Media", "ORPHANED_ACCOUNT_LOADING", "0123456789ABCDEF0123456789ABCDEF",
          "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef/", "*"}) {
        EXPECT_FALSE(QNFileSystem::deleteFilesForAccountID(bad)) << bad;
        EXPECT_FALSE(QNFileSystem::deleteFilesForAccountID(bad, true)) << bad;
    }
    EXPECT_TRUE(fileSystem->libraryFileStore()->hasFile("Photos/mine.jpg"));
    EXPECT_TRUE(other->libraryFileStore()->hasFile("Photos/theirs.jpg"));
    EXPECT_EQ(QNFileSystem::create(""), nullptr);
    EXPECT_EQ(QNFileSystem::create("../x"), nullptr);

    EXPECT_TRUE(QNFileSystem::deleteFilesForAccountID(kAccount));
    EXPECT_FALSE(
        FileManager::fileExists(fileSystem->libraryFileStore()->unsafeFullPathForFile("Photos/mine.jpg")));
    EXPECT_FALSE(fileSystem->cacheFileStore()->hasFile("m_Thumbnail.jpg"));
    EXPECT_TRUE(fileSystem->cloudFileStore()->hasFile("Photos/cloud.jpg"))
        << "the iCloud copy stays unless asked";
    EXPECT_TRUE(QNFileSystem::actualFilesExistForAccountID(kAccount)) << "through its iCloud folder";
    EXPECT_TRUE(other->libraryFileStore()->hasFile("Photos/theirs.jpg"));
    EXPECT_TRUE(QNFileSystem::deleteFilesForAccountID(kAccount, true));
    EXPECT_FALSE(FileManager::fileExists(cloudRoot()));
    EXPECT_FALSE(QNFileSystem::actualFilesExistForAccountID(kAccount));
    release(other);
}

TEST_F(QNFileSystemTest, AncestorNotificationsNameEveryParentFolder) {
    const std::pair<std::optional<std::string>, std::vector<std::string>> cases[] = {
        {std::string("A/b.jpg"), {"A"}},
        {std::string("b.jpg"), {""}},
        {std::string("A/B/c.jpg"), {"A/B", "A"}},
        {std::nullopt, {}},
    };
    for (const auto& [path, expected] : cases) {
        Recorder recorder;
        QNFileSystem::refreshPathHierarchy(path);
        QNFileSystem::purgePathHierarchy(path);
        std::vector<std::string> refreshed, purged;
        for (const auto& p : recorder.take()) {
            if (p.name == QNFileSystem::kRefreshViewsNotification)
                refreshed.push_back(
                    *p.userInfo.at(QNFileSystem::kRefreshViewsNotificationPathDictKey).string());
            else
                purged.push_back(
                    *p.userInfo.at(QNFileSystem::kPurgeSubItemsNotificationPathDictKey).string());
        }
        EXPECT_EQ(refreshed, expected) << path.value_or("(none)");
        EXPECT_EQ(purged, expected) << path.value_or("(none)");
    }
}

// --- Search and trees -------------------------------------------------------------------------------------

TEST_F(QNFileSystemTest, SearchAcrossStoresFindsItemsByNameAsTheirKind) {
    fileSystem = connected();
    auto library = fileSystem->libraryFileStore();
    auto cloud = std::static_pointer_cast<FileStoreProtocol>(fileSystem->cloudFileStore());
    write(*library, "Trips/Beach.JPG");
    write(*library, "Trips/beach day.mp4");
    write(*library, "Trips/beach notes.txt");
    write(*library, "Trips/.beach.JPG.plist");
    library->createSubFolder("Beach Huts");
    write(*library, "Other/sunset.jpg");
    write(*cloud, "Shared/BEACH.vurl");

    std::vector<std::pair<std::string, std::string>> found;
    QNFileSystem::ItemList all;
    for (const auto& store : {library, cloud}) {
        fileSystem->findFiles("beach", store);
        for (const auto& item : fileSystem->searchResults()) {
            found.emplace_back(item->relativePath(), std::string(item->className()));
            all.push_back(item);
        }
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{{"Beach Huts", "Folder"},
                                                                       {"Shared/BEACH.vurl", "VideoURL"},
                                                                       {"Trips/Beach.JPG", "Picture"},
                                                                       {"Trips/beach day.mp4", "Video"}}));
    EXPECT_EQ(QNFileSystem::filterMediaFileArray(all, cloud.get()).size(), 1u);
    EXPECT_EQ(QNFileSystem::filterMediaFileArray(all, library.get()).size(), 3u);
}

TEST_F(QNFileSystemTest, FolderTreesNeverBringBackADeletedFolder) {
    fileSystem = connected();
    auto library = fileSystem->libraryFileStore();
    for (const char* path : {"A/x/deep", "A/y", "B"})
        library->createSubFolder(path);
    fileSystem->reloadLocalRootFolders();
    ASSERT_EQ(titles(fileSystem->localRootFolders()), (std::vector<std::string>{"A", "B"}));

    // B goes behind the list's back (another thread, another device).
    ASSERT_TRUE(FileManager::removeItem(library->unsafeFullPathForFile("B")));
    fileSystem->loadFullFolderHierarchy();
    auto tree = fileSystem->localFullFolderHierarchy();
    ASSERT_TRUE(tree);
    ASSERT_EQ(titles(*tree), std::vector<std::string>{"A"});
    EXPECT_FALSE(library->hasFile("B"));
    EXPECT_EQ(childPaths(*tree->front()), (std::vector<std::string>{"A/x", "A/y"}));
    auto x = std::dynamic_pointer_cast<Folder>(tree->front()->mediaSubItems().front());
    EXPECT_EQ(childPaths(*x), std::vector<std::string>{"A/x/deep"});
    EXPECT_TRUE(fileSystem->cloudFullFolderHierarchy());

    // Deleting a root folder drops it from its list and its tree.
    fileSystem->deleteRootFolder(fileSystem->localRootFolders().front());
    EXPECT_FALSE(library->hasFile("A"));
    EXPECT_EQ(titles(fileSystem->localRootFolders()), std::vector<std::string>{"B"});
    EXPECT_TRUE(fileSystem->localFullFolderHierarchy()->empty());
}

} // namespace
