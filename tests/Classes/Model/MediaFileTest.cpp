#include "Classes/Model/MediaFile.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Value.h"

#include "Classes/support/VaultFixture.h"

#include "support/MainLoopWaits.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

using fnd::text::Ordering;

class MediaFileTest : public testsupport::VaultFixture {
protected:
    // A plain file in the library store.
    void put(const std::string& relative, const std::string& bytes = "bytes") {
        ASSERT_TRUE(library->storeFile(relative, fnd::Data(bytes.begin(), bytes.end())));
    }
    std::shared_ptr<MediaFile> item(const std::string& relative) {
        return std::make_shared<MediaFile>(relative, library, cache);
    }
    static std::string md5(const std::string& text) { return fnd::md5Hex(text); }
};

TEST_F(MediaFileTest, ImageNamesComeFromTheStoreParentAndName) {
    put("Holiday/beach.jpg");
    auto beach = item("Holiday/beach.jpg");
    const std::string cacheName = library->fsPath() + ".Holiday/.beach.jpg.CACHE";
    EXPECT_EQ(beach->thumbnailCacheName(), cacheName);
    EXPECT_EQ(beach->relativePath(), "Holiday/beach.jpg");
    EXPECT_EQ(beach->plistRelativePath(), "Holiday/.beach.jpg.plist");
    EXPECT_EQ(beach->title(), "beach");
    EXPECT_EQ(beach->formattedParentPath(), "Holiday");

    // An item opened from a bare name has no parent: its paths stay inside the store.
    auto top = item("beach.jpg");
    EXPECT_EQ(top->relativePath(), "beach.jpg");
    EXPECT_EQ(top->plistRelativePath(), ".beach.jpg.plist");
}

TEST_F(MediaFileTest, ImportPicksAFreeNameAndDerivesTheImageNamesFromIt) {
    auto holiday = Folder::folderWithPath("Holiday", library, cache);
    put("Holiday/beach.jpg");
    put("Holiday/notes");
    const std::string source = makeFile("beach.jpg", "new");
    const std::string bare = makeFile("notes", "n");

    auto first = MediaFile::import(source, false, holiday, library, cache, "beach.jpg");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->relativePath(), "Holiday/beach - 1.jpg");
    const std::string m = md5(first->thumbnailCacheName());
    EXPECT_EQ(first->thumbnailFileName(), m + "_Thumbnail.jpg");
    EXPECT_EQ(first->previewFileName(), m + "_Preview.jpg");
    EXPECT_EQ(first->syncStatus(), MediaFile::SyncStatusOnDevice);

    auto second = MediaFile::import(source, true, holiday, library, cache, "beach.jpg");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->relativePath(), "Holiday/beach - 2.jpg");
    EXPECT_FALSE(fnd::FileManager::fileExists(source)) << "moved";

    // A name without extension gets no trailing full stop.
    auto notes = MediaFile::import(bare, false, holiday, library, cache, "notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->relativePath(), "Holiday/notes - 1");

    // A source that is not there: the import reports it.
    EXPECT_FALSE(MediaFile::import(scratch("missing.jpg"), false, holiday, library, cache, "x.jpg"));
}

TEST_F(MediaFileTest, ALongRunOfTakenNamesEndsAtTheFirstFreeNumber) {
    // Past a few taken numbers the folder is read in one listing; the answer stays the first
    // number whose name is free.
    struct Case {
        const char* label;
        int taken;            // "shot.jpg" and "shot - 1.jpg" .. "shot - <taken>.jpg"
        int gap;              // a number left free among them, 0 for none
        const char* folderAt; // a folder standing under a numbered name, or none
        const char* linkAt;   // a link to a file standing under a numbered name, or none
        const char* expected;
    };
    const Case cases[] = {
        {"a few", 3, 0, nullptr, nullptr, "shot - 4.jpg"},
        {"many", 40, 0, nullptr, nullptr, "shot - 41.jpg"},
        {"a gap past the listing", 40, 23, nullptr, nullptr, "shot - 23.jpg"},
        {"a gap before it", 40, 2, nullptr, nullptr, "shot - 2.jpg"},
        {"a folder holds the name", 20, 0, "shot - 21.jpg", nullptr, "shot - 22.jpg"},
        {"a link holds the name", 20, 0, nullptr, "shot - 21.jpg", "shot - 22.jpg"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string dir = "Run " + std::to_string(round++);
        auto folder = Folder::folderWithPath(dir, library, cache);
        put(dir + "/shot.jpg");
        for (int n = 1; n <= c.taken; ++n)
            if (n != c.gap) put(dir + "/shot - " + std::to_string(n) + ".jpg");
        if (c.folderAt) library->createSubFolder(dir + "/" + c.folderAt);
        if (c.linkAt) {
            ASSERT_TRUE(fnd::FileManager::createSymbolicLink(library->fsPath() + "/" + dir + "/" + c.linkAt,
                                                             library->fsPath() + "/" + dir + "/shot.jpg"));
        }
        auto imported = MediaFile::import(makeFile("shot.jpg", "new"), false, folder, library, cache, "shot.jpg");
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->relativePath(), dir + "/" + c.expected);
        EXPECT_EQ(*library->getFile(dir + "/" + c.expected), fnd::Data({'n', 'e', 'w'}));
    }
}

TEST_F(MediaFileTest, ConcurrentImportsOfOneNameGetDistinctNames) {
    auto folder = Folder::folderWithPath("Inbox", library, cache);
    constexpr int kImports = 8;
    std::vector<std::string> sources;
    for (int i = 0; i < kImports; ++i) sources.push_back(makeFile("s" + std::to_string(i), std::to_string(i)));
    std::vector<std::shared_ptr<MediaFile>> items(kImports);
    std::vector<std::thread> threads;
    for (int i = 0; i < kImports; ++i)
        threads.emplace_back([&, i] { items[i] = MediaFile::import(sources[i], true, folder, library, cache, "a.jpg"); });
    for (auto& t : threads) t.join();
    std::vector<std::string> paths;
    for (const auto& i : items) {
        ASSERT_TRUE(i);
        paths.push_back(i->relativePath());
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
    EXPECT_EQ(library->allFilesInSubFolder("Inbox")->size(), std::size_t(kImports));
}

TEST_F(MediaFileTest, MetadataListRoundTripsAndKeepsTheCustomIndexRules) {
    put("a.jpg");
    auto a = item("A/a.jpg");
    library->createSubFolder("A");
    put("A/a.jpg");
    a->setThumbnailFileName("t.jpg");
    a->setPreviewFileName("p.jpg");
    a->setHasCustomThumbnail(true);
    a->setCustomSortIndex(3);
    const std::string xml = plistXML(libraryPath("A/.a.jpg.plist"));
    for (const char* key : {"hasCustomThumbnail", "thumbnailFileName", "previewFileName", "customSortIndex"})
        EXPECT_NE(xml.find(key), std::string::npos) << key << " in\n" << xml;

    auto again = item("A/a.jpg");
    again->loadMetaData();
    EXPECT_EQ(again->thumbnailFileName(), "t.jpg");
    EXPECT_EQ(again->previewFileName(), "p.jpg");
    EXPECT_TRUE(again->hasCustomThumbnail());
    EXPECT_EQ(again->customSortIndex(), 3);

    // -1 writes no key; a stored -2 (or none) reads as -1.
    again->setCustomSortIndex(-1);
    EXPECT_EQ(plistXML(libraryPath("A/.a.jpg.plist")).find("customSortIndex"), std::string::npos);
    fnd::Dictionary stored{{"customSortIndex", fnd::Value(-2)}};
    ASSERT_TRUE(fnd::Value(stored).writePlistFile(libraryPath("A/.a.jpg.plist")));
    EXPECT_EQ(item("A/a.jpg")->customSortIndex(), -1);
    // Without a list the index stays as it was.
    EXPECT_EQ(item("a.jpg")->customSortIndex(), -2);
}

TEST_F(MediaFileTest, AListIsWrittenOnlyWhenTheFileHoldsSomethingElse) {
    // Each write replaces the file (a new inode); an unchanged list leaves it alone, while a list
    // that another item object changed in between is written again.
    library->createSubFolder("A");
    put("A/a.jpg");
    auto a = item("A/a.jpg");
    a->setThumbnailFileName("t.jpg");
    a->saveMetaData();
    const std::string path = libraryPath("A/.a.jpg.plist");
    const auto inode = [&] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    a->saveMetaData();
    EXPECT_EQ(inode(), first) << "the same list again";

    // A second object of the item, its list not loaded, writes one without the thumbnail's name.
    auto other = item("A/a.jpg");
    other->setCustomSortIndex(4);
    ASSERT_EQ(plistXML(path).find("t.jpg"), std::string::npos);
    a->saveMetaData();
    EXPECT_NE(plistXML(path).find("t.jpg"), std::string::npos) << "a's own list is back";
}

TEST_F(MediaFileTest, RenameMovesTheFileListThumbnailAndPreview) {
    library->createSubFolder("Holiday");
    put("Holiday/beach.jpg", "photo");
    auto beach = item("Holiday/beach.jpg");
    beach->setThumbnailFileName(MediaFile::imageNameBase(beach->thumbnailCacheName()) + "_Thumbnail.jpg");
    beach->setPreviewFileName(MediaFile::imageNameBase(beach->thumbnailCacheName()) + "_Preview.jpg");
    cache->storeFile(*beach->thumbnailFileName(), {1});
    cache->storeFile(*beach->previewFileName(), {2});
    beach->saveMetaData();

    ASSERT_TRUE(beach->setRelativePath("Trips/sea.jpg"));
    EXPECT_EQ(beach->relativePath(), "Trips/sea.jpg");
    EXPECT_TRUE(library->hasFile("Trips/sea.jpg"));
    EXPECT_TRUE(library->hasFile("Trips/.sea.jpg.plist"));
    EXPECT_FALSE(library->hasFile("Holiday/.beach.jpg.plist"));
    const std::string m = MediaFile::imageNameBase(beach->thumbnailCacheName());
    EXPECT_EQ(beach->thumbnailFileName(), m + "_Thumbnail.jpg");
    EXPECT_TRUE(cache->hasFile(m + "_Thumbnail.jpg"));
    EXPECT_TRUE(cache->hasFile(m + "_Preview.jpg"));
    EXPECT_NE(plistXML(libraryPath("Trips/.sea.jpg.plist")).find(m + "_Thumbnail.jpg"), std::string::npos);
}

TEST_F(MediaFileTest, ARefusedRenameLeavesBothItemsAndTheirMetadataAlone) {
    put("a.jpg", "A");
    put("b.jpg", "B");
    auto a = item("X/a.jpg");
    library->createSubFolder("X");
    put("X/a.jpg", "A");
    put("X/b.jpg", "B");
    auto b = item("X/b.jpg");
    b->setCustomSortIndex(7);
    const std::string before = plistXML(libraryPath("X/.b.jpg.plist"));

    EXPECT_FALSE(a->setRelativePath("X/b.jpg"));
    EXPECT_EQ(a->relativePath(), "X/a.jpg");
    EXPECT_EQ(plistXML(libraryPath("X/.b.jpg.plist")), before);
    EXPECT_EQ(*library->getFile("X/b.jpg"), fnd::Data({'B'}));
}

TEST_F(MediaFileTest, ComparatorsFollowNamesSizesAndCustomIndices) {
    struct NameCase {
        std::string a, b;
        Ordering expected;
    };
    for (const auto& c : std::vector<NameCase>{{"img2.jpg", "IMG10.jpg", Ordering::Ascending},
                                               {"b.jpg", "A.jpg", Ordering::Descending},
                                               {"same.jpg", "SAME.jpg", Ordering::Same}}) {
        put(c.a);
        put(c.b);
        EXPECT_EQ(item(c.a)->sortByName(*item(c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(item(c.a)->sortByNameReverse(*item(c.b)), Ordering(-int(c.expected)));
    }
    put("S/small", "1");
    put("S/large", "12345");
    EXPECT_EQ(item("S/small")->sortByLength(*item("S/large")), Ordering::Ascending);
    EXPECT_EQ(item("S/large")->sortByLength(*item("S/small")), Ordering::Descending);

    // Indexed items first, in index order; items without an index after them.
    std::vector<std::shared_ptr<MediaFile>> items;
    for (int index : {-1, 3, -1, 0}) {
        auto i = std::make_shared<MediaFile>();
        i->setCustomSortIndex(index);
        items.push_back(i);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& x, const auto& y) { return x->sortByCustomSortIndex(*y) == Ordering::Ascending; });
    std::vector<int> order;
    for (const auto& i : items) order.push_back(i->customSortIndex());
    EXPECT_EQ(order, (std::vector<int>{0, 3, -1, -1}));
}

TEST_F(MediaFileTest, DeletionRemovesEverythingAndIsAnnouncedOnlyWhenDone) {
    put("gone.jpg");
    auto gone = item("X/gone.jpg");
    library->createSubFolder("X");
    put("X/gone.jpg");
    gone->setThumbnailFileName("t.jpg");
    cache->storeFile(*gone->thumbnailFileName(), {1});
    gone->saveMetaData();
    int announced = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDeletedFile, nullptr,
                                                         [&](const fnd::Notification&) { ++announced; });
    EXPECT_TRUE(gone->doDelete());
    EXPECT_FALSE(library->hasFile("X/gone.jpg"));
    EXPECT_FALSE(library->hasFile("X/.gone.jpg.plist"));
    EXPECT_FALSE(cache->hasFile(*gone->thumbnailFileName()));
    EXPECT_EQ(announced, 1);
    // Deleting what is already gone is still done.
    EXPECT_TRUE(gone->doDelete());

    // A deletion on another thread is announced on the main thread, where the lists live.
    put("X/other.jpg");
    auto other = item("X/other.jpg");
    bool onMain = false;
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDeletedFile, other.get(), [&](const fnd::Notification&) {
        onMain = fnd::RunLoop::isMainThread();
    });
    std::thread([&] { EXPECT_TRUE(other->doDelete()); }).join();
    testsupport::turnMainLoopUntil([&] { return onMain; });
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(MediaFileTest, TheSyncStoreAnswersSharingAndStatesAsAnEmptyStore) {
    auto sync = std::make_shared<TBSyncFileStore>("0123456789abcdef0123456789abcdef");
    auto shared = std::make_shared<MediaFile>("Shared/a.jpg", sync, cache);
    EXPECT_TRUE(shared->isShareOwner());
    EXPECT_FALSE(shared->isShared());
    EXPECT_TRUE(shared->canMultiSelect());
    EXPECT_DOUBLE_EQ(shared->downloadProgress(), 0);
    EXPECT_EQ(shared->syncStatus(), MediaFile::SyncStatusRemote);

    put("a.jpg");
    auto local = item("a.jpg");
    EXPECT_TRUE(local->isShareOwner());
    EXPECT_TRUE(local->shares().isNull());
    EXPECT_DOUBLE_EQ(local->downloadProgress(), 1.0);
    EXPECT_EQ(local->syncStatus(), MediaFile::SyncStatusOnDevice);
    EXPECT_TRUE(local->isFullyUploaded());
    EXPECT_FALSE(local->formattedTimeRemaining()) << "no download running";
}

TEST_F(MediaFileTest, AbstractOperationsAreProgrammingErrors) {
    put("a.jpg");
    auto a = item("a.jpg");
    EXPECT_THROW(a->fullLocalPath(), fnd::AssertionFailure);
    EXPECT_THROW(a->getOriginalImage(), fnd::AssertionFailure);
    EXPECT_THROW(a->fullOrigImageFileName(), fnd::AssertionFailure);
    EXPECT_THROW(a->copyToPasteboard(), fnd::AssertionFailure);
}

TEST_F(MediaFileTest, KeyedArchiveKeepsPathsButNotStores) {
    library->createSubFolder("A");
    put("A/a.jpg");
    auto a = item("A/a.jpg");
    a->setPreviewFileName("p.jpg");
    auto data = fnd::Coder::archivedData(std::static_pointer_cast<fnd::Object>(a));
    auto back = fnd::Coder::unarchiveObject<MediaFile>(data, {"MediaFile"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->relativePath(), "A/a.jpg");
    EXPECT_EQ(back->plistRelativePath(), "A/.a.jpg.plist");
    EXPECT_EQ(back->previewFileName(), "p.jpg");
    EXPECT_FALSE(back->fileStore());
    back->setStoresFromFileSystem(*fileSystem);
    EXPECT_EQ(back->fileStore(), fileSystem->libraryFileStore());
}

// Moving an item between accounts or stores reassigns its stores while a background queue may be
// reading them (thumbnails, sizes, paths): a reader gets the old store or the new one, alive.
TEST_F(MediaFileTest, StoresCanBeReassignedWhileAnotherThreadUsesThem) {
    put("a.jpg", "12345");
    auto a = item("a.jpg");
    constexpr int kSwaps = 5000;
    std::atomic<bool> done{false};
    std::thread mover([&] {
        for (int i = 0; i < kSwaps; ++i) {
            // The store given up is released at once, so a reader still holding it would touch
            // freed memory.
            a->setFileStore(std::make_shared<TBSyncFileStore>("id" + std::to_string(i)));
            a->setCacheStore(std::make_shared<TBSyncFileStore>("cache" + std::to_string(i)));
            a->setStoresFromFileSystem(*fileSystem);
        }
        done = true;
    });
    int reads = 0;
    while (!done) {
        if (auto store = a->fileStore()) store->hasFile(a->relativePath());
        if (auto store = a->cacheStore()) store->canAddFiles();
        a->unSafeFullLocalPath();
        a->isDownloadedOnDemand();
        ++reads;
    }
    mover.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(a->fileStore(), fileSystem->libraryFileStore());
    EXPECT_EQ(a->fileSize(), 5u);
}

} // namespace
