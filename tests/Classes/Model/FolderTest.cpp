#include "Classes/Model/Folder.h"

#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNRootFolder.h"
#include "Classes/Model/SearchResultsFolder.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"

#include "Classes/support/VaultFixture.h"
#include "support/Command.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <unistd.h>

namespace {

using fnd::text::Ordering;

class FolderTest : public testsupport::VaultFixture {
protected:
    void put(const std::string& relative, const std::string& bytes = "x") {
        ASSERT_TRUE(library->storeFile(relative, fnd::Data(bytes.begin(), bytes.end())));
    }
    std::shared_ptr<Folder> folder(const std::string& path) {
        return std::make_shared<Folder>(path, library, cache);
    }
    static std::vector<std::string> names(const Folder& f) {
        std::vector<std::string> list;
        for (const auto& child : f.mediaSubItems()) list.push_back(child->filename().value_or("?"));
        return list;
    }
};

TEST_F(FolderTest, LoadingMakesOneItemOfTheRightKindPerVaultEntry) {
    for (const char* name : {"a.jpg", "b.PNG", "c.mp4", "d.mkv", "e.vurl", "Picture Import 3", "notes.txt",
                             ".a.jpg.plist", "README"})
        put(std::string("Trips/") + name);
    library->createSubFolder("Trips/Rome");
    auto trips = folder("Trips");
    EXPECT_TRUE(trips->needsLoad());
    EXPECT_EQ(trips->count(), 0);
    trips->loadAllSubItems();
    EXPECT_FALSE(trips->needsLoad());

    struct Expected {
        const char* name;
        const std::type_info& kind;
    };
    const std::vector<Expected> expected = {{"a.jpg", typeid(Picture)},        {"b.PNG", typeid(Picture)},
                                            {"c.mp4", typeid(Video)},          {"d.mkv", typeid(Video)},
                                            {"e.vurl", typeid(VideoURL)},      {"Picture Import 3", typeid(Picture)},
                                            {"Rome", typeid(Folder)}};
    auto children = trips->mediaSubItems();
    ASSERT_EQ(children.size(), expected.size()) << ::testing::PrintToString(names(*trips));
    for (const auto& e : expected) {
        auto it = std::find_if(children.begin(), children.end(),
                               [&](const auto& c) { return c->filename() == std::string(e.name); });
        ASSERT_NE(it, children.end()) << e.name;
        EXPECT_EQ(typeid(**it), e.kind) << e.name;
        EXPECT_EQ((*it)->relativePath(), std::string("Trips/") + e.name);
    }
    // The count is of every visible entry, vault item or not.
    EXPECT_EQ(folder("Trips")->subItemCount(), 9);
    EXPECT_TRUE(trips->findFilename("Trips/e.vurl"));
    EXPECT_FALSE(trips->findFilename("Trips/notes.txt"));
}

TEST_F(FolderTest, ACountCheckedAgainstALimitListsOnlyAsFarAsItNeeds) {
    // Three visible entries (a photo, a text file and a folder) and a hidden list.
    for (const char* name : {"a.jpg", "notes.txt", ".a.jpg.plist"})
        put(std::string("Three/") + name);
    library->createSubFolder("Three/Sub");
    struct Case {
        std::int32_t limit;
        bool exceeds;
        bool counted; // the listing reached the end and the count is kept
    };
    for (const Case& c : std::vector<Case>{{-1, true, false}, {0, true, false}, {2, true, false}, {3, false, true},
                                           {50, false, true}}) {
        SCOPED_TRACE(c.limit);
        auto three = folder("Three");
        EXPECT_EQ(three->subItemCountExceeds(c.limit), c.exceeds);
        put("Three/later.jpg");
        EXPECT_EQ(three->subItemCount(), c.counted ? 3 : 4);
        EXPECT_EQ(three->subItemCountExceeds(c.limit), (c.counted ? 3 : 4) > c.limit) << "the kept count answers";
        ASSERT_TRUE(library->deleteFile("Three/later.jpg"));
    }
    // A loaded folder answers from its list; a folder without a directory holds nothing.
    auto loaded = folder("Three");
    loaded->loadAllSubItems();
    EXPECT_EQ(loaded->subItemCount(), 2);
    EXPECT_TRUE(loaded->subItemCountExceeds(1));
    EXPECT_FALSE(loaded->subItemCountExceeds(2));
    EXPECT_FALSE(folder("Missing")->subItemCountExceeds(0));
}

TEST_F(FolderTest, AListingThatStoppedEarlyAnswersSmallerLimitsWithoutAnother) {
    const std::vector<std::string> names{"Four/a.jpg", "Four/b.jpg", "Four/c.jpg", "Four/d.jpg"};
    const auto fill = [&] {
        for (const auto& name : names)
            put(name);
    };
    const auto empty = [&] {
        for (const auto& name : names)
            ASSERT_TRUE(library->deleteFile(name));
    };
    fill();
    auto four = folder("Four");
    EXPECT_TRUE(four->subItemCountExceeds(1)); // stopped at the second entry
    empty();
    // Answered from the two found, though the directory is empty now.
    for (std::int32_t limit : {-1, 0, 1})
        EXPECT_TRUE(four->subItemCountExceeds(limit)) << limit;
    // A higher limit lists again and keeps the whole count.
    EXPECT_FALSE(four->subItemCountExceeds(2));
    EXPECT_FALSE(four->subItemCountExceeds(0));
    // Forgetting the folder's information forgets what a stopped listing found too.
    fill();
    four->purgeFolderInfo();
    EXPECT_TRUE(four->subItemCountExceeds(1));
    empty();
    four->purgeFolderInfo();
    EXPECT_FALSE(four->subItemCountExceeds(0));
}

TEST_F(FolderTest, TheFirstFileSkipsEmptyFoldersAndStopsAtOneWithAnything) {
    library->createSubFolder("A/empty");
    put("A/photo.jpg");
    auto a = folder("A");
    a->loadFirstMediaSubItems();
    ASSERT_TRUE(a->firstFile());
    EXPECT_EQ(a->firstFile()->filename(), "photo.jpg");
    EXPECT_EQ(a->count(), 0) << "the list itself is not loaded";

    // A sub-folder with anything in it is taken, media or not; its folder then shows no thumbnail.
    put("B/docs/readme.txt");
    auto b = folder("B");
    b->loadFirstMediaSubItems();
    ASSERT_TRUE(b->firstFile());
    EXPECT_TRUE(b->firstFile()->isDirectory());
    EXPECT_FALSE(b->getThumbnailImage());
}

TEST_F(FolderTest, AFoldersThumbnailIsItsFirstPhotos) {
    auto a = Folder::folderWithPath("A", library, cache);
    auto photo = Picture::importFile(makePicture("p.png", 80, 60), false, a, library, cache, "p.png");
    ASSERT_TRUE(photo && waitForQueueIdle());
    auto fresh = folder("A");
    auto thumbnail = fresh->getThumbnailImage();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixelHeight(), 150);
    EXPECT_EQ(fresh->thumbStatus(), File::ThumbStatusInMemory);
    EXPECT_TRUE(fresh->thumbnailIsCached());
}

TEST_F(FolderTest, AddingByNameFindsCreatesOrInserts) {
    put("F/a.jpg");
    auto f = folder("F");
    f->loadAllSubItems();
    auto existing = f->mediaSubItems().front();
    EXPECT_EQ(f->addFilename("F/a.jpg"), existing) << "a loaded folder answers its child";
    EXPECT_EQ(f->count(), 1);

    put("F/b.jpg");
    library->createSubFolder("F/Sub");
    f->addFilename("F/b.jpg", true);
    f->addFilename("F/Sub", true);
    EXPECT_EQ(names(*f), (std::vector<std::string>{"b.jpg", "a.jpg", "Sub"})) << "photos first, folders last";
    EXPECT_FALSE(f->addFilename("F/notes.txt"));

    auto pending = folder("F");
    pending->addFilename("F/a.jpg");
    pending->addFilename("F/a.jpg");
    EXPECT_EQ(pending->count(), 2) << "a folder still to load does not search";
}

TEST_F(FolderTest, PathsOfTopLevelAndNestedFolders) {
    library->createSubFolder("Trips/Rome");
    auto trips = folder("Trips");
    auto rome = folder("Trips/Rome");
    EXPECT_EQ(trips->relativePath(), "Trips");
    EXPECT_TRUE(trips->isRootFolder());
    EXPECT_EQ(rome->relativePath(), "Trips/Rome");
    EXPECT_FALSE(rome->isRootFolder());
    EXPECT_EQ(rome->absolutePath(), libraryPath("Trips/Rome"));
    EXPECT_EQ(rome->title(), "Rome");
    EXPECT_EQ(rome->name(), "Rome");
}

TEST_F(FolderTest, ItemsAtTheTopOfAStoreHaveNoLeadingSlash) {
    put("top.jpg");
    library->createSubFolder("Trips");
    auto top = folder("");
    top->loadAllSubItems();
    std::vector<std::string> paths;
    for (const auto& child : top->mediaSubItems()) {
        paths.push_back(child->relativePath());
        EXPECT_TRUE(library->hasFile(child->relativePath())) << child->relativePath();
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"Trips", "top.jpg"}));
    EXPECT_EQ(std::make_shared<Picture>("top.jpg", library, cache)->relativePath(), "top.jpg");
}

TEST_F(FolderTest, ListedItemsAreTheItemsTheirPathsMake) {
    // A listing makes its items from the folder's path and each name; an item made from the
    // joined path is the reference, at the top of the store, one level and two levels down.
    const std::vector<std::string> names = {"a.jpg", "two.dots.PNG", "Picture Import 3", "c.mp4", "e.vurl"};
    for (const std::string parent : {"", "Trips", "Trips/Rome"}) {
        for (const auto& name : names)
            put(parent.empty() ? name : parent + "/" + name);
        auto listed = folder(parent);
        listed->loadAllSubItems();
        std::size_t compared = 0;
        for (const auto& item : listed->mediaSubItems()) {
            if (item->isDirectory()) continue;
            const auto path = parent.empty() ? *item->filename() : parent + "/" + *item->filename();
            std::shared_ptr<MediaFile> made;
            switch (QNFileSystem::typeOfFile(path)) {
            case QNFileSystem::FileTypePhoto:
                made = std::make_shared<Picture>(path, library, cache);
                break;
            case QNFileSystem::FileTypeVideo:
                made = std::make_shared<Video>(path, library, cache);
                break;
            case QNFileSystem::FileTypeVideoLink:
                made = std::make_shared<VideoURL>(path, library, cache);
                break;
            default:
                FAIL() << path << " listed";
            }
            EXPECT_EQ(typeid(*item), typeid(*made)) << path;
            EXPECT_EQ(item->relativePath(), path);
            EXPECT_EQ(item->parentRelativePath(), made->parentRelativePath()) << path;
            EXPECT_EQ(item->name(), made->name()) << path;
            EXPECT_EQ(item->filename(), made->filename()) << path;
            EXPECT_EQ(item->plistRelativePath(), made->plistRelativePath()) << path;
            EXPECT_EQ(item->thumbnailCacheName(), made->thumbnailCacheName()) << path;
            EXPECT_EQ(item->absolutePath(), made->absolutePath()) << path;
            ++compared;
        }
        EXPECT_EQ(compared, names.size()) << "in '" << parent << "'";
    }
}

TEST_F(FolderTest, RenamingMovesTheDirectoryAndCarriesTheLoadedTree) {
    put("Trips/Rome/a.jpg");
    put("Trips/b.jpg");
    put("Other/x.jpg");
    auto trips = folder("Trips");
    trips->loadAllSubItems();
    auto rome = std::dynamic_pointer_cast<Folder>(trips->findFilename("Trips/Rome"));
    ASSERT_TRUE(rome);
    rome->loadAllSubItems();
    ASSERT_TRUE(trips->setRelativePath("Journeys"));
    EXPECT_TRUE(library->isDirectory("Journeys/Rome"));
    EXPECT_FALSE(library->hasFile("Trips"));
    EXPECT_TRUE(trips->findFilename("Journeys/b.jpg"));
    auto a = trips->findFilename("Journeys/Rome/a.jpg");
    ASSERT_TRUE(a) << "descendants follow";
    EXPECT_EQ(a->fileSize(), 1u) << "and reach their file at the new place";

    // Onto an existing folder, or into itself: refused, nothing changes.
    EXPECT_FALSE(trips->setRelativePath("Other"));
    EXPECT_FALSE(trips->setRelativePath("Journeys/Rome/Inner"));
    EXPECT_EQ(trips->relativePath(), "Journeys");
    EXPECT_TRUE(library->hasFile("Other/x.jpg"));
}

TEST_F(FolderTest, LinksLoadAsWhatTheyPointToAndWholeListsSortAsTheComparisonDoes) {
    for (const char* name : {"IMG_10.jpg", "img_9.JPG", "Photo 2.png", "photo 02.png", "clip 1.mp4"})
        put(std::string("Mixed/") + name);
    library->createSubFolder("Mixed/Album 3");
    library->createSubFolder("Elsewhere");
    const std::string root = library->fsPath();
    ASSERT_EQ(::symlink((root + "/Elsewhere").c_str(), (root + "/Mixed/album 20").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/Mixed/IMG_10.jpg").c_str(), (root + "/Mixed/link.jpg").c_str()), 0);
    auto mixed = folder("Mixed");
    mixed->loadAllSubItems();
    auto items = mixed->mediaSubItems();
    ASSERT_EQ(items.size(), 8u) << ::testing::PrintToString(names(*mixed));
    for (const auto& item : items)
        EXPECT_EQ(item->isDirectory(), item->filename()->substr(1, 4) == "lbum") << *item->filename();

    for (const bool reverse : {false, true}) {
        auto expected = items;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return (reverse ? a->sortByNameReverse(*b) : a->sortByName(*b)) == Ordering::Ascending;
        });
        auto sorted = items;
        MediaFile::sortItemsByName(sorted, reverse);
        EXPECT_EQ(sorted, expected) << (reverse ? "reverse" : "forward");
    }
}

TEST_F(FolderTest, LinksLeadingOutOfTheAccountsFolderAreNeitherListedNorOpenedNorFollowed) {
    // Another account's folder beside this one, and links into it planted by another program.
    const std::string root = library->fsPath();
    const std::string other = root + "/../ACCOUNT2";
    ASSERT_TRUE(fnd::FileManager::createDirectory(other + "/Album", true));
    const std::string secret = other + "/Album/secret.jpg";
    ASSERT_TRUE(fnd::FileManager::copyItem(makePicture("secret.jpg", 40, 30), secret));
    library->createSubFolder("Trips/Sub");
    ASSERT_TRUE(fnd::FileManager::copyItem(makePicture("own.jpg", 40, 30), libraryPath("Trips/own.jpg")));
    library->createSubFolder("Only");
    const auto plant = [&](const std::string& target, const std::string& relative) {
        ASSERT_EQ(::symlink(target.c_str(), libraryPath(relative).c_str()), 0) << relative;
    };
    plant(secret, "Trips/stolen.jpg");
    plant(other + "/Album", "Trips/Their album");
    plant(other + "/Album", "Their root");
    plant(other + "/gone.jpg", "Trips/nowhere.jpg");
    plant(secret, "Only/stolen.jpg");
    plant(root + "/Trips/own.jpg", "Trips/mine.jpg"); // inside the account's folder: kept

    auto trips = folder("Trips");
    trips->loadAllSubItems();
    auto listed = names(*trips);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Sub", "mine.jpg", "own.jpg"}));
    auto subFolders = folder("Trips");
    subFolders->loadSubFolders();
    EXPECT_EQ(names(*subFolders), std::vector<std::string>{"Sub"});
    auto only = folder("Only");
    only->loadFirstMediaSubItems();
    EXPECT_FALSE(only->firstFile()) << "the folder's picture is not another account's";
    fileSystem->setLocalRootFolders({});
    fileSystem->parseRootFoldersForStore(library);
    for (const auto& rootFolder : fileSystem->localRootFolders())
        EXPECT_NE(rootFolder->relativePath(), "Their root");
    EXPECT_TRUE(fileSystem->findFiles("stolen", library, nullptr).empty());
    EXPECT_TRUE(fileSystem->findFiles("Their", library, nullptr).empty());

    // Items made for those paths anyway (listed before the link was planted) open nothing.
    auto stolen = std::make_shared<Picture>("Trips/stolen.jpg", library, cache);
    EXPECT_EQ(stolen->absolutePath(), "");
    EXPECT_FALSE(stolen->fullOrigImageFileName());
    EXPECT_FALSE(stolen->getOriginalImage());
    EXPECT_EQ(stolen->getImageSize().width, 0);
    EXPECT_EQ(stolen->unSafeFullLocalPath(), "");
    auto theirs = folder("Trips/Their album");
    theirs->loadAllSubItems();
    EXPECT_TRUE(names(*theirs).empty());
    auto mine = std::make_shared<Picture>("Trips/mine.jpg", library, cache);
    EXPECT_TRUE(mine->getOriginalImage()) << "a link inside the account's folder opens";

    // Moving and deleting act on the links, never on what they lead to.
    ASSERT_TRUE(stolen->setRelativePath("Trips/Sub/stolen.jpg"));
    EXPECT_TRUE(std::filesystem::is_symlink(libraryPath("Trips/Sub/stolen.jpg")));
    EXPECT_TRUE(theirs->doDelete());
    EXPECT_TRUE(folder("Their root")->doDelete());
    EXPECT_TRUE(trips->doDelete());
    EXPECT_FALSE(std::filesystem::exists(libraryPath("Trips")));
    EXPECT_FALSE(std::filesystem::is_symlink(libraryPath("Their root")));
    EXPECT_EQ(identify(secret), "40x30") << "the other account's photo is untouched";
    EXPECT_TRUE(std::filesystem::is_directory(other + "/Album"));
}

TEST_F(FolderTest, SortingByNameAndByCountIsStable) {
    auto make = [&](const std::string& name, int children) {
        auto f = std::make_shared<Folder>();
        f->setTitle(name);
        for (int i = 0; i < children; ++i) f->addSubItem(std::make_shared<MediaFile>());
        return f;
    };
    std::vector<std::shared_ptr<Folder>> folders = {make("b10", 3), make("B2", 5), make("a", 2), make("c", 3)};
    auto sorted = [&](auto less) {
        auto copy = folders;
        std::stable_sort(copy.begin(), copy.end(), less);
        std::vector<std::string> order;
        for (const auto& f : copy) order.push_back(*f->title());
        return order;
    };
    EXPECT_EQ(sorted([](auto& x, auto& y) { return x->sortByName(*y) == Ordering::Ascending; }),
              (std::vector<std::string>{"a", "B2", "b10", "c"}));
    EXPECT_EQ(sorted([](auto& x, auto& y) { return x->sortByNameReverse(*y) == Ordering::Ascending; }),
              (std::vector<std::string>{"c", "b10", "B2", "a"}));
    EXPECT_EQ(sorted([](auto& x, auto& y) { return x->sortByCount(*y) == Ordering::Ascending; }),
              (std::vector<std::string>{"a", "b10", "c", "B2"}));
    EXPECT_EQ(sorted([](auto& x, auto& y) { return x->sortByCountReverse(*y) == Ordering::Ascending; }),
              (std::vector<std::string>{"B2", "b10", "c", "a"}));
    EXPECT_EQ(folders[0]->sortByCount(*folders[3]), Ordering::Same);
}

TEST_F(FolderTest, TheBackupExclusionIsOneByteOnTheTopLevelDirectory) {
    library->createSubFolder("Private");
    auto f = folder("Private");
    EXPECT_TRUE(f->backupEnabled()) << "no attribute: backed up";
    EXPECT_TRUE(f->setBackupEnabled(false));
    EXPECT_FALSE(f->backupEnabled());
    auto raw = fnd::ExtendedAttributes::get(libraryPath("Private"), Folder::kBackupAttribute);
    ASSERT_TRUE(raw);
    EXPECT_EQ(*raw, fnd::Data({1}));
    auto shown = testsupport::runCommand("getfattr --only-values -n user.com.apple.MobileBackup " +
                                         testsupport::shellQuote(libraryPath("Private")) + " 2>/dev/null");
    EXPECT_EQ(shown.output, std::string(1, '\x01'));
    EXPECT_TRUE(f->setBackupEnabled(true));
    EXPECT_TRUE(f->backupEnabled());
    EXPECT_FALSE(fnd::ExtendedAttributes::get(libraryPath("Private"), Folder::kBackupAttribute));

    // A store without real paths answers NO to both.
    auto none = std::make_shared<Folder>();
    EXPECT_FALSE(none->backupEnabled());
    EXPECT_FALSE(none->setBackupEnabled(false));
}

TEST_F(FolderTest, DeletingChildrenAndTheFolder) {
    put("D/a.jpg");
    put("D/b.jpg");
    put("D/Sub/c.jpg");
    auto d = folder("D");
    d->loadAllSubItems();
    auto a = std::dynamic_pointer_cast<MediaFile>(d->findFilename("D/a.jpg"));
    d->deleteFile(a);
    EXPECT_FALSE(library->hasFile("D/a.jpg"));
    EXPECT_EQ(d->count(), 2);
    auto b = std::dynamic_pointer_cast<MediaFile>(d->findFilename("D/b.jpg"));
    d->deleteFile(b, false);
    EXPECT_TRUE(library->hasFile("D/b.jpg")) << "kept on disk";
    EXPECT_EQ(d->count(), 1);
    d->deleteFile(b); // not in the list any more: nothing
    EXPECT_TRUE(library->hasFile("D/b.jpg"));
    EXPECT_TRUE(d->doDelete());
    EXPECT_FALSE(library->hasFile("D"));
}

// The library store, whose folder listings stop until let go, once they are told to.
class HeldListingStore : public FileStoreProtocol {
public:
    explicit HeldListingStore(std::shared_ptr<FileStore> store) : store_(std::move(store)) {}

    void holdListings() {
        std::lock_guard guard(lock_);
        hold_ = true;
    }
    void waitUntilAListingIsHeld() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return held_; });
    }
    void letGo() {
        std::lock_guard guard(lock_);
        hold_ = false;
        changed_.notify_all();
    }
    std::optional<std::vector<Entry>> allEntriesInSubFolder(const std::string& path) override {
        {
            std::unique_lock guard(lock_);
            held_ = hold_;
            changed_.notify_all();
            changed_.wait(guard, [&] { return !hold_; });
        }
        return store_->allEntriesInSubFolder(path);
    }

    void bulkWriteProtectionForBlock(const Block& block) override { store_->bulkWriteProtectionForBlock(block); }
    void protectedReadAtPath(const std::string& p, const Block& b) override { store_->protectedReadAtPath(p, b); }
    void protectedWriteAtPath(const std::string& p, const Block& b) override { store_->protectedWriteAtPath(p, b); }
    std::string unsafeFullPathForFile(const std::string& p) override { return store_->unsafeFullPathForFile(p); }
    std::uint64_t fileSize(const std::string& p) override { return store_->fileSize(p); }
    std::optional<fnd::Date> fileDate(const std::string& p, std::int32_t k) override { return store_->fileDate(p, k); }
    void setDate(fnd::Date d, const std::string& p, std::int32_t k) override { store_->setDate(d, p, k); }
    void createSubFolder(const std::string& p) override { store_->createSubFolder(p); }
    std::string fullPathForFile(const std::string& p) override { return store_->fullPathForFile(p); }
    bool supportsFullPathForFile() override { return store_->supportsFullPathForFile(); }
    bool hasFile(const std::string& p) override { return store_->hasFile(p); }
    bool isDirectory(const std::string& p) override { return store_->isDirectory(p); }
    std::optional<std::vector<std::string>> allFiles() override { return store_->allFiles(); }
    std::optional<std::vector<std::string>> allFilesInSubFolder(const std::string& p) override {
        return store_->allFilesInSubFolder(p);
    }
    std::optional<std::vector<fnd::URL>> allFilesInSubFolderOptions(const std::string& p, unsigned o) override {
        return store_->allFilesInSubFolderOptions(p, o);
    }
    std::vector<std::string> allFilesContainingName(const std::string& n) override {
        return store_->allFilesContainingName(n);
    }
    bool containsActualFiles() override { return store_->containsActualFiles(); }
    bool deleteFile(const std::string& p) override { return store_->deleteFile(p); }
    bool copyFullPath(const std::string& s, const std::string& p) override { return store_->copyFullPath(s, p); }
    bool moveFullPath(const std::string& s, const std::string& p) override { return store_->moveFullPath(s, p); }
    bool copyFullPath(const std::string& s, const std::string& p, const Completion& d) override {
        return store_->copyFullPath(s, p, d);
    }
    bool moveFullPath(const std::string& s, const std::string& p, const Completion& d) override {
        return store_->moveFullPath(s, p, d);
    }
    bool moveFile(const std::string& f, const std::string& t) override { return store_->moveFile(f, t); }
    bool symlinkFullPath(const std::string& t, const std::string& p) override { return store_->symlinkFullPath(t, p); }
    bool isSymlink(const std::string& p) override { return store_->isSymlink(p); }
    std::optional<fnd::URL> urlForFile(const std::string& p) override { return store_->urlForFile(p); }
    std::optional<fnd::Data> getFile(const std::string& p) override { return store_->getFile(p); }
    bool storeFile(const std::string& p, const fnd::Data& d) override { return store_->storeFile(p, d); }
    std::optional<fnd::Value> getExtendedAttribute(const std::string& p, const std::string& k) override {
        return store_->getExtendedAttribute(p, k);
    }
    void removeExtendedAttribute(const std::string& p, const std::string& k) override {
        store_->removeExtendedAttribute(p, k);
    }
    void setExtendedAttribute(const std::string& p, const fnd::Value& v, const std::string& k) override {
        store_->setExtendedAttribute(p, v, k);
    }
    bool isEqualToFileStore(const FileStoreProtocol* other) override {
        return other == this || store_->isEqualToFileStore(other);
    }

private:
    std::shared_ptr<FileStore> store_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool hold_ = false, held_ = false;
};

TEST_F(FolderTest, AFolderEmptiedWhileItIsListedIsListedAgainByTheNextLoad) {
    // A download ending empties the shown folder while the screen's load lists it: that load
    // ends first, and the next one lists the folder, not the emptied list.
    put("Trips/a.jpg");
    put("Trips/b.jpg");
    auto store = std::make_shared<HeldListingStore>(library);
    auto trips = std::make_shared<Folder>("Trips", store, cache);
    trips->loadAllSubItems();
    ASSERT_EQ(trips->count(), 2);
    auto first = std::dynamic_pointer_cast<MediaFile>(trips->mediaSubItems().front());
    trips->purgeSubItems();

    store->holdListings();
    std::thread loading([&] { trips->loadAllSubItems(); });
    store->waitUntilAListingIsHeld();
    trips->setFirstFile(first);
    std::thread emptying([&] { trips->purgeSubItems(); });
    // Under way: it has let the first file go, and goes on to the list.
    while (trips->firstFile()) std::this_thread::yield();
    store->letGo();
    loading.join();
    emptying.join();

    EXPECT_TRUE(trips->needsLoad()) << "emptied after the load: listed again next time";
    trips->loadAllSubItems();
    EXPECT_EQ(trips->count(), 2);
}

TEST_F(FolderTest, TheRootAndSearchFoldersAnswerTheirFixedValues) {
    QNRootFolder root;
    EXPECT_EQ(root.relativePath(), "");
    EXPECT_FALSE(root.getThumbnailImage());
    root.purgeSubItems();

    put("S/a.jpg");
    auto a = std::make_shared<Picture>("S/a.jpg", library, cache);
    SearchResultsFolder results(File::FileList{a});
    EXPECT_FALSE(results.canDeleteSubItems());
    EXPECT_EQ(results.count(), 1);
    EXPECT_FALSE(results.needsLoad());

    auto onlyFiles = Folder::folderWithFileSubItems({a, folder("S")});
    EXPECT_EQ(onlyFiles->count(), 1);
}

TEST_F(FolderTest, TheArchiveKeepsTheFolderAndFindsItsStoreAgain) {
    put("Arch/a.jpg");
    auto f = folder("Arch");
    f->setIdentifier(7);
    auto data = fnd::Coder::archivedData(std::static_pointer_cast<fnd::Object>(f));
    auto back = fnd::Coder::unarchiveObject<Folder>(data, {"Folder", "Picture"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), "Arch");
    EXPECT_EQ(back->path(), "Arch");
    EXPECT_EQ(back->identifier(), 7);
    EXPECT_FALSE(back->needsLoad());
    EXPECT_EQ(back->fileStore(), library);
    EXPECT_EQ(back->cacheStore(), cache);
}

} // namespace
