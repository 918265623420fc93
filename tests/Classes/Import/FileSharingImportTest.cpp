// Files and zip archives a computer drops into the file-sharing folder, taken into a vault folder.
#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Import/FileSystemImport.h"
#include "Classes/Import/ImportStatusToolbarView.h"
#include "Classes/Import/USBImportViewController.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "ImportFixture.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "support/MainLoopWaits.h"
#include "support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace importtest {
namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

// A file system of its own (tmpfs) over a folder while the test runs: bytes to spare, room for only
// so many files (the folder itself is one). Mounting needs the right to mount.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::string folder) : folder_(std::move(folder)) {}
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    // Mounts it, or changes its room once mounted.
    bool mount(int files) {
        const std::string options = "size=512m,mode=0755,nr_inodes=" + std::to_string(files);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", mounted_ ? MS_REMOUNT : 0, options.c_str()) != 0) return false;
        mounted_ = true;
        return true;
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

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
    void fileImportFileRefused(const std::string&, const std::string& message) override {
        refusals.push_back(message);
    }
    void fileImportFilesFinished() override { messages.push_back("finished"); }
    void fileImportFilesCancelled() override { messages.push_back("cancelled"); }
    std::vector<std::string> messages;
    std::vector<std::string> refusals;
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
        testsupport::turnMainLoopUntil([&] { return !importer->isRunning(); });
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
        testsupport::turnMainLoopUntil(
            [&] { return importer->passesForTesting() >= passes || !importer->importing(); });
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
    struct Entry {
        std::string name; // any bytes, NULs included
        std::string data;
        bool deflate = true;
    };
    // A zip that Python's zipfile writes from `entries`. zipfile cuts a name at a NUL, so such a
    // name is written with "\x01" in its place and the bytes are mended in the archive afterwards.
    std::string pythonZip(const std::string& archive, const std::vector<Entry>& entries) {
        const std::string list = outside.file("entries-" + std::to_string(++zips_));
        std::string lines;
        auto hex = [](const std::string& bytes) {
            static const char* digits = "0123456789abcdef";
            std::string out;
            for (unsigned char c : bytes) {
                out += digits[c >> 4];
                out += digits[c & 15];
            }
            return out;
        };
        for (const auto& e : entries)
            lines += hex(e.name) + " x" + hex(e.data) + " " + (e.deflate ? "1" : "0") + "\n";
        write(list, lines);
        const std::string script = R"(
import sys, zipfile
archive, listing = sys.argv[1], sys.argv[2]
names = []
with zipfile.ZipFile(archive, 'w') as z:
    for line in open(listing):
        name, data, deflate = line.split()
        name, data = bytes.fromhex(name), bytes.fromhex(data[1:])
        names.append(name)
        info = zipfile.ZipInfo(name.replace(b'\0', b'\1').decode('latin-1'), (2020, 5, 17, 10, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED if deflate == '1' else zipfile.ZIP_STORED
        info.external_attr = 0o644 << 16
        z.writestr(info, data)
raw = open(archive, 'rb').read()
for name in names:
    if b'\0' in name: raw = raw.replace(name.replace(b'\0', b'\1'), name)
open(archive, 'wb').write(raw)
)";
        write(outside.file("makezip.py"), script);
        const auto result = runCommand(std::string(testsupport::python3()) + " " + shellQuote(outside.file("makezip.py")) + " " + shellQuote(archive) +
                                       " " + shellQuote(list) + " 2>&1");
        EXPECT_EQ(result.status, 0) << result.output;
        return archive;
    }
    // Nothing outside the vault's folders was written by an archive, and no temporary is left.
    static void expectNothingEscaped() {
        const auto found = runCommand("find " + shellQuote(fnd::Sandbox::root()) + " /tmp -maxdepth 3 -name 'escaped*' -o -name '.unzip-*' 2>/dev/null");
        EXPECT_EQ(found.output, "");
    }
    static void write(const std::string& path, const std::string& bytes) {
        fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(path), true);
        ASSERT_TRUE(fnd::FileManager::writeData(path, bytes, false));
    }
    static std::string read(const std::string& path) {
        auto data = fnd::FileManager::contentsAtPath(path);
        return data ? std::string(data->begin(), data->end()) : std::string("<missing>");
    }
    // The bytes of a real picture, different for each `n`.
    std::string photo(int n) const { return read(makePicture("photo-" + std::to_string(n) + ".jpg", 40 + n, 30)); }

    std::shared_ptr<RecordingImportDelegate> recorder = std::make_shared<RecordingImportDelegate>();
    std::shared_ptr<FileSystemImport> importer;
    testsupport::TempDir outside;
    int zips_ = 0;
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

// A file with a video's extension that no player opens would be an item that never plays.
TEST_F(FileSharingImportTest, VideosThatCannotPlayStayWithAMessage) {
    write(shared("notes.mp4"), "a text, not a movie");
    write(shared("empty.mov"), "");
    const std::string sound = testsupport::makeAudioOnlyClip(scratch(""), "sound.m4a");
    ASSERT_TRUE(fnd::FileManager::copyItem(sound, shared("sound.mp4")));
    const std::string clip = testsupport::makeClip(scratch(""), {.name = "real.mp4"});
    ASSERT_TRUE(fnd::FileManager::copyItem(clip, shared("real.mp4")));
    importer->importFilesIntoFolder(folder);
    waitForPass(1);
    runToEnd();

    EXPECT_EQ(importedNames(), std::vector<std::string>{"real.mp4"});
    for (const char* name : {"notes.mp4", "empty.mov", "sound.mp4"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fnd::FileManager::fileExists(shared(name)));
        EXPECT_NE(std::find(recorder->messages.begin(), recorder->messages.end(), std::string("error ") + name),
                  recorder->messages.end());
        const std::string expected = fnd::format(FileSystemImport::kKeptFormat, name, "it is not a video that can be played");
        EXPECT_NE(std::find(recorder->refusals.begin(), recorder->refusals.end(), expected), recorder->refusals.end());
    }
    EXPECT_EQ(importer->current(), 1);
}

TEST_F(FileSharingImportTest, OneCancelEndsThisRunAndEveryLaterOne) {
    const std::string photo = makePicture("source.jpg", 60, 40);
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("a.jpg")));
    importer->importFilesIntoFolder(folder);
    waitForPass(1);
    importer->cancel();
    clock.advance(FileSystemImport::kSettleInterval);
    testsupport::turnMainLoopUntil([&] { return ended(); });
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"started 1", "cancelled"}));
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("a.jpg")));
    EXPECT_EQ(DeviceIdleTimer::sharedInstance().idleTimerDisabledCounter(), 0u);

    recorder->messages.clear();
    importer->importFilesIntoFolder(folder);
    waitForPass(2);
    clock.advance(FileSystemImport::kSettleInterval);
    testsupport::turnMainLoopUntil([&] { return ended(); });
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"started 1", "cancelled"}));
    EXPECT_TRUE(fnd::FileManager::fileExists(shared("a.jpg")));
}

TEST_F(FileSharingImportTest, ArchivesUnpackIntoTheFolderAndThenGo) {
    const std::string source = outside.file("zip");
    const std::string jpeg = read(makePicture("p.jpg", 40, 30));
    write(source + "/Picture Import 3", jpeg);
    write(source + "/__MACOSX/._Picture Import 3", "resource fork");
    write(source + "/.DS_Store", "finder");
    const std::string oldBeach = photo(1), newBeach = photo(2);
    write(source + "/Trip/beach.jpg", newBeach);
    write(source + "/Trip/.hidden", "hidden");
    ASSERT_TRUE(fnd::FileManager::setModificationDate(source + "/Trip/beach.jpg", fnd::Date::fromUnix(1'600'000'000)));
    write(imported("Trip/beach.jpg"), oldBeach);
    zipUp(source, shared("holiday.zip"), "-r .");

    ASSERT_TRUE(importer->unpackArchive(shared("holiday.zip"), folder));
    EXPECT_FALSE(fnd::FileManager::fileExists(shared("holiday.zip")));
    EXPECT_EQ(read(imported("Picture Import 3.jpg")), jpeg);
    EXPECT_EQ(read(imported("Trip/beach.jpg")), oldBeach) << "an existing file is never replaced";
    EXPECT_EQ(read(imported("Trip/beach - 1.jpg")), newBeach) << "the entry takes the vault's free name";
    EXPECT_NEAR(fnd::FileManager::attributesOfItem(imported("Trip/beach - 1.jpg"))->modificationDate.unixSeconds(),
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

// Inside an archive as outside: a video no player opens stays out with a message naming the
// archive and the entry, the rest comes in, and the archive stays until all of it could.
TEST_F(FileSharingImportTest, VideosInArchivesThatCannotPlayStayOutWithAMessage) {
    const std::string source = outside.file("mixed");
    write(source + "/clips/notes.mp4", "a text, not a movie");
    write(source + "/clips/empty.mov", "");
    ASSERT_TRUE(fnd::FileManager::copyItem(testsupport::makeAudioOnlyClip(scratch(""), "sound.m4a"),
                                           source + "/clips/sound.MP4"));
    const std::string clip = testsupport::makeClip(scratch(""), {.name = "real.mp4"});
    ASSERT_TRUE(fnd::FileManager::copyItem(clip, source + "/clips/real.mp4"));
    ASSERT_TRUE(fnd::FileManager::copyItem(testsupport::makeClip(scratch(""), {.name = "bare.mkv", .codec = "-c:v mpeg4"}),
                                           source + "/clips/other.mkv"));
    zipUp(source, shared("mixed.zip"), "-r clips");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto outcome = importer->unpackArchive(shared("mixed.zip"), folder);
        EXPECT_FALSE(outcome);
        EXPECT_TRUE(fnd::FileManager::fileExists(shared("mixed.zip")));
        EXPECT_NE(outcome.message.find("\"mixed.zip\" was left in the file-sharing folder"), std::string::npos)
            << outcome.message;
        for (const char* name : {"clips/notes.mp4", "clips/empty.mov", "clips/sound.MP4"})
            EXPECT_NE(outcome.message.find(fnd::format("the entry \"%@\" is not a video that can be played", name)),
                      std::string::npos)
                << outcome.message;
        EXPECT_EQ(read(imported("clips/real.mp4")), read(clip));
        EXPECT_TRUE(fnd::FileManager::fileExists(imported("clips/other.mkv")));
        for (const char* absent : {"clips/notes.mp4", "clips/empty.mov", "clips/sound.MP4", "clips/real - 1.mp4"})
            EXPECT_FALSE(fnd::FileManager::fileExists(imported(absent))) << absent;
    }
    expectNothingEscaped();
}

// An archive's entries pass what a dropped file passes: a picture that shows, a video that plays,
// and only the kinds the vault keeps. An archive inside is unpacked where it lies, as a dropped one
// is. The archive stays while anything was left out, and the message names what.
TEST_F(FileSharingImportTest, ArchiveEntriesAreTakenOnlyAsDroppedFilesAre) {
    const std::string picture = photo(1);
    const std::string movie = read(testsupport::makeClip(scratch(""), {.name = "movie.mp4"}));
    auto zipOf = [&](const std::string& name, const std::vector<Entry>& entries) {
        return read(pythonZip(outside.file(name), entries));
    };
    const std::string chain =
        zipOf("a.zip", {{"b.zip", zipOf("b.zip", {{"c.zip", zipOf("c.zip", {{"d.zip", zipOf("d.zip", {{"deep.jpg", picture}})}})}})}});
    const std::string notAMedium = "is not a picture, a video or a zip archive";
    struct Case {
        std::string archive;
        std::vector<Entry> entries;
        std::vector<std::string> comesIn; // besides "good.jpg"
        std::string refusal;              // none: the archive is unpacked whole and goes
    };
    const std::vector<Case> cases = {
        {"text-as-picture.zip", {{"notes.jpg", "remember the milk"}}, {}, "the entry \"notes.jpg\" is not a picture that can be shown"},
        {"movie-as-picture.zip", {{"clip.jpg", movie}}, {}, "the entry \"clip.jpg\" is not a picture that can be shown"},
        {"picture-as-movie.zip", {{"still.mp4", picture}}, {}, "the entry \"still.mp4\" is not a video that can be played"},
        {"script.zip", {{"run.sh", "#!/bin/sh\necho hello\n"}}, {}, "the entry \"run.sh\" " + notAMedium},
        {"page.zip", {{"page.html", "<html><body>hello</body></html>"}}, {}, "the entry \"page.html\" " + notAMedium},
        {"text.zip", {{"Notes/todo.txt", "milk"}}, {}, "the entry \"Notes/todo.txt\" " + notAMedium},
        {"nested.zip",
         {{"Inner/inner.zip", zipOf("inner.zip", {{"sea.jpg", photo(2)}, {"Deep/shell.jpg", photo(3)}})}},
         {"Inner/Deep/shell.jpg", "Inner/sea.jpg"},
         ""},
        {"nested-refused.zip",
         {{"inner.zip", zipOf("inner-refused.zip", {{"sea.jpg", photo(2)}, {"notes.txt", "milk"}})}},
         {"sea.jpg"},
         "the entry \"inner.zip/notes.txt\" " + notAMedium},
        {"nested-damaged.zip", {{"inner.zip", "PK\3\4 only the start"}}, {},
         "the archive \"inner.zip\" is damaged or is not a zip archive"},
        {"nested-deep.zip", {{"a.zip", chain}}, {}, "the entry \"a.zip/b.zip/c.zip/d.zip\" is an archive nested more than 3 deep"},
    };
    auto vaultFiles = [&] {
        std::vector<std::string> files;
        const std::filesystem::path top = imported("");
        for (const auto& item : std::filesystem::recursive_directory_iterator(top))
            if (item.is_regular_file() && !item.path().filename().string().starts_with("."))
                files.push_back(std::filesystem::relative(item.path(), top).string());
        std::sort(files.begin(), files.end());
        return files;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        for (const auto& name : importedNames()) std::filesystem::remove_all(imported(name));
        std::vector<Entry> entries = {{"good.jpg", picture}};
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        const std::string archive = pythonZip(shared(c.archive), entries);

        const auto outcome = importer->unpackArchive(archive, folder);
        std::vector<std::string> expected = c.comesIn;
        expected.push_back("good.jpg");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(vaultFiles(), expected);
        if (c.refusal.empty()) {
            EXPECT_TRUE(outcome) << outcome.message;
            EXPECT_FALSE(fnd::FileManager::fileExists(archive));
            continue;
        }
        EXPECT_FALSE(outcome);
        EXPECT_TRUE(fnd::FileManager::fileExists(archive));
        EXPECT_NE(outcome.message.find("\"" + c.archive + "\" was left in the file-sharing folder"), std::string::npos)
            << outcome.message;
        EXPECT_NE(outcome.message.find(c.refusal), std::string::npos) << outcome.message;
    }
    expectNothingEscaped();

    // The same files dropped loose: none of them comes in either.
    for (const auto& name : importedNames()) std::filesystem::remove_all(imported(name));
    const std::vector<Entry> loose = {{"notes.jpg", "remember the milk"}, {"clip.jpg", movie}, {"still.mp4", picture},
                                      {"run.sh", "#!/bin/sh\n"},          {"page.html", "<html></html>"}, {"todo.txt", "milk"}};
    for (const auto& file : loose) write(shared(file.name), file.data);
    importer->importFilesIntoFolder(folder);
    waitForPass(1);
    runToEnd();
    EXPECT_EQ(vaultFiles(), std::vector<std::string>{});
    for (const auto& file : loose) EXPECT_EQ(read(shared(file.name)), file.data) << file.name;
}

// A damaged archive is never reported imported nor removed: what its list of contents does not hold
// together writes nothing, a damaged entry is left out, and the user is told which archive and why.
TEST_F(FileSharingImportTest, DamagedArchivesStayAndSayWhy) {
    std::vector<Entry> photos;
    for (int i = 1; i <= 6; ++i)
        photos.push_back({"photo-" + std::to_string(i) + ".jpg", photo(i)});
    // The offset of the n-th (from 0) occurrence of `signature`, from the end when n < 0.
    auto find = [](const std::string& bytes, const std::string& signature, int n) {
        std::vector<std::size_t> at;
        for (auto i = bytes.find(signature); i != std::string::npos; i = bytes.find(signature, i + 1)) at.push_back(i);
        return at.at(n < 0 ? at.size() + n : std::size_t(n));
    };
    const std::string central("PK\1\2", 4), end("PK\5\6", 4);
    auto poke = [](std::string& bytes, std::size_t at, unsigned value, int count) {
        for (int i = 0; i < count; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    auto peek = [](const std::string& bytes, std::size_t at) {
        return unsigned((unsigned char)bytes[at]) | unsigned((unsigned char)bytes[at + 1]) << 8 |
               unsigned((unsigned char)bytes[at + 2]) << 16 | unsigned((unsigned char)bytes[at + 3]) << 24;
    };
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"signature.zip", [&](std::string& b) { b[find(b, central, 3) + 3] = 3; }, "damaged"},
        {"count-low.zip", [&](std::string& b) { poke(b, find(b, end, -1) + 8, 4, 2), poke(b, find(b, end, -1) + 10, 4, 2); }, "damaged"},
        {"count-high.zip", [&](std::string& b) { poke(b, find(b, end, -1) + 8, 8, 2), poke(b, find(b, end, -1) + 10, 8, 2); }, "damaged"},
        {"offset.zip", [&](std::string& b) { poke(b, find(b, end, -1) + 16, peek(b, find(b, end, -1) + 16) - 10, 4); }, "damaged"},
        {"size.zip", [&](std::string& b) { poke(b, find(b, end, -1) + 12, peek(b, find(b, end, -1) + 12) - 46, 4); }, "damaged"},
        {"size-high.zip", [&](std::string& b) { poke(b, find(b, end, -1) + 12, peek(b, find(b, end, -1) + 12) + 46, 4); }, "damaged"},
        {"crc.zip", [&](std::string& b) { b[find(b, central, 2) + 16] ^= 0x5a; }, "the entry \"photo-3.jpg\" is damaged"},
        {"entry-size.zip", [&](std::string& b) { poke(b, find(b, central, 4) + 24, peek(b, find(b, central, 4) + 24) + 100, 4); },
         "the entry \"photo-5.jpg\" is damaged"},
        {"data.zip", [&](std::string& b) { b[find(b, std::string("PK\3\4", 4), 1) + 30 + 11 + 5] ^= 0x5a; },
         "the entry \"photo-2.jpg\" is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 1; i <= 6; ++i) fnd::FileManager::removeItem(imported("photo-" + std::to_string(i) + ".jpg"));
        const std::string archive = pythonZip(shared(c.name), photos);
        std::string bytes = read(archive);
        c.damage(bytes);
        write(archive, bytes);

        const auto outcome = importer->unpackArchive(archive, folder);
        EXPECT_FALSE(outcome);
        EXPECT_EQ(read(archive), bytes) << "the archive stays as it was";
        EXPECT_NE(outcome.message.find(std::string("\"") + c.name + "\""), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
        for (const auto& photo : photos) {
            if (fnd::FileManager::fileExists(imported(photo.name))) {
                EXPECT_EQ(read(imported(photo.name)), photo.data) << photo.name;
            }
        }
    }
    expectNothingEscaped();
}

// Bounds no photo archive reaches: an entry that expands past 1:200, folders past 64 deep, and an
// archive that claims more than the free space. Nothing of what is refused is written.
TEST_F(FileSharingImportTest, ArchivesPastTheBoundsAreRefusedBeforeWriting) {
    std::string deep, deeper;
    for (int i = 0; i < 64; ++i) deep += "d/";
    deeper = deep + "d/";
    const std::string good = photo(1), deepPhoto = photo(2);
    const std::string bombArchive = pythonZip(shared("bomb.zip"), {{"good.jpg", good},
                                                                   {"zeros.jpg", std::string(30'000'000, '\0')},
                                                                   {deep + "deep.jpg", deepPhoto},
                                                                   {deeper + "deeper.jpg", photo(3)}});
    const auto bomb = importer->unpackArchive(bombArchive, folder);
    EXPECT_FALSE(bomb);
    EXPECT_TRUE(fnd::FileManager::fileExists(bombArchive));
    EXPECT_EQ(read(imported("good.jpg")), good);
    EXPECT_EQ(read(imported(deep + "deep.jpg")), deepPhoto) << "64 folders are allowed";
    EXPECT_FALSE(fnd::FileManager::fileExists(imported("zeros.jpg")));
    EXPECT_FALSE(fnd::FileManager::fileExists(imported(deeper + "deeper.jpg")));
    EXPECT_NE(bomb.message.find("\"bomb.zip\""), std::string::npos) << bomb.message;
    EXPECT_NE(bomb.message.find("the entry \"zeros.jpg\" expands far more than a photo or a video does"), std::string::npos)
        << bomb.message;
    EXPECT_NE(bomb.message.find("lies more than 64 folders deep"), std::string::npos) << bomb.message;

    // Entries whose headers claim 4 GB each (at a plausible 1:2), more of them than the disk holds.
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(libraryPath("Imports").c_str(), &disk), 0);
    const std::uint64_t free = std::uint64_t(disk.f_bavail) * disk.f_frsize;
    const int count = int(free / 0xfffffffeull) + 2;
    std::vector<Entry> claims;
    for (int i = 0; i < count; ++i) claims.push_back({"big-" + std::to_string(1000 + i) + ".jpg", "tiny", false});
    const std::string hugeArchive = pythonZip(shared("huge.zip"), claims);
    std::string bytes = read(hugeArchive);
    for (auto at = bytes.find(std::string("PK\1\2", 4)); at != std::string::npos; at = bytes.find(std::string("PK\1\2", 4), at + 1)) {
        const unsigned compressed = 0x7fffffffu, uncompressed = 0xfffffffeu;
        for (int i = 0; i < 4; ++i) {
            bytes[at + 20 + i] = char((compressed >> (8 * i)) & 0xff);
            bytes[at + 24 + i] = char((uncompressed >> (8 * i)) & 0xff);
        }
    }
    write(hugeArchive, bytes);
    const auto huge = importer->unpackArchive(hugeArchive, folder);
    EXPECT_FALSE(huge);
    EXPECT_EQ(read(hugeArchive), bytes);
    EXPECT_EQ(huge.message, fnd::format(FileSystemImport::kKeptFormat, "huge.zip", "it would not fit in the free space"));
    EXPECT_FALSE(fnd::FileManager::fileExists(imported("big-1000.jpg"))) << "nothing written";
    expectNothingEscaped();
}

// Entries that share one stored stream: each alone stays under 1:200, together they would write a
// thousand times the archive. An archive cannot hold more than its own bytes, so it is refused whole.
TEST_F(FileSharingImportTest, EntriesSharingTheirDataCannotMultiplyAnArchive) {
    const std::string script = R"(
import sys, zlib, struct, random
archive, count = sys.argv[1], int(sys.argv[2])
random.seed(7)
data = bytes(random.getrandbits(8) for _ in range(800)) + b'\0' * 100000
packer = zlib.compressobj(9, zlib.DEFLATED, -15)
packed = packer.compress(data) + packer.flush()
crc = zlib.crc32(data)
def name(i): return b'e%05d.jpg' % i
local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0x21, crc, len(packed), len(data), 10, 0) + name(0) + packed
central = b''.join(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 0x314, 20, 0, 8, 0, 0x21, crc, len(packed), len(data),
                               10, 0, 0, 0, 0, 0o644 << 16, 0) + name(i) for i in range(count))
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, len(central), len(local), 0)
open(archive, 'wb').write(local + central + end)
)";
    write(outside.file("overlap.py"), script);
    const std::string archive = shared("shared-data.zip");
    const auto made = runCommand(std::string(testsupport::python3()) + " " + shellQuote(outside.file("overlap.py")) + " " +
                                 shellQuote(archive) + " 3000 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string bytes = read(archive);
    ASSERT_LT(bytes.size(), 300'000u) << "3000 entries of 100 KB each from a few hundred KB";

    const auto outcome = importer->unpackArchive(archive, folder);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(read(archive), bytes);
    EXPECT_EQ(outcome.message, fnd::format(FileSystemImport::kKeptFormat, "shared-data.zip",
                                           "its entries would expand far more than photos or videos do"));
    EXPECT_EQ(importedNames(), std::vector<std::string>{}) << "nothing written";
    expectNothingEscaped();
}

// An archive that stayed (a damaged entry, a full disk) is looked at again on every visit: what
// came in before is neither brought in twice nor back after the user deleted it.
TEST_F(FileSharingImportTest, ARetryContinuesAndNeverRepeats) {
    const std::string a = photo(1), b = photo(2), c = photo(3);
    const std::string archive = pythonZip(shared("retry.zip"), {{"a.jpg", a}, {"b.jpg", b}, {"c.jpg", c}});
    std::string bytes = read(archive);
    const std::string damaged = bytes;
    // b's data, flipped: that entry cannot be read.
    const auto at = damaged.find(std::string("PK\3\4", 4), damaged.find("a.jpg") + 10);
    bytes[at + 30 + 5 + 3] ^= 0x5a;
    write(archive, bytes);
    EXPECT_FALSE(importer->unpackArchive(archive, folder));
    EXPECT_EQ(importedNames(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    ASSERT_TRUE(fnd::FileManager::removeItem(imported("a.jpg"))) << "the user deletes one";

    for (int visit = 0; visit < 3; ++visit) {
        auto again = std::make_shared<FileSystemImport>();
        const auto outcome = again->unpackArchive(archive, folder);
        EXPECT_FALSE(outcome);
        EXPECT_NE(outcome.message.find("the entry \"b.jpg\" is damaged"), std::string::npos) << outcome.message;
        EXPECT_EQ(importedNames(), std::vector<std::string>{"c.jpg"}) << "visit " << visit;
    }

    // The owner copies the archive in again, mended (a new file, the same name and size): the rest
    // comes in, nothing twice and nothing deleted back; then the archive and its record go.
    ASSERT_TRUE(fnd::FileManager::removeItem(archive));
    write(archive, damaged);
    ASSERT_TRUE(fnd::FileManager::setModificationDate(archive, fnd::Date::fromUnix(1'700'000'000)));
    EXPECT_TRUE(std::make_shared<FileSystemImport>()->unpackArchive(archive, folder));
    EXPECT_EQ(importedNames(), (std::vector<std::string>{"b.jpg", "c.jpg"}));
    EXPECT_EQ(read(imported("b.jpg")), b);
    EXPECT_FALSE(fnd::FileManager::fileExists(archive));
    // Once gone, the same archive dropped again is a new import.
    write(archive, damaged);
    EXPECT_TRUE(std::make_shared<FileSystemImport>()->unpackArchive(archive, folder));
    EXPECT_EQ(importedNames(),
              (std::vector<std::string>{"a.jpg", "b - 1.jpg", "b.jpg", "c - 1.jpg", "c.jpg"}));
}

// A full disk stops the archive at the entry that found it full (the rest would fail alike); the
// next visit with room goes on where it stopped. The disk is a file system of its own over the
// folder with bytes to spare but room for only a few files, so the free-space check passes and
// the disk still fills.
TEST_F(FileSharingImportTest, AnArchiveStoppedByAFullDiskGoesOnWhereItStopped) {
    std::vector<Entry> photos;
    for (int i = 1; i <= 6; ++i) photos.push_back({"p-" + std::to_string(i) + ".jpg", photo(i)});
    const std::string archive = pythonZip(shared("full.zip"), photos);
    SmallFileSystem disk(libraryPath("Imports"));
    if (!disk.mount(4)) GTEST_SKIP() << "mounting a file system needs the right to mount";

    const auto first = importer->unpackArchive(archive, folder);
    EXPECT_FALSE(first);
    EXPECT_TRUE(fnd::FileManager::fileExists(archive));
    EXPECT_NE(first.message.find("could not be written: the disk is full."), std::string::npos) << first.message;
    EXPECT_EQ(first.message.find("could not be written"), first.message.rfind("could not be written"))
        << "no entry after the full disk was tried: " << first.message;
    const auto placed = importedNames();
    EXPECT_FALSE(placed.empty());
    EXPECT_LT(placed.size(), photos.size());

    ASSERT_TRUE(disk.mount(100));
    ASSERT_TRUE(importer->unpackArchive(archive, folder)) << "room again: the rest comes in";
    std::vector<std::string> all;
    for (const auto& p : photos) {
        all.push_back(p.name);
        EXPECT_EQ(read(imported(p.name)), p.data) << p.name;
    }
    EXPECT_EQ(importedNames(), all) << "each once";
    EXPECT_FALSE(fnd::FileManager::fileExists(archive));
    EXPECT_EQ(fnd::FileManager::contentsOfDirectory(fnd::Sandbox::libraryDirectory() + "/Archive Imports")
                  .value_or(std::vector<std::string>{}),
              std::vector<std::string>{})
        << "the record goes with the archive";
}

// An import never replaces: an item of the folder, or an earlier entry of the same archive.
TEST_F(FileSharingImportTest, TakenNamesGetTheVaultsFreeNames) {
    const std::string old = photo(1), older = photo(2), newer = photo(3), first = photo(4), second = photo(5),
                      inside = photo(6);
    write(imported("Trip/beach.jpg"), old);
    write(imported("Trip/beach - 1.jpg"), older);
    const std::string archive = pythonZip(shared("trip.zip"), {{"Trip/beach.jpg", newer},
                                                               {"twice.jpg", first},
                                                               {"twice.jpg", second},
                                                               {"Trip/twice.jpg", inside}});
    ASSERT_TRUE(importer->unpackArchive(archive, folder));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Trip/beach.jpg", old},  {"Trip/beach - 1.jpg", older}, {"Trip/beach - 2.jpg", newer},
        {"twice.jpg", first},     {"twice - 1.jpg", second},     {"Trip/twice.jpg", inside},
    };
    for (const auto& [name, bytes] : expected)
        EXPECT_EQ(read(imported(name)), bytes) << name;
    EXPECT_EQ(importedNames(), (std::vector<std::string>{"Trip", "twice - 1.jpg", "twice.jpg"}));
}

// Archives that try to write elsewhere, or cannot be read whole: nothing lands outside the
// folder, and the archive is kept for the owner.
TEST_F(FileSharingImportTest, HostileArchivesWriteNothingOutsideTheFolderAndStay) {
    const std::string source = outside.file("hostile");
    write(source + "/good.jpg", photo(1));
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
             zipUp(source, a, "good.jpg");
             zipUp(source + "/inner", a, "../escaped-parent");
         },
         true},
        {"absolute.zip",
         [&](const std::string& a) {
             zipUp(source, a, "good.jpg escaped-root");
             runCommand("printf '@ escaped-root\\n@=/tmp/escaped-root\\n' | zipnote -w " + shellQuote(a));
         },
         true},
        {"backslash.zip", [&](const std::string& a) { zipUp(source, a, "good.jpg '..\\escaped-backslash'"); }, true},
        {"link.zip", [&](const std::string& a) { zipUp(source, a, "good.jpg escaped-link", "-y"); }, true},
        {"encrypted.zip", [&](const std::string& a) { zipUp(source, a, "good.jpg", "-P secret"); }, false},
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
        fnd::FileManager::removeItem(imported("good.jpg"));
        const std::string archive = shared(c.name);
        c.make(archive);
        const auto before = read(archive);
        EXPECT_FALSE(importer->unpackArchive(archive, folder));
        EXPECT_EQ(read(archive), before) << "the archive stays as it was";
        EXPECT_EQ(fnd::FileManager::fileExists(imported("good.jpg")), c.keepsGood);
    }
    EXPECT_EQ(runCommand("test -e /tmp/escaped-root").status, 1);
    const auto found = runCommand("find " + shellQuote(fnd::Sandbox::root()) + " -name 'escaped*' -o -name 'passwd' -o -name '.unzip-*'");
    EXPECT_EQ(found.output, "") << "nothing written outside the folder, no temporary left";
}

// A name is refused whole: cut at a NUL, "..\0x" would be "..", the vault's parent.
TEST_F(FileSharingImportTest, EntryNamesThatCouldMeanSomethingElseAreRefusedWhole) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"nul-parent.zip", std::string("..\0x/escaped-nul.txt", 20)},
        {"nul-tail.zip", std::string("escaped-tail.txt\0../../x", 25)},
        {"control.zip", "escaped\x01control.txt"},
        {"escape.zip", "escaped\x1b[2J.txt"},
        {"dot.zip", "Trip/./escaped-dot.txt"},
        {"lone-dot.zip", "./escaped-lone.txt"},
        {"drive.zip", "C:/escaped-drive.txt"},
        {"drive-backslash.zip", "c:\\escaped-drive.txt"},
        {"absolute-backslash.zip", "\\tmp\\escaped-root.txt"},
    };
    const std::string good = photo(1);
    for (const auto& [archiveName, entryName] : cases) {
        SCOPED_TRACE(archiveName);
        fnd::FileManager::removeItem(imported("good.jpg"));
        std::vector<Entry> entries = {{"good.jpg", good}, {entryName, "bad"}};
        // The folder the NUL case climbs through, as its own entry too.
        if (entryName.starts_with(std::string("..\0", 3))) entries.insert(entries.begin() + 1, {std::string("..\0x/", 5), ""});
        const std::string archive = pythonZip(shared(archiveName), entries);
        const auto before = read(archive);
        const auto outcome = importer->unpackArchive(archive, folder);
        EXPECT_FALSE(outcome);
        EXPECT_EQ(read(archive), before) << "the archive stays as it was";
        EXPECT_EQ(read(imported("good.jpg")), good) << "the other entries still come in";
        EXPECT_NE(outcome.message.find(std::string("\"") + archiveName + "\""), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find("has a name that is not allowed"), std::string::npos) << outcome.message;
        EXPECT_EQ(importedNames(), std::vector<std::string>{"good.jpg"}) << "nothing under a cut or altered name";
    }
    expectNothingEscaped();
    EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("escaped-nul.txt")));
}

// A name the file system refuses, or a file it cannot hold, is that entry's matter alone: the
// entry is left out and named, the entries around it come in, and the archive stays.
TEST_F(FileSharingImportTest, EntriesTheFileSystemRefusesAreLeftOutAndTheRestComesIn) {
    const std::string first = photo(1), last = photo(2), other = photo(3);
    const std::string big = read(makePicture("big.jpg", 600, 400, "+noise Random"));
    const std::string longName = std::string(296, 'n') + ".jpg";
    struct Case {
        const char* archive;
        std::vector<Entry> middle;
        std::string reason;
        rlim_t largestFile = RLIM_INFINITY;
    };
    const std::vector<Case> cases = {
        {"long-name.zip",
         {{longName, other}},
         "the entry \"" + std::string(38, 'n') + "…" + std::string(34, 'n') + ".jpg\" could not be written: its name is too long"},
        {"under-a-file.zip",
         {{"clash.jpg", other}, {"clash.jpg/inside.jpg", photo(4)}},
         "the entry \"clash.jpg/inside.jpg\" could not be written: a file of the same name is in its way"},
        {"folder-under-a-file.zip",
         {{"clash.jpg", other}, {"clash.jpg/", ""}},
         "the folder \"clash.jpg/\" could not be written: a file of the same name is in its way"},
        {"too-large.zip",
         {{"big.jpg", big}},
         "the entry \"big.jpg\" could not be written: the folder refused it (File too large)",
         rlim_t(big.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        for (const auto& name : importedNames()) std::filesystem::remove_all(imported(name));
        std::vector<Entry> entries = {{"a-first.jpg", first}};
        entries.insert(entries.end(), c.middle.begin(), c.middle.end());
        entries.push_back({"z-last.jpg", last});
        const std::string archive = pythonZip(shared(c.archive), entries);

        struct rlimit previous {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = previous;
        limited.rlim_cur = c.largestFile;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto outcome = importer->unpackArchive(archive, folder);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);

        EXPECT_FALSE(outcome);
        EXPECT_TRUE(fnd::FileManager::fileExists(archive));
        EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
        EXPECT_LT(outcome.message.size(), 300u) << outcome.message;
        EXPECT_EQ(read(imported("a-first.jpg")), first);
        EXPECT_EQ(read(imported("z-last.jpg")), last) << "the entries after the refused one come in";
        EXPECT_EQ(runCommand("find " + shellQuote(libraryPath("Imports")) + " -name '.unzip-*'").output, "");
    }
}

// What an archive leaves out is named in a few lines, however long its names; an archive with
// nothing in it says so.
TEST_F(FileSharingImportTest, MessagesStayShortAndSayWhatHappened) {
    std::string deep;
    for (int i = 0; i < 3000; ++i) deep += "folder/";
    const std::string longArchive = std::string(240, 'a') + ".zip";
    struct Case {
        std::string archive;
        std::vector<Entry> entries;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"empty.zip", {}, fnd::format(FileSystemImport::kKeptFormat, "empty.zip", "it is empty")},
        {"deep.zip", {{deep + "x.jpg", photo(1)}}, "lies more than 64 folders deep"},
        {longArchive, {{"notes.txt", "x"}}, "\"" + std::string(38, 'a') + "…" + std::string(34, 'a') + ".zip\" was left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 20));
        const std::string archive = pythonZip(shared(c.archive), c.entries);
        const auto outcome = importer->unpackArchive(archive, folder);
        EXPECT_FALSE(outcome);
        EXPECT_TRUE(fnd::FileManager::fileExists(archive));
        EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
        EXPECT_LT(outcome.message.size(), 300u) << outcome.message;
    }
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
    testsupport::turnMainLoopUntil([&] { return !importer->importing(); });
    EXPECT_EQ(screen->filesImported(), 1);

    // A second file a second later: the second run starts before the first one's finish.
    clock.advance(1.0);
    ASSERT_TRUE(fnd::FileManager::copyItem(photo, shared("two.jpg")));
    // Counted before the poll: the run it starts may make its first pass before poll() returns.
    const int passes = importer->passesForTesting();
    poll();
    waitForPass(passes + 1);
    nextLook();
    testsupport::turnMainLoopUntil([&] { return !importer->importing(); });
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
        testsupport::turnMainLoopUntil([&] { return !importer->isRunning(); });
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
