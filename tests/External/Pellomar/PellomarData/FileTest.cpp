#include "External/libraries/MediaItems/File.h"

#include "External/Pellomar/PellomarData/FileCacheManager.h"
#include "External/libraries/Core/SQLiteDatabase.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MD5.h"

#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

using fnd::text::Ordering;

namespace {

std::shared_ptr<File> named(const std::string& name) {
    auto file = std::make_shared<File>();
    file->setName(name);
    file->setFilename(name);
    return file;
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<File>>& files) {
    std::vector<std::string> names;
    for (const auto& f : files)
        names.push_back(f->name().value_or(""));
    return names;
}

} // namespace

TEST(File, AbsolutePathsFollowTheParentAndTheDirectoryFlag) {
    File orphan;
    orphan.setFilename("clip.mp4");
    EXPECT_EQ(orphan.absolutePath(), "/");

    auto b = named("b");
    b->setIsDirectory(true);
    EXPECT_FALSE(b->isVideo());
    b->setParentAbsolutePath("/a/");
    EXPECT_EQ(b->absolutePath(), "/a/b/");

    auto c = named("c.mp4");
    c->setParentAbsolutePath("/a/");
    EXPECT_EQ(c->absolutePath(), "/a/c.mp4");
    EXPECT_TRUE(c->isVideo());

    // A loaded subtree follows a move of its top.
    auto inner = named("inner");
    inner->setIsDirectory(true);
    auto deep = named("deep.avi");
    inner->setSubItems(std::make_shared<File::FileList>(File::FileList{deep}));
    b->setSubItems(std::make_shared<File::FileList>(File::FileList{inner, named("top.mkv")}));
    b->setParentAbsolutePath("/x/");
    EXPECT_EQ(b->absolutePath(), "/x/b/");
    EXPECT_EQ(inner->absolutePath(), "/x/b/inner/");
    EXPECT_EQ(deep->absolutePath(), "/x/b/inner/deep.avi");
    EXPECT_EQ((*b->subItems())[1]->absolutePath(), "/x/b/top.mkv");
    EXPECT_TRUE(b->hasSubFiles());
    EXPECT_TRUE(b->hasSubDirectories());
    EXPECT_FALSE(inner->hasSubDirectories());

    // A path a server gave is kept as given, until the parent changes.
    c->setAbsolutePath("/server/path/c.mp4");
    EXPECT_EQ(c->absolutePath(), "/server/path/c.mp4");
    c->setParentAbsolutePath("/z/");
    EXPECT_EQ(c->absolutePath(), "/z/c.mp4");

    File relative;
    relative.setFilename("f.mov");
    EXPECT_EQ(relative.relativePath(), "f.mov");
    relative.setParentRelativePath("Videos/Trips/");
    EXPECT_EQ(relative.relativePath(), "Videos/Trips/f.mov");
    EXPECT_EQ(relative.fileExtension(), "mov");
    relative.setFilename("LOUD.AVI");
    EXPECT_EQ(relative.fileExtension(), "avi");
    EXPECT_TRUE(relative.hasEqualPathTo(relative));
}

TEST(File, NamesSizesAndTimesAsTheListsShowThem) {
    File file;
    EXPECT_EQ(file.displayName(), std::nullopt);
    file.setName("my.holiday.clip.mov");
    EXPECT_EQ(file.displayName(), "my holiday clip");
    EXPECT_EQ(file.title(), "my holiday clip");

    struct Size {
        std::uint64_t bytes;
        const char* text;
    } sizes[] = {
        {0, "0 bytes"},   {1022, "1022 bytes"},      {1023, "1.0 KB"},          {1048576, "1.0 MB"},
        {1536, "1.5 KB"}, {1073741824ull, "1.0 GB"}, {5ull << 40, "5120.0 GB"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(File::formatSize(s.bytes), s.text) << s.bytes;
    EXPECT_EQ(file.formattedSize(), "");
    file.setTotalBytes(2048);
    EXPECT_EQ(file.formattedSize(), "2.0 KB");

    // No duration: no time text and no watched mark.
    EXPECT_EQ(file.timeString(), std::nullopt);
    EXPECT_EQ(file.watchedImage(), nullptr);
    file.setDuration(125);
    EXPECT_EQ(file.timeString(), "02:05");

    EXPECT_EQ(file.count(), -1);
    EXPECT_EQ(file.folderString(), "");
    EXPECT_NE(file.description().find(" my.holiday.clip.mov"), std::string::npos);
    file.setSubItemCount(7);
    EXPECT_EQ(file.subItemCount(), 7);
    EXPECT_EQ(File().subItemCount(), 0);
}

TEST(File, ExtensionListsAndWhatAnItemSupports) {
    EXPECT_EQ(File::fileExtensions().size(), 20u);
    EXPECT_EQ(File::directlyDownloadableFileExtensions().size(), 20u);
    EXPECT_EQ(File::nonNativeFileExtensions().size(), 17u);
    EXPECT_EQ(File::nativeFileExtensions(), (std::vector<std::string>{"mov", "mp4", "m4v"}));
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(File::fileExtensions()), sorted(File::directlyDownloadableFileExtensions()));

    struct Case {
        const char* name;
        const char* absolute;
        bool download, stream;
    } cases[] = {
        {"film.avi", "/v/film.avi", true, false},
        {"film.AVI", "/v/film.AVI", false, false}, // the download list is compared as written
        {"clip.MP4", "/v/clip.MP4", false, true},  // the stream test lower-cases
        {"clip.m4v", "/v/clip.m4v", true, true},
        {"notes.txt", "/v/notes.txt", false, false},
    };
    for (const auto& c : cases) {
        File file;
        file.setName(c.name);
        file.setAbsolutePath(c.absolute);
        EXPECT_EQ(file.supportsDirectDownload(), c.download) << c.name;
        EXPECT_EQ(file.supportsDirectStream(), c.stream) << c.name;
    }

    auto tracks = [](int n) { return std::vector<FileStreamInfo>(std::size_t(n)); };
    File one;
    EXPECT_FALSE(one.loadedStreamInformation());
    one.setVideoStreams(tracks(1));
    one.setAudioStreams(tracks(1));
    one.setSubtitleStreams(tracks(1));
    EXPECT_TRUE(one.loadedStreamInformation());
    EXPECT_FALSE(one.hasSelectableStreams());
    one.setSubtitleStreams(tracks(2));
    EXPECT_TRUE(one.hasSelectableStreams());
    File audio;
    audio.setAudioStreams(tracks(2));
    EXPECT_TRUE(audio.hasSelectableStreams());

    File folder;
    folder.setIsDirectory(true);
    EXPECT_FALSE(folder.canMultiSelect()) << "a directory is not fully downloaded";
    EXPECT_TRUE(File().canMultiSelect());
}

TEST(File, ArchivesRoundTripWithTheirKeys) {
    auto folder = named("Trips");
    folder->setIsDirectory(true);
    folder->setDateString("2013-01-05 14:03:07");
    folder->setParentAbsolutePath("/srv/videos/");
    folder->setLocalPath("downloads/Trips");
    auto clip = named("beach.mkv");
    clip->setParentAbsolutePath("/srv/videos/Trips/");
    folder->setSubItems(std::make_shared<File::FileList>(File::FileList{clip}));

    fnd::Data data = fnd::Coder::archivedData(folder);
    ASSERT_FALSE(data.empty());

    // The keys, verbatim.
    auto plist = fnd::Value::fromPlistData(data);
    ASSERT_TRUE(plist);
    const fnd::Value& root = (*plist)["$root"];
    EXPECT_EQ(root["$class"].stringValue(), "File");
    EXPECT_EQ(root["name"].stringValue(), "Trips");
    EXPECT_EQ(root["filename"].stringValue(), "Trips");
    EXPECT_EQ(root["dateString"].stringValue(), "2013-01-05 14:03:07");
    EXPECT_EQ(root["parentAbsolutePath"].stringValue(), "/srv/videos/");
    EXPECT_EQ(root["absolutePath"].stringValue(), "/srv/videos/Trips/");
    EXPECT_TRUE(root["isDirectory"].boolValue());
    EXPECT_EQ(root["localPath"].stringValue(), "downloads/Trips");
    EXPECT_EQ(root["subItems"].count(), 1u);

    auto back = fnd::Coder::unarchiveObject<File>(data, {"File"});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "Trips");
    EXPECT_EQ(back->filename(), "Trips");
    EXPECT_EQ(back->dateString(), "2013-01-05 14:03:07");
    EXPECT_EQ(back->parentAbsolutePath(), "/srv/videos/");
    EXPECT_EQ(back->absolutePath(), "/srv/videos/Trips/");
    EXPECT_TRUE(back->isDirectory());
    EXPECT_FALSE(back->isVideo());
    EXPECT_EQ(back->localPath(), "downloads/Trips");
    ASSERT_TRUE(back->subItems());
    ASSERT_EQ(back->subItems()->size(), 1u);
    EXPECT_EQ((*back->subItems())[0]->absolutePath(), "/srv/videos/Trips/beach.mkv");
    EXPECT_TRUE((*back->subItems())[0]->isVideo());

    // Absent keys read as none.
    auto plain =
        fnd::Coder::unarchiveObject<File>(fnd::Coder::archivedData(std::make_shared<File>()), {"File"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name(), std::nullopt);
    EXPECT_EQ(plain->localPath(), std::nullopt);
    EXPECT_EQ(plain->subItems(), nullptr);
    EXPECT_EQ(plain->absolutePath(), "/");
}

// A listed item's file name is its name held once; renaming it later must not rename the file,
// and the archive and the paths still see the file name.
TEST(File, AFileNameTakenFromTheNameKeepsItThroughARename) {
    auto clip = std::make_shared<File>();
    clip->setName("beach.mkv");
    clip->setFilenameToName();
    clip->setParentAbsolutePath("/srv/videos/");
    EXPECT_EQ(clip->filename(), "beach.mkv");
    EXPECT_EQ(clip->relativePath(), "beach.mkv");
    EXPECT_EQ(clip->absolutePath(), "/srv/videos/beach.mkv");
    auto plist = fnd::Value::fromPlistData(fnd::Coder::archivedData(clip));
    ASSERT_TRUE(plist);
    EXPECT_EQ((*plist)["$root"]["filename"].stringValue(), "beach.mkv");

    clip->setName("Beach day");
    EXPECT_EQ(clip->name(), "Beach day");
    EXPECT_EQ(clip->filename(), "beach.mkv");
    clip->setFilename("sea.mkv");
    clip->setName("Sea");
    EXPECT_EQ(clip->filename(), "sea.mkv");

    // Without a name there is no file name either.
    File unnamed;
    unnamed.setFilenameToName();
    EXPECT_EQ(unnamed.filename(), std::nullopt);
}

TEST(File, ARowOfTheStreamingCacheDatabase) {
    testsupport::TempDir dir;
    SQLiteDatabase db(dir.file("cache.db"));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(
        db.executeUpdate("CREATE TABLE file (id INTEGER PRIMARY KEY, title TEXT, path TEXT, watched INTEGER,"
                         " duration REAL, lastPosition REAL, date REAL, type INTEGER, localPath TEXT,"
                         " bytes INTEGER, width INTEGER, height INTEGER)"));
    ASSERT_TRUE(
        db.executeUpdate("INSERT INTO file VALUES (7, 'Beach', '/srv/beach.mkv', 2, 61.5, 12.25, 0, 1,"
                         " 'downloads/beach.mkv', 5000000000, 1280, 720)"));
    ASSERT_TRUE(db.executeUpdate("INSERT INTO file (id, title, date) VALUES (8, NULL, 1357394587)"));
    auto rows = db.executeQuery("SELECT * FROM file ORDER BY id");
    ASSERT_TRUE(rows && rows->next());
    File beach(*rows);
    EXPECT_EQ(beach.name(), "Beach");
    EXPECT_EQ(beach.absolutePath(), "/srv/beach.mkv");
    EXPECT_EQ(beach.identifier(), 7);
    EXPECT_EQ(beach.watched(), 2);
    EXPECT_DOUBLE_EQ(beach.duration(), 61.5);
    EXPECT_DOUBLE_EQ(beach.lastPosition(), 12.25);
    EXPECT_EQ(beach.date(), fnd::Date::fromUnix(0)) << "a date of 0 is 1 January 1970";
    EXPECT_EQ(beach.type(), 1);
    EXPECT_EQ(beach.localPath(), "downloads/beach.mkv");
    EXPECT_EQ(beach.totalBytes(), 5000000000ull);
    EXPECT_EQ(beach.videoSize(), (fnd::Size{1280, 720}));
    ASSERT_TRUE(rows->next());
    File sparse(*rows);
    EXPECT_EQ(sparse.name(), std::nullopt);
    EXPECT_EQ(sparse.date(), fnd::Date::fromUnix(1357394587));
}

TEST(File, DatesAndTheirTexts) {
    File dated;
    dated.setDateString("2013-01-05 14:03:07");
    ASSERT_TRUE(dated.date());
    testsupport::ManualClock clock;
    File now;
    ASSERT_TRUE(now.date()) << "no server date: now";
    EXPECT_EQ(*now.date(), fnd::Date::now());
    clock.advance(60);
    EXPECT_EQ(*now.date(), fnd::Date::now().addingSeconds(-60)) << "computed once, not again on each call";
    EXPECT_LT(*dated.date(), *now.date());
    EXPECT_EQ(dated.sortByDate(now), Ordering::Ascending);
    EXPECT_EQ(dated.sortByDateReverse(now), Ordering::Descending);
    EXPECT_TRUE(dated.formattedDate());
    EXPECT_TRUE(dated.formattedDateFull());
    EXPECT_NE(dated.formattedDateFull()->find("2013"), std::string::npos);
    File broken;
    broken.setDateString("yesterday");
    EXPECT_EQ(broken.date(), std::nullopt);
    EXPECT_EQ(broken.formattedDate(), std::nullopt);
}

TEST(File, NamesSortNumericallyIgnoringCase) {
    std::vector<std::shared_ptr<File>> files;
    for (const char* n : {"clip 10.avi", "Clip 2.avi", "beach.mov", "CLIP 1.avi", "Äpfel.mkv", "clip 2.avi"})
        files.push_back(named(n));
    auto ascending = files;
    std::stable_sort(ascending.begin(), ascending.end(),
                     [](const auto& a, const auto& b) { return a->sortByName(*b) == Ordering::Ascending; });
    EXPECT_EQ(namesOf(ascending), (std::vector<std::string>{"beach.mov", "CLIP 1.avi", "Clip 2.avi",
                                                            "clip 2.avi", "clip 10.avi", "Äpfel.mkv"}));
    auto descending = files;
    std::stable_sort(descending.begin(), descending.end(), [](const auto& a, const auto& b) {
        return a->sortByNameReverse(*b) == Ordering::Ascending;
    });
    EXPECT_EQ(namesOf(descending).front(), "Äpfel.mkv");
    EXPECT_EQ(namesOf(descending).back(), "beach.mov");

    struct Case {
        const char *a, *b;
        Ordering order;
    } cases[] = {
        {"2", "10", Ordering::Ascending}, {"a", "B", Ordering::Ascending},  {"ABC", "abc", Ordering::Same},
        {"x9", "x09", Ordering::Same},    {"b", "a", Ordering::Descending},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(named(c.a)->sortByName(*named(c.b)), c.order) << c.a << " " << c.b;
        EXPECT_EQ(named(c.a)->sortByNameReverse(*named(c.b)), Ordering(-int(c.order))) << c.a << " " << c.b;
    }
}

TEST(File, DurationSortsFillBothItemsFromTheStreamingCacheFirst) {
    FileCacheManager::resetForTesting();
    auto& cache = FileCacheManager::sharedInstance();
    cache.loadFilesForPath("/srv/films/"); // a trailing "/" names the same folder
    for (auto [path, seconds] : {std::pair{"/srv/films/long.avi", 5400.0}, {"/srv/films/short.avi", 90.0}}) {
        auto record = std::make_shared<File>();
        record->setAbsolutePath(path);
        record->setDuration(seconds);
        record->setWatched(1);
        record->setVideoSize({640, 360});
        cache.addOrUpdateFile(record);
    }
    auto listed = [](const char* path) {
        auto file = std::make_shared<File>();
        file->setAbsolutePath(path);
        return file;
    };
    auto longer = listed("/srv/films/long.avi"), shorter = listed("/srv/films/short.avi");
    shorter->setLastPosition(33);
    EXPECT_EQ(longer->sortByDuration(*shorter), Ordering::Descending);
    EXPECT_TRUE(longer->populated());
    EXPECT_TRUE(shorter->populated());
    EXPECT_DOUBLE_EQ(shorter->duration(), 90.0);
    EXPECT_DOUBLE_EQ(shorter->lastPosition(), 33) << "its own position stays";
    EXPECT_EQ(shorter->watched(), 1);
    EXPECT_EQ(shorter->videoSize(), (fnd::Size{640, 360}));
    EXPECT_EQ(shorter->sortByLength(*longer), Ordering::Ascending);
    EXPECT_EQ(shorter->sortByDurationReverse(*longer), Ordering::Descending);
    EXPECT_EQ(shorter->sortByLengthReverse(*shorter), Ordering::Same);

    // Unknown to the cache: stays unpopulated, compares by what it has.
    auto stranger = listed("/srv/elsewhere/x.avi");
    EXPECT_EQ(stranger->sortByDuration(*shorter), Ordering::Ascending);
    EXPECT_FALSE(stranger->populated());

    // Local files are never written.
    auto local = listed("/srv/films/local.avi");
    local->setLocalType(1);
    cache.addOrUpdateFile(local);
    EXPECT_EQ(cache.getFileForPath("/srv/films/local.avi", 0), nullptr);
    FileCacheManager::resetForTesting();
}

TEST(File, LocalCopiesAndUniqueNames) {
    testsupport::TempDir dir;
    File file;
    EXPECT_EQ(file.fullLocalPath(), std::nullopt);
    EXPECT_FALSE(file.remove()) << "no local path";
    file.setLocalPath(dir.file("copy.avi"));
    file.setLocalType(1);
    EXPECT_EQ(file.fullLocalPath(), dir.file("copy.avi"));
    EXPECT_FALSE(file.remove()) << "nothing there to delete";
    std::ofstream(dir.file("copy.avi")) << "bytes";
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("copy.avi")));
    file.setLocalType(0);
    file.setLocalPath("downloads/copy.avi");
    EXPECT_EQ(file.fullLocalPath(), file.fileStoreDirectory() + "/downloads/copy.avi");

    File remote;
    remote.setAbsolutePath("/srv/a.mkv");
    remote.setTotalBytes(123456789012ll);
    EXPECT_EQ(remote.uniqueFileName(), fnd::md5Hex("/srv/a.mkv-123456789012"));
}

TEST(File, LiveItemsAreCounted) {
    const int before = File::allocCount();
    {
        auto a = std::make_shared<File>();
        File b;
        EXPECT_EQ(File::allocCount(), before + 2);
        EXPECT_TRUE(File::showAllocCount());
    }
    EXPECT_EQ(File::allocCount(), before);
}

// Items made on threads that end before them, and on more threads at once than the count keeps
// apart, are still counted until they are dropped, wherever that happens.
TEST(File, LiveItemsAreCountedAcrossThreads) {
    const int before = File::allocCount();
    constexpr int kThreads = 80;
    std::vector<std::shared_ptr<File>> made(kThreads);
    std::mutex lock;
    std::condition_variable allMade;
    int waiting = 0;
    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n)
        threads.emplace_back([&, n] {
            made[n] = std::make_shared<File>();
            auto dropped = std::make_shared<File>();
            // Every thread holds its place until all have made theirs.
            std::unique_lock held(lock);
            if (++waiting == kThreads) allMade.notify_all();
            allMade.wait(held, [&] { return waiting == kThreads; });
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(File::allocCount(), before + kThreads);

    std::thread([&] { made.resize(kThreads / 2); }).join();
    EXPECT_EQ(File::allocCount(), before + kThreads / 2);
    made.clear();
    EXPECT_EQ(File::allocCount(), before);
}

// A server's figures of an item (its track lists and picture size) arrive on the thread that asked
// for its picture while the screens read them on the main thread: every read sees one whole list
// and one whole size as written, never a list being replaced or half of a size.
TEST(File, TrackListsAndSizeReplacedOnAnotherThreadReadWhole) {
    File item;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 3000; ++round) {
            const int count = 1 + round % 9; // lists of changing length, so they are reallocated
            std::vector<FileStreamInfo> list(std::size_t(count),
                                             FileStreamInfo{"id", "en", std::to_string(count), ""});
            item.setVideoStreams(list);
            item.setAudioStreams(list);
            item.setSubtitleStreams(std::move(list));
            item.setVideoSize({double(round), double(round)});
        }
        done = true;
    });
    int torn = 0, reads = 0;
    while (!done) {
        for (const auto& list : {item.videoStreams(), item.audioStreams(), item.subtitleStreams()}) {
            if (!list) continue;
            ++reads;
            for (const auto& track : *list)
                torn += track.descr != std::to_string(list->size());
        }
        const auto size = item.videoSize();
        torn += size.width != size.height;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " lists read";
    ASSERT_TRUE(item.videoStreams());
    EXPECT_EQ(item.videoStreams()->size(), std::size_t(1 + 2999 % 9));
    EXPECT_EQ(item.videoSize().width, 2999);
}
