// The streaming cache database (TBDB) on real SQLite files made from the shipped template, the
// streaming account that names it, and the file cache over both.

#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/Pellomar/PellomarData/TBDB.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UserDefaults.h"

#include "support/Command.h"
#include "support/ManualClock.h"
#include "support/MediaClips.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

using testsupport::runCommand;
using testsupport::shellQuote;

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The sqlite3 program's answer to one statement (or dot-command) on the file.
std::string sqlite(const std::string& db, const std::string& sql, const std::string& options = "") {
    return runCommand("sqlite3 " + options + " " + shellQuote(db) + " " + shellQuote(sql)).output;
}

std::shared_ptr<File> streamingCacheServerFile(const std::string& path, int type = 0) {
    auto file = std::make_shared<File>();
    file->setAbsolutePath(path);
    file->setName(path.substr(path.rfind('/') + 1));
    file->setType(type);
    return file;
}

class StreamingCache : public ::testing::Test {
protected:
    StreamingCache() {
        fnd::Sandbox::forgetApplicationDirectoriesForTesting();
        FileCacheManager::resetForTesting();
    }
    ~StreamingCache() override { FileCacheManager::resetForTesting(); }

    std::shared_ptr<TBAccount> accountWithDatabase() {
        auto account = std::make_shared<TBAccount>();
        account->createDatabase();
        return account;
    }
    std::shared_ptr<TBDB> openDB() {
        account = accountWithDatabase();
        auto db = std::make_shared<TBDB>(account->fullDatabasePath());
        EXPECT_TRUE(db->open());
        return db;
    }

    testsupport::ScopedSandbox sandbox;
    std::shared_ptr<TBAccount> account;
};

} // namespace

TEST_F(StreamingCache, CreateDatabaseCopiesTheTemplateUnderTheDigestOfTheDate) {
    testsupport::ManualClock clock(fnd::Date::fromUnix(1797255204.25)); // 2026-12-14 13:33:24 UTC
    auto created = accountWithDatabase();
    ASSERT_TRUE(created->databaseFile());
    EXPECT_EQ(*created->databaseFile(), fnd::md5Hex("2026-12-14 13:33:24 +0000"));
    EXPECT_EQ(created->fullDatabasePath(),
              fnd::Sandbox::applicationLibraryDirectory() + "/" + *created->databaseFile() + ".db");
    const auto resource = fnd::Bundle::mainBundle()->pathForResource("tb", "db");
    ASSERT_TRUE(resource);
    EXPECT_TRUE(readBytes(created->fullDatabasePath()) == readBytes(*resource));
    EXPECT_EQ(sqlite(created->fullDatabasePath(), ".schema"),
              "CREATE TABLE file (id integer primary key, path text, title text, watched integer, duration real, "
              "lastPosition real, date real, type integer, localPath text, bytes integer, width real, height real);\n"
              "CREATE TABLE history (file_id integer, date real);\n");

    created->remove();
    EXPECT_FALSE(fnd::FileManager::fileExists(created->fullDatabasePath()));
    created->remove(); // already gone: ignored
}

TEST_F(StreamingCache, AddAndUpdateBindEveryColumnAndReadBack) {
    auto db = openDB();
    auto file = streamingCacheServerFile("/srv/films/beach.mkv");
    file->setWatched(1);
    file->setDuration(5400.125);
    file->setLastPosition(64.000244140625); // not a single-precision value
    file->setDate(fnd::Date::fromUnix(1797166404.5));
    file->setLocalPath("cache/beach.mkv");
    file->setTotalBytes(5'000'000'000ull);
    file->setVideoSize({320.7, 240.2});
    db->addFile(*file);
    EXPECT_EQ(file->identifier(), 1);

    EXPECT_EQ(sqlite(db->databasePath(), "select * from file", "-line"),
              "          id = 1\n        path = /srv/films/beach.mkv\n       title = beach.mkv\n"
              "     watched = 1\n    duration = 5400.125\nlastPosition = 64.000244140625\n"
              "        date = 1797166404.5\n        type = 0\n   localPath = cache/beach.mkv\n"
              "       bytes = 5000000000\n       width = 320.7\n      height = 240.2\n");

    auto read = db->getFileForPath("/srv/films/beach.mkv", 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->identifier(), 1);
    EXPECT_EQ(read->name(), "beach.mkv");
    EXPECT_EQ(read->watched(), 1);
    EXPECT_EQ(read->duration(), 5400.125);
    // Doubles are bound, so dates and positions come back exactly (no 128 s steps).
    EXPECT_EQ(read->lastPosition(), 64.000244140625);
    EXPECT_EQ(read->date()->unixSeconds(), 1797166404.5);
    EXPECT_EQ(read->totalBytes(), 5'000'000'000ull);
    EXPECT_EQ(read->videoSize().width, 320);
    EXPECT_EQ(read->videoSize().height, 240);
    EXPECT_FALSE(db->getFileForPath("/srv/films/beach.mkv", 1));

    file->setWatched(0);
    file->setLastPosition(12.5);
    file->setName("Beach");
    db->updateFile(*file);
    EXPECT_EQ(sqlite(db->databasePath(), "select title, watched, lastPosition from file"), "Beach|0|12.5\n");

    // A row written with single precision by an earlier version reads as it did.
    ASSERT_TRUE(db->executeUpdate("insert into file (path, type, date) values ('/old', 0, ?)",
                                  {fnd::Value(float(1797166404.5))}));
    EXPECT_EQ(db->getFileForPath("/old", 0)->date()->unixSeconds(), double(float(1797166404.5)));
}

TEST_F(StreamingCache, StatementEdgeCases) {
    auto db = openDB();
    for (const char* path : {"/srv/films", "/srv/films/a.mkv", "/srv/films/deep/b.mkv", "/srv/FILMS/c.mkv",
                             "/srv/filmsX/d.mkv", "/srv/other/e.mkv", "/srv/f_lms/g.mkv"})
        db->addFile(*streamingCacheServerFile(path));
    db->addFile(*streamingCacheServerFile("/srv/films/local.mkv", 1));
    auto paths = [](const TBDB::FileList& files) {
        std::vector<std::string> list;
        for (const auto& f : files)
            list.push_back(f->absolutePath());
        return list;
    };
    struct Case {
        const char* parent;
        std::vector<std::string> expected;
    } cases[] = {
        // The path itself, descendants at every depth, ASCII case ignored, and a plain prefix.
        {"/srv/films", {"/srv/films", "/srv/films/a.mkv", "/srv/films/deep/b.mkv", "/srv/FILMS/c.mkv", "/srv/filmsX/d.mkv"}},
        {"/srv/films/", {"/srv/films/a.mkv", "/srv/films/deep/b.mkv", "/srv/FILMS/c.mkv"}},
        // "_" and "%" act as wildcards.
        {"/srv/f_lms/", {"/srv/films/a.mkv", "/srv/films/deep/b.mkv", "/srv/FILMS/c.mkv", "/srv/f_lms/g.mkv"}},
        {"/srv/%/e", {"/srv/other/e.mkv"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths(db->filesForParentPath(c.parent, 0)), c.expected) << c.parent;
    EXPECT_EQ(paths(db->filesForType(1)), std::vector<std::string>{"/srv/films/local.mkv"});

    // Two rows of the same path and type: the first answers.
    auto twin = streamingCacheServerFile("/srv/films/a.mkv");
    twin->setName("second");
    db->addFile(*twin);
    EXPECT_EQ(db->getFileForPath("/srv/films/a.mkv", 0)->identifier(), 2);

    // History: clearFile drops the history rows out of the join; clearFileFromHistory acts across
    // types.
    auto a = db->getFileForPath("/srv/films/a.mkv", 0);
    auto local = db->getFileForPath("/srv/films/local.mkv", 1);
    auto e = db->getFileForPath("/srv/other/e.mkv", 0);
    auto sameLocalPath = streamingCacheServerFile("/srv/other/e.mkv", 1);
    db->addFile(*sameLocalPath);
    for (const auto& f : {a, local, e, sameLocalPath})
        db->addFileToHistory(*f);
    EXPECT_EQ(db->history().size(), 4u);
    db->clearFileFromHistory(*e);
    EXPECT_EQ(paths(db->history()), (std::vector<std::string>{"/srv/films/a.mkv", "/srv/films/local.mkv"}));
    db->clearFile(*local);
    EXPECT_EQ(paths(db->history()), std::vector<std::string>{"/srv/films/a.mkv"});
    EXPECT_EQ(sqlite(db->databasePath(), "select count(*) from history"), "2\n");
    EXPECT_TRUE(db->history().front()->populated());
    db->clearHistory();
    EXPECT_TRUE(db->history().empty());
}

TEST_F(StreamingCache, HistoryRowsAreDatedByThePlay) {
    testsupport::ManualClock clock(fnd::Date::fromUnix(1797166404.75));
    auto db = openDB();
    auto file = streamingCacheServerFile("/srv/a.mkv");
    file->setDate(fnd::Date::fromUnix(1000));
    db->addFile(*file);
    db->addFileToHistory(*file);
    auto history = db->history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->date()->unixSeconds(), 1797166404.75);
}

TEST_F(StreamingCache, BadDatabaseFilesFailQuietlyAndStayUntouched) {
    struct Case {
        const char* name;
        std::string content;
        bool readOnly;
    } cases[] = {
        {"not-sqlite.db", std::string(4096, 'x'), false},
        {"read-only.db", readBytes(*fnd::Bundle::mainBundle()->pathForResource("tb", "db")), true},
    };
    for (const auto& c : cases) {
        if (c.readOnly && geteuid() == 0) continue; // permissions do not bind the superuser
        const std::string path = sandbox.dir().file(c.name);
        std::ofstream(path, std::ios::binary) << c.content;
        if (c.readOnly) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        TBDB db(path);
        db.open();
        auto file = streamingCacheServerFile("/srv/a.mkv");
        file->setIdentifier(7);
        db.addFile(*file);
        EXPECT_EQ(file->identifier(), -1) << c.name;
        db.updateFile(*file);
        db.addFileToHistory(*file);
        db.clearFile(*file);
        EXPECT_FALSE(db.getFileForPath("/srv/a.mkv", 0)) << c.name;
        EXPECT_TRUE(db.filesForType(0).empty()) << c.name;
        EXPECT_TRUE(db.filesForParentPath("/srv", 0).empty()) << c.name;
        EXPECT_TRUE(db.history().empty()) << c.name;
        db.close();
        EXPECT_TRUE(readBytes(path) == c.content) << c.name; // never replaced or rewritten
    }
}

TEST_F(StreamingCache, AccountArchiveRoundTripsAndDefaults) {
    auto original = std::make_shared<TBAccount>();
    original->setName("Master");
    original->setDatabaseFile("0123456789abcdef0123456789abcdef");
    original->setIsMaster(true);
    original->setIsPinEnabled(true);
    original->setSortMode(2);
    original->setSortOrder(1);
    original->setViewStyle(0);
    original->setIPadPellomarViewType(3);
    original->setIPhonePellomarViewType(4);
    original->setLastScrollPosition(812.75f);
    auto hidden = streamingCacheServerFile("/srv/Private");
    hidden->setFilename("Private");
    original->hideFolder(hidden);
    auto last = streamingCacheServerFile("/srv/films");
    original->setLastFolder(last);
    original->facebook()->setAutoPost(false);

    const auto data = fnd::Coder::archivedData(original);
    auto copy = fnd::Coder::unarchiveObject<TBAccount>(data, TBAccount::archiveClasses());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Master");
    EXPECT_EQ(copy->databaseFile(), original->databaseFile());
    EXPECT_FALSE(copy->pin()); // written only when set
    EXPECT_TRUE(copy->isMaster());
    EXPECT_TRUE(copy->isPinEnabled());
    EXPECT_EQ(copy->sortMode(), 2);
    EXPECT_EQ(copy->sortOrder(), 1);
    EXPECT_EQ(copy->viewStyle(), 0);
    EXPECT_EQ(copy->iPadPellomarViewType(), 3);
    EXPECT_EQ(copy->iPhonePellomarViewType(), 4);
    EXPECT_EQ(copy->lastScrollPosition(), 812.0f); // stored as a whole number
    ASSERT_TRUE(copy->lastFolder());
    EXPECT_EQ(copy->lastFolder()->absolutePath(), "/srv/films");
    EXPECT_TRUE(copy->isHidingFolder(*hidden));
    EXPECT_FALSE(copy->facebook()->autoPost());
    EXPECT_TRUE(copy->facebook()->alertWhenPosting());

    // Hidden folders by filename exactly; unhide leaves a new list.
    auto other = streamingCacheServerFile("/x/private");
    other->setFilename("private");
    EXPECT_FALSE(copy->isHidingFolder(*other));
    copy->unhideFolder(*other);
    EXPECT_EQ(copy->hiddenFolders()->size(), 1u);
    copy->unhideFolder(*hidden);
    EXPECT_TRUE(copy->hiddenFolders()->empty());
    EXPECT_FALSE(TBAccount().isHidingFolder(*hidden));

    // An old archive under the class name "Account", without the optional keys.
    fnd::Coder::setClassNameAlias("Account", "TBAccount");
    fnd::Dictionary record{{"$class", fnd::Value("Account")},
                           {"name", fnd::Value("Old")},
                           {"pin", fnd::Value("1234")},
                           {"lastScrollPosition", fnd::Value(40)}};
    const fnd::Value legacy(fnd::Dictionary{{"$archive", fnd::Value(1)}, {"$root", fnd::Value(record)}});
    auto old = fnd::Coder::unarchiveObject<TBAccount>(legacy.toPlistData(fnd::Value::Format::Binary), TBAccount::archiveClasses());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->name(), "Old");
    EXPECT_EQ(old->pin(), "1234");
    EXPECT_EQ(old->viewStyle(), 0); // absent: 0, whatever the idiom
    EXPECT_EQ(old->iPadPellomarViewType(), 0);
    EXPECT_EQ(old->lastScrollPosition(), 40.0f);
    ASSERT_TRUE(old->facebook());
    EXPECT_TRUE(old->facebook()->autoPost());
    EXPECT_TRUE(old->facebook()->alertWhenPosting());
}

TEST_F(StreamingCache, ManagerOpensPerAccountAndFallsBackToTheDatabase) {
    auto& cache = FileCacheManager::sharedInstance();
    auto first = accountWithDatabase();
    cache.loadDatabaseForAccount(first);
    auto db = cache.db();
    ASSERT_TRUE(db);
    cache.loadDatabaseForAccount(first);
    EXPECT_EQ(cache.db(), db); // the same account keeps its connection

    auto stored = streamingCacheServerFile("/srv/films/a.mkv");
    stored->setWatched(1);
    stored->setLastPosition(30);
    stored->setDuration(100);
    stored->setDate(fnd::Date::fromUnix(5000));
    stored->setVideoSize({640, 480});
    cache.addOrUpdateFile(stored); // folder not cached: the database only
    EXPECT_EQ(sqlite(db->databasePath(), "select count(*) from file"), "1\n");

    // Not cached: the database answers.
    auto found = cache.getFileForPath("/srv/films/a.mkv", 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->watched(), 1);

    // Cached with a trailing "/": the same folder; the map answers, none for what it lacks.
    cache.loadFilesForPath("/srv/films/");
    EXPECT_EQ(cache.fileCacheForType(0).count("/srv/films"), 1u);
    db->addFile(*streamingCacheServerFile("/srv/films/late.mkv"));
    EXPECT_FALSE(cache.getFileForPath("/srv/films/late.mkv", 0));
    cache.loadFilesForPath("/srv/films");
    EXPECT_TRUE(cache.getFileForPath("/srv/films/late.mkv", 0));

    // Populate keeps an item's own position but takes the rest.
    auto listed = streamingCacheServerFile("/srv/films/a.mkv");
    listed->setLastPosition(12);
    EXPECT_TRUE(cache.populateFileData(*listed));
    EXPECT_EQ(listed->lastPosition(), 12);
    EXPECT_EQ(listed->watched(), 1);
    EXPECT_EQ(listed->duration(), 100);
    EXPECT_EQ(listed->date()->unixSeconds(), 5000);
    EXPECT_EQ(listed->videoSize().width, 640);
    EXPECT_FALSE(cache.populateFileData(*streamingCacheServerFile("/srv/films/unknown.mkv")));

    // An update of a known item rewrites its row instead of adding one.
    listed->setWatched(0);
    cache.addOrUpdateFile(listed);
    EXPECT_EQ(sqlite(db->databasePath(), "select count(*), sum(watched) from file where path = '/srv/films/a.mkv'"),
              "1|0\n");
    EXPECT_EQ(cache.getFileForPath("/srv/films/a.mkv", 0), listed);

    // History: each item once, the latest play last.
    auto b = streamingCacheServerFile("/srv/films/b.mkv");
    for (const auto& played : {listed, b, listed}) cache.addToHistory(played);
    auto history = cache.history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->absolutePath(), "/srv/films/b.mkv");
    EXPECT_EQ(history[1]->absolutePath(), "/srv/films/a.mkv");
    cache.clearFileFromHistory(*b);
    EXPECT_EQ(cache.history().size(), 1u);
    cache.clearAllFilesFromHistory();
    EXPECT_TRUE(cache.history().empty());

    // Another account: another database, the maps stay.
    auto second = std::make_shared<TBAccount>();
    second->setDatabaseFile(std::string(32, 'e'));
    cache.loadDatabaseForAccount(second);
    EXPECT_NE(cache.db(), db);
    EXPECT_EQ(cache.db()->databasePath(), second->fullDatabasePath());
    EXPECT_EQ(cache.fileCacheForType(0).count("/srv/films"), 1u);

    EXPECT_THROW(cache.fileCacheForType(2), fnd::AssertionFailure);
}

// A cached folder keeps rows until a File is asked for: an item filled from the row, one filled
// from the File made of it and the database's own File all agree, and a filed item takes over.
TEST_F(StreamingCache, ItemsFillTheSameFromTheRowAndFromItsFile) {
    auto& cache = FileCacheManager::sharedInstance();
    cache.loadDatabaseForAccount(accountWithDatabase());
    auto stored = streamingCacheServerFile("/srv/films/a.mkv");
    stored->setWatched(1);
    stored->setLastPosition(30.5);
    stored->setDuration(100.25);
    stored->setDate(fnd::Date::fromUnix(5000.75));
    stored->setVideoSize({640, 480});
    stored->setTotalBytes(123456);
    cache.addOrUpdateFile(stored);
    const auto fromDatabase = cache.db()->getFileForPath("/srv/films/a.mkv", 0);
    ASSERT_TRUE(fromDatabase);

    cache.loadFilesForPath("/srv/films");
    auto fromRow = streamingCacheServerFile("/srv/films/a.mkv");
    ASSERT_TRUE(cache.populateFileData(*fromRow));
    const auto record = cache.getFileForPath("/srv/films/a.mkv", 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(cache.getFileForPath("/srv/films/a.mkv", 0), record); // made once
    EXPECT_EQ(cache.fileCacheForType(0)["/srv/films"]["/srv/films/a.mkv"], record);
    auto fromFile = streamingCacheServerFile("/srv/films/a.mkv");
    ASSERT_TRUE(cache.populateFileData(*fromFile));

    for (const File* file : {fromDatabase.get(), record.get(), fromRow.get(), fromFile.get()}) {
        EXPECT_EQ(file->identifier(), fromDatabase->identifier());
        EXPECT_EQ(file->watched(), 1);
        EXPECT_EQ(file->lastPosition(), 30.5);
        EXPECT_EQ(file->duration(), 100.25);
        EXPECT_EQ(file->date()->unixSeconds(), 5000.75);
        EXPECT_EQ(file->videoSize().width, 640);
        EXPECT_EQ(file->videoSize().height, 480);
    }
    EXPECT_EQ(record->absolutePath(), "/srv/films/a.mkv");
    EXPECT_EQ(record->name(), "a.mkv");
    EXPECT_EQ(record->totalBytes(), 123456u);

    // A filed item is the record from then on.
    auto filed = streamingCacheServerFile("/srv/films/a.mkv");
    filed->setWatched(0);
    cache.setFile(filed, "/srv/films/a.mkv", 0);
    EXPECT_EQ(cache.getFileForPath("/srv/films/a.mkv", 0), filed);
    auto later = streamingCacheServerFile("/srv/films/a.mkv");
    ASSERT_TRUE(cache.populateFileData(*later));
    EXPECT_EQ(later->watched(), 0);
}

// Lookups of one folder's items one after another take a shortcut to that folder; a path just
// beside it, below it or not standard must still reach its own folder, or the database.
TEST_F(StreamingCache, EachPathIsLookedUpInItsOwnFolder) {
    auto& cache = FileCacheManager::sharedInstance();
    cache.loadDatabaseForAccount(accountWithDatabase());
    auto db = cache.db();
    for (const char* path : {"/srv/films/a.mkv", "/srv/films/sub/x.mkv", "/srv/filmsX/a.mkv", "/srv/b.mkv"})
        db->addFile(*streamingCacheServerFile(path));
    cache.loadFilesForPath("/srv/films");
    db->addFile(*streamingCacheServerFile("/srv/films/late.mkv")); // after the folder was cached

    struct Case {
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {"/srv/films/a.mkv", true},       // the cached folder
        {"/srv/films/late.mkv", false},   // the cached folder lacks it: the database is not asked
        {"/srv/films/sub/x.mkv", true},   // a folder below, not cached: the database
        {"/srv/filmsX/a.mkv", true},      // a folder beside with the same start: the database
        {"/srv/films/./late.mkv", false}, // the cached folder, written otherwise
        {"/srv/b.mkv", true},             // the parent, not cached
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(cache.getFileForPath("/srv/films/a.mkv", 0)); // the cached folder was found last
        EXPECT_EQ(cache.getFileForPath(c.path, 0) != nullptr, c.found) << c.path;
        auto listed = streamingCacheServerFile(c.path);
        EXPECT_EQ(cache.populateFileData(*listed), c.found) << c.path;
    }

    // Dropped, the folder answers from the database again.
    cache.clearFilesForPath("/srv/films");
    EXPECT_TRUE(cache.getFileForPath("/srv/films/late.mkv", 0));
}

TEST_F(StreamingCache, LocalFilesAreListedButNeverWritten) {
    auto& cache = FileCacheManager::sharedInstance();
    auto owner = accountWithDatabase();
    cache.loadDatabaseForAccount(owner);
    const std::string documents = fnd::Sandbox::documentsDirectory();
    fnd::FileManager::createDirectory(documents, true);
    for (const char* name : {"clip.mkv", "notes.txt", "LOUD.MKV"})
        std::ofstream(documents + "/" + name) << "12345";

    auto files = cache.filesForType(1);
    ASSERT_EQ(files.size(), 1u); // extensions compared as written
    const auto& clip = files[0];
    EXPECT_EQ(clip->filename(), "clip.mkv");
    EXPECT_EQ(clip->name(), "clip.mkv");
    EXPECT_EQ(clip->absolutePath(), documents + "/clip.mkv");
    EXPECT_EQ(clip->localPath(), documents + "/clip.mkv");
    EXPECT_EQ(clip->localType(), 1);
    EXPECT_EQ(clip->type(), 1);
    EXPECT_EQ(clip->totalBytes(), 5u);
    EXPECT_TRUE(clip->date());

    cache.addOrUpdateFile(clip);
    cache.addToHistory(clip);
    EXPECT_EQ(sqlite(cache.db()->databasePath(), "select (select count(*) from file) + (select count(*) from history)"),
              "0\n");
    EXPECT_FALSE(cache.localFileExists(*clip));
    EXPECT_TRUE(cache.filesForType(1, false).empty());

    // A stored local record is found and follows the listed files.
    auto stored = streamingCacheServerFile(documents + "/old.mkv", 1);
    cache.db()->addFile(*stored);
    EXPECT_TRUE(cache.localFileExists(*stored));
    files = cache.filesForType(1);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1]->absolutePath(), documents + "/old.mkv");
    cache.clearFile(*stored);
    EXPECT_FALSE(cache.localFileExists(*stored));
}

TEST_F(StreamingCache, WithoutADatabaseLookupsAnswerNone) {
    auto& cache = FileCacheManager::sharedInstance();
    auto file = streamingCacheServerFile("/srv/a.mkv");
    cache.addOrUpdateFile(file);
    cache.addToHistory(file);
    EXPECT_FALSE(cache.getFileForPath("/srv/a.mkv", 0));
    EXPECT_TRUE(cache.history().empty());
    EXPECT_FALSE(cache.localFileExists(*file));
    EXPECT_FALSE(cache.db());
}

// Folder loads and duration sorts run on loading queues while the main thread stores play state.
TEST_F(StreamingCache, LoadsSortsAndWritesFromSeveralThreadsTakeTurns) {
    auto& cache = FileCacheManager::sharedInstance();
    auto owner = accountWithDatabase();
    cache.loadDatabaseForAccount(owner);
    for (int i = 0; i < 20; ++i) {
        auto file = streamingCacheServerFile("/srv/films/" + std::to_string(i) + ".mkv");
        file->setDuration(i);
        cache.addOrUpdateFile(file);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 30; ++round) {
                if (t == 0) cache.loadFilesForPath("/srv/films");
                auto a = streamingCacheServerFile("/srv/films/" + std::to_string(round % 20) + ".mkv");
                auto b = streamingCacheServerFile("/srv/films/" + std::to_string((round + 7) % 20) + ".mkv");
                (void)a->sortByDuration(*b);
                if (t == 2) {
                    a->setWatched(round % 2);
                    cache.addOrUpdateFile(a);
                    cache.addToHistory(a);
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(sqlite(cache.db()->databasePath(), "select count(*) from file"), "20\n");
    EXPECT_EQ(cache.history().size(), 20u);
}

// The road of a server folder screen across two launches: the folder listed by the fake server,
// its cached records loaded, a video played and stored; then a new process (settings, defaults
// and cache read again from the files) lists the same folder and fills it from the database.
TEST_F(StreamingCache, AfterARestartAListingFromTheServerIsFilledFromTheCache) {
    testsupport::ManualClock clock(fnd::Date::fromUnix(1797255204));
    testsupport::TempDir media;
    std::filesystem::create_directories(media.path() / "Films");
    testsupport::ClipSpec clip;
    for (const char* name : {"beach.mp4", "clip.mp4"}) {
        clip.name = name;
        ASSERT_FALSE(testsupport::makeClip(media.path() / "Films", clip).empty());
    }
    fakepellomar::PellomarServer::Options options;
    options.media = media.path().string();
    fakepellomar::PellomarServer server(options);
    InterfaceEngine::resetForTesting();
    Settings::resetForTesting();
    HTTPRequest::setTimeoutForTesting(300); // a loaded machine; the time-out is not what is checked here

    auto& cache = FileCacheManager::sharedInstance();
    // A launch as the application delegate's streaming start makes it: the account's database
    // made and the account list saved the first time, then opened.
    auto launch = [&] {
        auto account = Settings::sharedInstance().security().currentAccount();
        EXPECT_TRUE(account);
        if (!account) return std::shared_ptr<TBAccount>();
        if (!account->databaseFile()) {
            account->createDatabase();
            Settings::sharedInstance().saveSecurity();
        }
        cache.loadDatabaseForAccount(account);
        auto interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Den", server.port()));
        EXPECT_EQ(interface->announce(), ServerInterface::kAnnounceAccepted);
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        return account;
    };
    // The folder screen: the listing, the folder's records cached, each item filled.
    auto listFilms = [&](std::vector<bool>& filled) {
        auto folder = std::make_shared<File>();
        folder->setIsDirectory(true);
        folder->setAbsolutePath("/Films/");
        auto items = InterfaceEngine::sharedInstance().currentInterface()->filesForFolder(*folder, false, false);
        cache.loadFilesForPath(folder->absolutePath());
        filled.clear();
        for (const auto& item : items)
            filled.push_back(cache.populateFileData(*item));
        return items;
    };

    auto first = launch();
    ASSERT_TRUE(first);
    std::vector<bool> filled;
    auto items = listFilms(filled);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(filled, (std::vector<bool>{false, false}));
    const auto played = items[1];
    ASSERT_EQ(played->absolutePath(), "/Films/clip.mp4");
    played->setWatched(1);
    played->setLastPosition(1.75);
    played->setDuration(3.04);
    played->setVideoSize({160, 90});
    cache.addOrUpdateFile(played);
    cache.addToHistory(played);
    const auto playedDate = played->date();
    const std::string databasePath = first->fullDatabasePath();
    first.reset();
    items.clear();

    // The process ends: the defaults reach their file, and everything held in memory goes.
    ASSERT_TRUE(fnd::UserDefaults::standard().synchronize());
    fnd::UserDefaults::resetForTesting();
    Settings::resetForTesting();
    FileCacheManager::resetForTesting();
    InterfaceEngine::resetForTesting();

    auto second = launch();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fullDatabasePath(), databasePath); // the same database, not a new one
    items = listFilms(filled);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(filled, (std::vector<bool>{false, true}));
    const auto& again = *items[1];
    EXPECT_EQ(again.watched(), 1);
    EXPECT_EQ(again.lastPosition(), 1.75);
    EXPECT_EQ(again.duration(), 3.04);
    EXPECT_EQ(again.videoSize().width, 160);
    EXPECT_EQ(again.videoSize().height, 90);
    EXPECT_EQ(again.date().has_value(), playedDate.has_value());
    if (playedDate && again.date()) {
        EXPECT_EQ(again.date()->unixSeconds(), playedDate->unixSeconds());
    }
    EXPECT_GT(again.identifier(), 0);
    auto history = cache.history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->absolutePath(), "/Films/clip.mp4");

    // Played again after the restart: its row is updated and the history keeps it once.
    items[1]->setLastPosition(2.5);
    cache.addOrUpdateFile(items[1]);
    cache.addToHistory(items[1]);
    EXPECT_EQ(sqlite(databasePath, "select count(*), lastPosition from file"), "1|2.5\n");
    EXPECT_EQ(cache.history().size(), 1u);

    InterfaceEngine::resetForTesting();
    HTTPRequest::setTimeoutForTesting(0);
}
