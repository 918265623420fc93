#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UserDefaults.h"

#include "support/Command.h"
#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using fnd::FileManager;
using testsupport::runCommand;
using testsupport::shellQuote;

fnd::Data fileStoreBytes(std::string_view text) {
    return fnd::Data(text.begin(), text.end());
}

std::string text(const std::optional<fnd::Data>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationCategories::resetForTesting();
        FileStore::resetForTesting();
        FileStore::useAsSingleton(false);
        library_ = FileStore::create("Media/ACCOUNT1", FileStore::kLibraryLocation, true);
        caches_ = FileStore::create("Thumbnails/ACCOUNT1", FileStore::kCacheLocation, true);
        ASSERT_TRUE(library_ && caches_);
        FileManager::createDirectory(library_->fsPath(), true);
        FileManager::createDirectory(caches_->fsPath(), true);
    }
    void TearDown() override {
        FileStore::resetForTesting();
        ApplicationCategories::resetForTesting();
    }

    std::string outside(const std::string& name) const { return sandbox_.dir().file(name); }

    testsupport::ScopedSandbox sandbox_;
    std::shared_ptr<FileStore> library_;
    std::shared_ptr<FileStore> caches_;
};

TEST_F(FileStoreTest, RootsFollowTheDirectoryAndTheBaseLocation) {
    const std::string library = fnd::Sandbox::libraryDirectory();
    const std::string caches = fnd::Sandbox::cachesDirectory();
    struct Case {
        std::optional<std::string> directory;
        std::int32_t location;
        bool useDirectory;
        std::string root;
    };
    const Case cases[] = {
        {"Media/ABC", 0, true, library + "/Media/ABC"},
        {"Thumbnails/ABC", 1, true, caches + "/Thumbnails/ABC"},
        {"Media/ABC", 0, false, library + "/com.brellix.tamblor2"}, // the directory plays no part
        {"anything", 1, false, caches + "/com.brellix.tamblor2"},
        {"Media/ABC", 7, true, library + "/Media/ABC"}, // any location but 1 is the library
        {"../../outside", 0, true, ""},                 // a directory climbing out makes no root
        {"/etc", 1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory.value_or("<none>"));
        auto store = FileStore::create(c.directory, c.location, c.useDirectory);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->fsPath(), c.root);
        EXPECT_EQ(store->directory(), c.directory);
    }
    EXPECT_EQ(ApplicationCategories::libraryDirectory(), library + "/com.brellix.tamblor2");
    EXPECT_TRUE(FileManager::isDirectory(ApplicationCategories::cacheDirectory()));

    // The root is made on request, saying so once.
    auto store = FileStore::create("Media/NEW", 0, true);
    ASSERT_FALSE(FileManager::fileExists(store->fsPath()));
    std::vector<std::string> said;
    const auto previousLevel = fnd::logLevel();
    fnd::setLogLevel(fnd::LogLevel::Info);
    auto previousSink =
        fnd::setLogSink([&](fnd::LogLevel, std::string_view component, std::string_view message) {
            said.push_back(std::string(component) + ": " + std::string(message));
        });
    store->createRootDirectory();
    store->createRootDirectory();
    fnd::setLogSink(std::move(previousSink));
    fnd::setLogLevel(previousLevel);
    if (!std::getenv("TAMBLOR_LOG")) {
        EXPECT_EQ(said, std::vector<std::string>{"FileStore: touchRootDirectory " + store->fsPath()});
    }
    EXPECT_TRUE(FileManager::isDirectory(store->fsPath()));
}

TEST_F(FileStoreTest, StoresReadsListsAndAnswersSizes) {
    // Writing creates both missing parent folders.
    ASSERT_TRUE(library_->storeFile("Photos/2012/beach.jpg", fileStoreBytes("sand")));
    EXPECT_EQ(text(library_->getFile("Photos/2012/beach.jpg")), "sand");
    EXPECT_EQ(library_->fullPathForFile("Photos/2012/beach.jpg"),
              library_->fsPath() + "/Photos/2012/beach.jpg");
    EXPECT_EQ(library_->unsafeFullPathForFile("a"), library_->fsPath() + "/a");
    EXPECT_EQ(library_->fileSize("Photos/2012/beach.jpg"), 4u);
    EXPECT_EQ(library_->fileSize("missing.jpg"), 0u);
    EXPECT_FALSE(library_->getFile("missing.jpg").has_value());
    EXPECT_TRUE(library_->hasFile("Photos"));
    EXPECT_TRUE(library_->isDirectory("Photos"));
    EXPECT_FALSE(library_->isDirectory("Photos/2012/beach.jpg"));
    EXPECT_FALSE(library_->isDirectory("missing"));
    EXPECT_FALSE(library_->hasFile("missing"));

    library_->createSubFolder("Videos/Trips");
    ASSERT_TRUE(library_->storeFile("Photos/.beach.jpg.plist", fileStoreBytes("meta")));
    auto names = library_->allFiles();
    ASSERT_TRUE(names);
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"Photos", "Videos"}));
    auto photos = library_->allFilesInSubFolder("Photos");
    ASSERT_TRUE(photos);
    std::sort(photos->begin(), photos->end());
    EXPECT_EQ(*photos, (std::vector<std::string>{".beach.jpg.plist", "2012"}));
    EXPECT_FALSE(library_->allFilesInSubFolder("missing").has_value());

    auto visible = library_->allFilesInSubFolderOptions("Photos", fnd::FileManager::SkipsHiddenFiles);
    ASSERT_TRUE(visible);
    ASSERT_EQ(visible->size(), 1u);
    EXPECT_TRUE((*visible)[0].isFileURL());
    EXPECT_EQ((*visible)[0].path(), library_->fsPath() + "/Photos/2012");
    EXPECT_EQ(library_->urlForFile("Photos")->path(), library_->fsPath() + "/Photos");
    // Counted as listed, without the addresses.
    EXPECT_EQ(library_->countOfFilesInSubFolderOptions("Photos", fnd::FileManager::SkipsHiddenFiles), 1u);
    EXPECT_EQ(library_->countOfFilesInSubFolderOptions("Photos", fnd::FileManager::ListingNone), 2u);
    EXPECT_EQ(library_->countOfFilesInSubFolderOptions("Photos", fnd::FileManager::ListingNone, 1), 1u);
    EXPECT_FALSE(library_->countOfFilesInSubFolderOptions("missing", fnd::FileManager::ListingNone).has_value());

    // The cache store is its own tree.
    EXPECT_FALSE(caches_->hasFile("Photos"));
    ASSERT_TRUE(caches_->storeFile("beach.jpg", fileStoreBytes("thumb")));
    EXPECT_TRUE(FileManager::fileExists(fnd::Sandbox::cachesDirectory() + "/Thumbnails/ACCOUNT1/beach.jpg"));
}

TEST_F(FileStoreTest, TypedListingsMarkFoldersAsIsDirectoryDoes) {
    // Folders, files and links of every kind: the listing's types must agree with isDirectory(),
    // which follows the links.
    ASSERT_TRUE(library_->storeFile("Album/a.jpg", fileStoreBytes("a")));
    ASSERT_TRUE(library_->storeFile("b.jpg", fileStoreBytes("b")));
    const std::string root = library_->fsPath();
    FileManager::createDirectory(outside("elsewhere"), true);
    ASSERT_EQ(::symlink((root + "/Album").c_str(), (root + "/link to album").c_str()), 0);
    ASSERT_EQ(::symlink(outside("elsewhere").c_str(), (root + "/link outside").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/b.jpg").c_str(), (root + "/link to file").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/gone").c_str(), (root + "/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0600), 0);

    for (const std::string folder : {"", "Album"}) {
        auto names = library_->allFilesInSubFolder(folder);
        auto entries = library_->allEntriesInSubFolder(folder);
        ASSERT_TRUE(names && entries);
        ASSERT_EQ(entries->size(), names->size());
        for (std::size_t i = 0; i < names->size(); ++i) {
            EXPECT_EQ((*entries)[i].name, (*names)[i]) << "the store's order";
            const std::string path = folder.empty() ? (*names)[i] : folder + "/" + (*names)[i];
            EXPECT_EQ((*entries)[i].isDirectory, library_->isDirectory(path)) << path;
        }
    }
    auto top = library_->allEntriesInSubFolder("");
    const auto isFolder = [&](const std::string& name) {
        for (const auto& entry : *top)
            if (entry.name == name) return entry.isDirectory;
        ADD_FAILURE() << name << " not listed";
        return false;
    };
    EXPECT_TRUE(isFolder("Album"));
    EXPECT_TRUE(isFolder("link to album"));
    EXPECT_FALSE(isFolder("link to file"));
    EXPECT_FALSE(isFolder("dangling"));
    EXPECT_FALSE(isFolder("pipe"));
    EXPECT_FALSE(library_->allEntriesInSubFolder("missing").has_value());
    EXPECT_FALSE(library_->allEntriesInSubFolder("../outside").has_value());
}

TEST_F(FileStoreTest, SearchesNamesAtAnyDepthIgnoringCaseInWalkOrder) {
    for (const char* path : {"Beach.jpg", "Trips/beach party.MOV", "Trips/Other/BEACHES", "Trips/city.jpg",
                             "Zoo/sea and beach/lion.jpg"})
        ASSERT_TRUE(library_->storeFile(path, fileStoreBytes("x")));
    EXPECT_EQ(library_->allFilesContainingName("bEaCh"),
              (std::vector<std::string>{"Beach.jpg", "Trips/Other/BEACHES", "Trips/beach party.MOV",
                                        "Zoo/sea and beach"}));
    EXPECT_TRUE(library_->allFilesContainingName("nowhere").empty());
}

TEST_F(FileStoreTest, ContainsActualFilesLooksPastFolders) {
    library_->createSubFolder("A/B/C");
    EXPECT_FALSE(library_->containsActualFiles());
    ASSERT_TRUE(library_->storeFile("A/B/C/deep.jpg", fileStoreBytes("x")));
    EXPECT_TRUE(library_->containsActualFiles());
}

TEST_F(FileStoreTest, CopiesAndMovesInNeverReplacingAndReportTheResult) {
    const std::string source = outside("import.jpg");
    ASSERT_TRUE(FileManager::writeData(source, std::string_view("new"), false));
    std::vector<bool> reports;
    auto report = [&reports](bool result) { reports.push_back(result); };

    EXPECT_TRUE(library_->copyFullPath(source, "Imports/one.jpg", report));
    EXPECT_TRUE(FileManager::fileExists(source));
    EXPECT_EQ(text(library_->getFile("Imports/one.jpg")), "new");

    ASSERT_TRUE(library_->storeFile("Imports/taken.jpg", fileStoreBytes("old")));
    EXPECT_FALSE(library_->copyFullPath(source, "Imports/taken.jpg", report));
    EXPECT_FALSE(library_->moveFullPath(source, "Imports/taken.jpg", report));
    EXPECT_EQ(text(library_->getFile("Imports/taken.jpg")), "old");
    EXPECT_TRUE(FileManager::fileExists(source));

    EXPECT_TRUE(library_->moveFullPath(source, "Imports/two.jpg", report));
    EXPECT_FALSE(FileManager::fileExists(source));
    EXPECT_EQ(text(library_->getFile("Imports/two.jpg")), "new");
    EXPECT_EQ(reports, (std::vector<bool>{true, false, false, true}));

    // The forms without a handler answer the same way.
    ASSERT_TRUE(FileManager::writeData(source, std::string_view("again"), false));
    EXPECT_FALSE(library_->moveFullPath(source, "Imports/two.jpg"));
    EXPECT_TRUE(library_->copyFullPath(source, "Elsewhere/three.jpg"));
}

TEST_F(FileStoreTest, MovesInsideNeverReplace) {
    ASSERT_TRUE(library_->storeFile("Photos/a.jpg", fileStoreBytes("a")));
    ASSERT_TRUE(library_->storeFile("Photos/b.jpg", fileStoreBytes("b")));
    EXPECT_TRUE(library_->moveFile("Photos/a.jpg", "Album/Sub/a.jpg"));
    EXPECT_FALSE(library_->hasFile("Photos/a.jpg"));
    EXPECT_EQ(text(library_->getFile("Album/Sub/a.jpg")), "a");

    EXPECT_FALSE(library_->moveFile("Photos/b.jpg", "Album/Sub/a.jpg"));
    EXPECT_EQ(text(library_->getFile("Photos/b.jpg")), "b");
    EXPECT_EQ(text(library_->getFile("Album/Sub/a.jpg")), "a");
    EXPECT_FALSE(library_->moveFile("missing.jpg", "Album/missing.jpg"));
}

TEST_F(FileStoreTest, SymbolicLinksAreMadeAtThePathGiven) {
    const std::string target = outside("original.mov");
    ASSERT_TRUE(FileManager::writeData(target, std::string_view("movie"), false));
    EXPECT_TRUE(library_->symlinkFullPath(target, "Links/Sub/movie.mov"));
    EXPECT_TRUE(library_->isSymlink("Links/Sub/movie.mov"));
    EXPECT_FALSE(library_->isSymlink("Links/Sub"));
    EXPECT_EQ(FileManager::destinationOfSymbolicLink(library_->fsPath() + "/Links/Sub/movie.mov"), target);
    EXPECT_EQ(text(library_->getFile("Links/Sub/movie.mov")), "movie"); // read through the link
    EXPECT_FALSE(library_->symlinkFullPath(target, "Links/Sub/movie.mov"));

    // Deleting the link leaves what it points to.
    EXPECT_TRUE(library_->deleteFile("Links/Sub/movie.mov"));
    EXPECT_TRUE(FileManager::fileExists(target));
}

TEST_F(FileStoreTest, DeletionsReportWhetherTheItemIsGone) {
    ASSERT_TRUE(library_->storeFile("Album/Sub/a.jpg", fileStoreBytes("a")));
    EXPECT_TRUE(library_->deleteFile("Album"));
    EXPECT_FALSE(library_->hasFile("Album"));
    EXPECT_TRUE(library_->deleteFile("Album")); // nothing left to delete: still gone

    // A removal the file system refuses is reported as such.
    ASSERT_TRUE(library_->storeFile("Locked/keep.jpg", fileStoreBytes("k")));
    const std::string locked = library_->fsPath() + "/Locked";
    bool immutable = runCommand("chattr +i " + shellQuote(locked) + " 2>/dev/null").status == 0;
    if (!immutable) ::chmod(locked.c_str(), 0555);
    if (::access((locked + "/keep.jpg").c_str(), W_OK) == 0 && !immutable) {
        ::chmod(locked.c_str(), 0755);
        GTEST_SKIP() << "this process may delete anything here (root without chattr)";
    }
    EXPECT_FALSE(library_->deleteFile("Locked/keep.jpg"));
    EXPECT_TRUE(library_->hasFile("Locked/keep.jpg"));
    if (immutable)
        runCommand("chattr -i " + shellQuote(locked));
    else
        ::chmod(locked.c_str(), 0755);
}

TEST_F(FileStoreTest, DatesAreSetAndReadByKind) {
    ASSERT_TRUE(library_->storeFile("a.jpg", fileStoreBytes("a")));
    const auto created = fnd::Date::fromUnix(1'300'000'000);
    const auto modified = fnd::Date::fromUnix(1'400'000'000);
    library_->setDate(created, "a.jpg", FileStore::kCreationDate);
    library_->setDate(modified, "a.jpg", FileStore::kModificationDate);
    EXPECT_EQ(library_->fileDate("a.jpg", FileStore::kCreationDate), created);
    EXPECT_EQ(library_->fileDate("a.jpg", FileStore::kModificationDate), modified);
    EXPECT_EQ(library_->fileDate("a.jpg", 5), modified); // every other kind is the modification date
    // The creation date moves with the file.
    ASSERT_TRUE(library_->moveFile("a.jpg", "b/a.jpg"));
    EXPECT_EQ(library_->fileDate("b/a.jpg", FileStore::kCreationDate), created);
    EXPECT_FALSE(library_->fileDate("missing.jpg", FileStore::kCreationDate).has_value());
}

TEST_F(FileStoreTest, TypedAttributesGoThroughTheHelperFormat) {
    library_->createSubFolder("Album");
    library_->setExtendedAttribute("Album", fnd::Value(3), "sortIndex");
    library_->setExtendedAttribute("Album", fnd::Value("Holidays"), "title");
    EXPECT_EQ(library_->getExtendedAttribute("Album", "sortIndex"), fnd::Value(3.0));
    EXPECT_EQ(library_->getExtendedAttribute("Album", "title"), fnd::Value("Holidays"));
    auto kind = runCommand("getfattr --only-values -n user.title_CLASS " +
                           shellQuote(library_->fsPath() + "/Album") + " 2>/dev/null | od -An -tx1");
    EXPECT_EQ(kind.output, " 01\n");
    library_->removeExtendedAttribute("Album", "title");
    EXPECT_FALSE(library_->getExtendedAttribute("Album", "title").has_value());
}

TEST_F(FileStoreTest, LocalAnswersSayEverythingIsHereAndComplete) {
    EXPECT_TRUE(library_->supportsFullPathForFile());
    EXPECT_FALSE(library_->supportsExternalURLs());
    EXPECT_FALSE(library_->externalURLForFile("a.jpg").has_value());
    EXPECT_TRUE(library_->isFileDownloaded("a.jpg"));
    EXPECT_FALSE(library_->isFileDownloading("a.jpg"));
    EXPECT_EQ(library_->downloadProgress("a.jpg"), 100.0);
    EXPECT_EQ(library_->downloadStartTime("a.jpg"), 0.0);
    EXPECT_TRUE(library_->isFileUploaded("a.jpg"));
    EXPECT_FALSE(library_->isNewlyDownloaded("a.jpg", true));
    library_->queueFileDownload("a.jpg");
    EXPECT_FALSE(library_->currentlyDownloadingFile().has_value());
    EXPECT_FALSE(library_->folderIsIncomplete("Album"));
    EXPECT_FALSE(library_->folderIsShared("Album"));
    EXPECT_FALSE(library_->sharesForFolder("Album").has_value());
    EXPECT_FALSE(library_->isShareOwner("Album"));
    EXPECT_TRUE(library_->isLocalFileUploaded("a.jpg"));
    EXPECT_FALSE(library_->writeRemoteResourceForFile("a.jpg", outside("x"), nullptr));
    EXPECT_FALSE(library_->writeRemoteResourceForFile("a.jpg", outside("x")));
    EXPECT_TRUE(library_->canAddFiles());
    EXPECT_EQ(library_->quota(), nullptr);

    int calls = 0;
    library_->bulkWriteProtectionForBlock([&] { ++calls; });
    library_->protectedReadAtPath("a.jpg", [&] { ++calls; });
    library_->protectedWriteAtPath("a.jpg", [&] { ++calls; });
    EXPECT_EQ(calls, 3); // at once, on this thread
}

TEST_F(FileStoreTest, EqualityNeedsTheSameDirectoryAndRoot) {
    auto same = FileStore::create("Media/ACCOUNT1", 0, true);
    auto other = FileStore::create("Media/ACCOUNT2", 0, true);
    auto sameDirectoryOtherRoot = FileStore::create("Media/ACCOUNT1", 0, false);
    auto unsetA = FileStore::create();
    auto unsetB = FileStore::create();
    unsetA->setupDirectories();
    unsetB->setupDirectories();

    EXPECT_TRUE(library_->isEqualToFileStore(same.get()));
    EXPECT_FALSE(library_->isEqualToFileStore(other.get()));
    EXPECT_FALSE(library_->isEqualToFileStore(sameDirectoryOtherRoot.get()));
    EXPECT_FALSE(library_->isEqualToFileStore(nullptr));
    EXPECT_FALSE(unsetA->isEqualToFileStore(unsetB.get()));
    EXPECT_EQ(unsetA->fsPath(), ApplicationCategories::libraryDirectory());
}

TEST_F(FileStoreTest, ArchivesKeepTheThreeKeysAndComputeTheRootAgain) {
    fnd::Data archive = fnd::Coder::archivedData(std::static_pointer_cast<fnd::Object>(caches_));
    ASSERT_FALSE(archive.empty());
    auto plist = fnd::Value::fromPlistData(archive);
    ASSERT_TRUE(plist);
    const fnd::Value& root = (*plist)["$root"];
    EXPECT_EQ(root["$class"], fnd::Value("FileStore"));
    EXPECT_EQ(root["directory"], fnd::Value("Thumbnails/ACCOUNT1"));
    EXPECT_EQ(root["location"].integerValue(), 1);
    EXPECT_EQ(root["useDirectory"], fnd::Value(true));

    // Read on "another device": the root follows that device's sandbox.
    testsupport::ScopedSandbox elsewhere;
    ApplicationCategories::resetForTesting();
    auto decoded = fnd::Coder::unarchiveObject<FileStore>(archive, {"FileStore"});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->fsPath(), fnd::Sandbox::cachesDirectory() + "/Thumbnails/ACCOUNT1");
    EXPECT_EQ(decoded->location(), 1);
    EXPECT_TRUE(decoded->useDirectory());
}

TEST(FileStoreSingleInstance, TheSwitchDecidesWhetherMoreStoresCanBeMade) {
    testsupport::ScopedSandbox sandbox;
    ApplicationCategories::resetForTesting();
    FileStore::resetForTesting();

    // On (the start): the first store is the single instance, later ones are refused.
    auto first = FileStore::create("Media/A", 0, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(FileStore::create("Media/B", 0, true), nullptr);
    EXPECT_EQ(FileStore::create(), nullptr);
    EXPECT_EQ(FileStore::sharedInstance(), first);
    auto archive = fnd::Coder::archivedData(std::static_pointer_cast<fnd::Object>(first));
    EXPECT_EQ(fnd::Coder::unarchiveObject<FileStore>(archive, {"FileStore"}), nullptr);

    // Off: any number of independent stores; the single instance stays.
    FileStore::useAsSingleton(false);
    auto a = FileStore::create("Media/A", 0, true);
    auto b = FileStore::create("Media/A", 0, true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(FileStore::sharedInstance(), first);

    // Off before any store was made: there is no single instance to give.
    FileStore::resetForTesting();
    FileStore::useAsSingleton(false);
    EXPECT_EQ(FileStore::sharedInstance(), nullptr);

    // On, with none made yet: made over the library folder.
    FileStore::resetForTesting();
    auto shared = FileStore::sharedInstance();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->fsPath(), ApplicationCategories::libraryDirectory());
    EXPECT_EQ(FileStore::sharedInstance(), shared);
    FileStore::resetForTesting();
}

TEST(FileStoreMigration, DocumentsMoveToTheLibraryOnceForTheOldLayoutOnly) {
    testsupport::ScopedSandbox sandbox;
    ApplicationCategories::resetForTesting();
    FileStore::resetForTesting();
    FileStore::useAsSingleton(false);
    auto store = FileStore::create();
    auto& defaults = fnd::UserDefaults::standard();
    const std::string documents = ApplicationCategories::documentsDirectory();
    const std::string library = ApplicationCategories::libraryDirectory();

    // A first installation: nothing to move, and it stays so.
    EXPECT_FALSE(store->needsMigration());
    EXPECT_EQ(defaults.stringForKey("doneMigrate"), "1");
    EXPECT_FALSE(store->needsMigration());

    // The old layout: Documents holds the vault.
    defaults.removeObjectForKey("doneMigrate");
    defaults.setObject(fnd::Value(fnd::Array{fnd::Value("Photos")}), "folders");
    ASSERT_TRUE(FileManager::writeData(documents + "/Photos", std::string_view("p"), false));
    ASSERT_TRUE(FileManager::createDirectory(documents + "/Albums", false));
    ASSERT_TRUE(FileManager::writeData(documents + "/taken", std::string_view("documents"), false));
    ASSERT_TRUE(FileManager::writeData(library + "/taken", std::string_view("library"), false));
    EXPECT_TRUE(store->needsMigration());

    store->migrateIfRequired();
    EXPECT_TRUE(FileManager::fileExists(library + "/Photos"));
    EXPECT_TRUE(FileManager::isDirectory(library + "/Albums"));
    EXPECT_FALSE(FileManager::fileExists(documents + "/Photos"));
    // A name already taken in the library is left where it was.
    EXPECT_EQ(text(FileManager::contentsAtPath(library + "/taken")), "library");
    EXPECT_EQ(text(FileManager::contentsAtPath(documents + "/taken")), "documents");
    EXPECT_FALSE(store->needsMigration());

    // Once only: a later file in Documents stays there.
    ASSERT_TRUE(FileManager::writeData(documents + "/later", std::string_view("l"), false));
    store->migrateIfRequired();
    EXPECT_TRUE(FileManager::fileExists(documents + "/later"));
    // Recorded in the defaults file, for the next launch.
    fnd::UserDefaults::resetForTesting();
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("doneMigrate"), "1");
    FileStore::resetForTesting();
}

} // namespace
