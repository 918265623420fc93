#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ExtendedAttributes.h"

#include "support/Command.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using fnd::FileError;
using fnd::FileManager;
using fnd::FileType;
using testsupport::runCommand;
using testsupport::shellQuote;

namespace {

std::string readText(const std::string& path) {
    auto bytes = FileManager::contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

void writeText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(FileManager::writeData(path, text, false)) << path;
}

// A small tree:  a/ {x, y/ {z}}, b, .hidden, link -> a
class FileTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FileManager::createDirectory(dir.file("a/y"), true));
        writeText(dir.file("a/x"), "x");
        writeText(dir.file("a/y/z"), "z");
        writeText(dir.file("b"), "b");
        writeText(dir.file(".hidden"), "h");
        ASSERT_TRUE(FileManager::createSymbolicLink(dir.file("link"), dir.file("a")));
    }
    testsupport::TempDir dir;
};

} // namespace

// MARK: - Folders and existence

TEST(FileManagerFolders, CreateWithAndWithoutIntermediates) {
    testsupport::TempDir dir;
    writeText(dir.file("file"), "");
    struct Case {
        std::string path;
        bool intermediates;
        bool succeeds;
        int code;
    };
    const Case cases[] = {
        {"one", false, true, 0},
        {"one", false, false, EEXIST},   // exists already
        {"one", true, true, 0},          // an existing folder is fine with intermediates
        {"p/q/r", false, false, ENOENT}, // missing parents
        {"p/q/r", true, true, 0},
        {"file", true, false, ENOTDIR}, // a file stands there
        {"file/sub", true, false, ENOTDIR},
    };
    for (const auto& c : cases) {
        FileError error;
        EXPECT_EQ(FileManager::createDirectory(dir.file(c.path), c.intermediates, &error), c.succeeds)
            << c.path;
        if (!c.succeeds) {
            EXPECT_EQ(error.code, c.code) << c.path << ": " << error.message;
        }
    }
    EXPECT_TRUE(FileManager::isDirectory(dir.file("p/q/r")));
}

TEST_F(FileTree, ExistenceFollowsLinksAndDanglingLinksDoNotExist) {
    bool isDir = false;
    EXPECT_TRUE(FileManager::fileExists(dir.file("a"), &isDir));
    EXPECT_TRUE(isDir);
    EXPECT_TRUE(FileManager::fileExists(dir.file("b"), &isDir));
    EXPECT_FALSE(isDir);
    EXPECT_TRUE(FileManager::isDirectory(dir.file("link")));
    EXPECT_FALSE(FileManager::fileExists(dir.file("missing")));

    ASSERT_TRUE(FileManager::createSymbolicLink(dir.file("dangling"), dir.file("nowhere")));
    EXPECT_FALSE(FileManager::fileExists(dir.file("dangling")));
    EXPECT_EQ(FileManager::destinationOfSymbolicLink(dir.file("dangling")), dir.file("nowhere"));
    EXPECT_EQ(FileManager::attributesOfItem(dir.file("dangling"))->type, FileType::SymbolicLink);
    EXPECT_FALSE(FileManager::destinationOfSymbolicLink(dir.file("b")));
}

// MARK: - Listings and walks

TEST_F(FileTree, ShallowListingsAreSortedAndCanSkipHiddenFiles) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(FileManager::contentsOfDirectory(dir.path().string()), (Names{".hidden", "a", "b", "link"}));
    EXPECT_EQ(FileManager::contentsOfDirectoryPaths(dir.path().string(), FileManager::SkipsHiddenFiles),
              (Names{dir.file("a"), dir.file("b"), dir.file("link")}));
    EXPECT_EQ(FileManager::contentsOfDirectoryPaths(dir.path().string(), FileManager::ListingNone)->size(),
              4u);

    FileError error;
    EXPECT_FALSE(FileManager::contentsOfDirectory(dir.file("missing"), &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(FileManager::contentsOfDirectory(dir.file("b"), &error));
    EXPECT_EQ(error.code, ENOTDIR);

    // With types: the entries' own, a link as a link, in the same order.
    auto typed = FileManager::contentsOfDirectoryWithTypes(dir.path().string());
    ASSERT_TRUE(typed);
    std::vector<std::pair<std::string, FileType>> seen;
    for (const auto& entry : *typed)
        seen.emplace_back(entry.name, entry.type);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, FileType>>{{".hidden", FileType::Regular},
                                                                   {"a", FileType::Directory},
                                                                   {"b", FileType::Regular},
                                                                   {"link", FileType::SymbolicLink}}));
    EXPECT_FALSE(FileManager::contentsOfDirectoryWithTypes(dir.file("missing"), &error));
    EXPECT_EQ(error.code, ENOENT);
}

TEST_F(FileTree, CountsAgreeWithTheListingUpToTheirLimit) {
    const std::string path = dir.path().string();
    struct Case {
        unsigned options;
        std::size_t limit;
        std::size_t count;
    };
    // Four entries, one of them hidden; a limit stops the count there.
    for (const Case& c : std::vector<Case>{{FileManager::ListingNone, SIZE_MAX, 4},
                                           {FileManager::SkipsHiddenFiles, SIZE_MAX, 3},
                                           {FileManager::ListingNone, 2, 2},
                                           {FileManager::SkipsHiddenFiles, 3, 3},
                                           {FileManager::SkipsHiddenFiles, 4, 3},
                                           {FileManager::ListingNone, 0, 0}}) {
        EXPECT_EQ(FileManager::countOfDirectory(path, c.options, c.limit), c.count)
            << "options " << c.options << ", limit " << c.limit;
        if (c.limit == SIZE_MAX) {
            EXPECT_EQ(FileManager::countOfDirectory(path, c.options),
                      FileManager::contentsOfDirectoryURLs(path, c.options)->size());
        }
    }
    FileError error;
    EXPECT_FALSE(FileManager::countOfDirectory(dir.file("missing"), FileManager::ListingNone, SIZE_MAX, &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(FileManager::countOfDirectory(dir.file("b"), FileManager::ListingNone));

    // A folder read in several batches: 900 items beside 900 hidden ones.
    const std::string many = dir.file("many");
    ASSERT_TRUE(FileManager::createDirectory(many, false));
    for (int i = 0; i < 900; ++i) {
        const std::string name = "photo with a longer name " + std::to_string(i) + ".jpg";
        writeText(many + "/" + name, "");
        writeText(many + "/." + name + ".meta", "");
    }
    for (const Case& c : std::vector<Case>{{FileManager::SkipsHiddenFiles, 101, 101},
                                           {FileManager::SkipsHiddenFiles, 899, 899},
                                           {FileManager::SkipsHiddenFiles, SIZE_MAX, 900},
                                           {FileManager::ListingNone, 101, 101},
                                           {FileManager::ListingNone, 1799, 1799},
                                           {FileManager::ListingNone, SIZE_MAX, 1800}})
        EXPECT_EQ(FileManager::countOfDirectory(many, c.options, c.limit), c.count)
            << "options " << c.options << ", limit " << c.limit;
}

// Names that share their first eight or sixteen bytes, are prefixes of one another, differ only
// in case or carry bytes above 0x7f: both listings give plain byte order, whatever order the
// file system keeps them in.
TEST(FileManagerListings, OrderIsByteOrderOfTheWholeName) {
    testsupport::TempDir dir;
    std::vector<std::string> names = {
        "IMG_0001.jpg", "IMG_0001.JPG",          "IMG_0001",           "IMG_000",
        "img_0001.jpg", "Photo 123456789.jpg",   "Photo 123456789.png", "Photo 1234567890",
        "Photo 12345678", "Photo 1234567",        "caf\xc3\xa9.jpg",    "cafe.jpg",
        "\xe2\x80\x8bzero", "_x",                   "0", "00", "a b", "a-b", "~"};
    for (const auto& name : names)
        writeText(dir.file(name), name);
    ASSERT_TRUE(FileManager::createDirectory(dir.file("Photo 12345678 folder"), false));
    names.push_back("Photo 12345678 folder");
    std::sort(names.begin(), names.end());

    EXPECT_EQ(FileManager::contentsOfDirectory(dir.path().string()), names);
    auto typed = FileManager::contentsOfDirectoryWithTypes(dir.path().string());
    ASSERT_TRUE(typed);
    std::vector<std::string> seen;
    for (const auto& entry : *typed) {
        seen.push_back(entry.name);
        EXPECT_EQ(entry.type, entry.name == "Photo 12345678 folder" ? FileType::Directory : FileType::Regular)
            << entry.name;
    }
    EXPECT_EQ(seen, names);
}

TEST_F(FileTree, WalkIsDepthFirstPreOrderAndDoesNotFollowLinks) {
    auto walk = FileManager::enumerator(dir.path().string());
    ASSERT_TRUE(walk);
    std::vector<std::pair<std::string, FileType>> seen;
    while (auto entry = walk->next())
        seen.emplace_back(*entry, walk->entryType());
    const std::vector<std::pair<std::string, FileType>> expected = {
        {".hidden", FileType::Regular},   {"a", FileType::Directory},   {"a/x", FileType::Regular},
        {"a/y", FileType::Directory},     {"a/y/z", FileType::Regular}, {"b", FileType::Regular},
        {"link", FileType::SymbolicLink},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(walk->next()); // stays at the end
}

TEST_F(FileTree, WalkCanSkipAFoldersDescendants) {
    auto walk = FileManager::enumerator(dir.path().string());
    std::vector<std::string> seen;
    while (auto entry = walk->next()) {
        seen.push_back(*entry);
        if (*entry == "a/y") walk->skipDescendants();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".hidden", "a", "a/x", "a/y", "b", "link"}));

    EXPECT_FALSE(FileManager::enumerator(dir.file("missing")));
    EXPECT_FALSE(FileManager::enumerator(dir.file("b")));
}

// MARK: - Remove, copy, move

TEST_F(FileTree, RemoveTakesWholeTreesButNotLinkTargets) {
    EXPECT_TRUE(FileManager::removeItem(dir.file("link")));
    EXPECT_TRUE(FileManager::fileExists(dir.file("a/y/z"))); // the link went, not its target
    EXPECT_TRUE(FileManager::removeItem(dir.file("a")));
    EXPECT_FALSE(FileManager::fileExists(dir.file("a")));
    FileError error;
    EXPECT_FALSE(FileManager::removeItem(dir.file("a"), &error));
    EXPECT_EQ(error.code, ENOENT);
}

TEST_F(FileTree, CopyAndMoveRefuseAnExistingDestinationAndLeaveBothIntact) {
    ASSERT_TRUE(FileManager::createSymbolicLink(dir.file("dangling"), dir.file("nowhere")));
    struct Case {
        std::string source, destination;
    };
    const Case cases[] = {
        {"b", "a/x"},      // file onto file
        {"b", "a"},        // file onto folder
        {"a", "link"},     // folder onto a link
        {"a/y", "a"},      // folder onto folder
        {"b", "dangling"}, // a dangling link still counts as existing
    };
    for (bool move : {false, true}) {
        for (const auto& c : cases) {
            FileError error;
            bool done = move ? FileManager::moveItem(dir.file(c.source), dir.file(c.destination), &error)
                             : FileManager::copyItem(dir.file(c.source), dir.file(c.destination), &error);
            EXPECT_FALSE(done) << (move ? "move " : "copy ") << c.source << " -> " << c.destination;
            EXPECT_EQ(error.code, EEXIST) << error.message;
        }
    }
    EXPECT_EQ(readText(dir.file("b")), "b");
    EXPECT_EQ(readText(dir.file("a/x")), "x");
    EXPECT_EQ(readText(dir.file("a/y/z")), "z");
    EXPECT_EQ(FileManager::destinationOfSymbolicLink(dir.file("link")), dir.file("a"));
    EXPECT_EQ(FileManager::destinationOfSymbolicLink(dir.file("dangling")), dir.file("nowhere"));
}

TEST_F(FileTree, ACopyForTheOwnerKeepsNoRightsForAnybodyElse) {
    ASSERT_EQ(::chmod(dir.file("a/x").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.file("a/y").c_str(), 0755), 0);
    ASSERT_TRUE(FileManager::copyItemForOwner(dir.file("a/x"), dir.file("file")));
    ASSERT_TRUE(FileManager::copyItemForOwner(dir.file("a"), dir.file("tree")));
    const struct {
        const char* path;
        std::uint32_t permissions;
    } cases[] = {{"file", 0600}, {"tree/x", 0600}, {"tree/y", 0700}, {"tree/y/z", 0600}};
    for (const auto& c : cases) {
        auto attributes = FileManager::attributesOfItem(dir.file(c.path));
        ASSERT_TRUE(attributes) << c.path;
        EXPECT_EQ(attributes->permissions & 0077, 0u) << c.path;
        EXPECT_EQ(attributes->permissions, c.permissions) << c.path;
    }
    EXPECT_EQ(readText(dir.file("tree/y/z")), "z");
}

TEST_F(FileTree, CopyKeepsContentsLinksModesAttributesAndDates) {
    const fnd::Date created = fnd::Date::fromReference(100'000'000.5);
    const fnd::Date modified = fnd::Date::fromReference(200'000'000.25);
    ASSERT_TRUE(::chmod(dir.file("a/x").c_str(), 0640) == 0);
    ASSERT_TRUE(fnd::ExtendedAttributes::set(dir.file("a/x"), "K", std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(FileManager::setCreationDate(dir.file("a/x"), created));
    ASSERT_TRUE(FileManager::setModificationDate(dir.file("a/x"), modified));
    ASSERT_TRUE(FileManager::createSymbolicLink(dir.file("a/rel"), "x"));

    ASSERT_TRUE(FileManager::copyItem(dir.file("a"), dir.file("copy")));
    EXPECT_EQ(readText(dir.file("copy/x")), "x");
    EXPECT_EQ(readText(dir.file("copy/y/z")), "z");
    EXPECT_EQ(FileManager::destinationOfSymbolicLink(dir.file("copy/rel")), "x");
    auto attributes = FileManager::attributesOfItem(dir.file("copy/x"));
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->permissions, 0640u);
    EXPECT_EQ(attributes->creationDate, created);
    EXPECT_NEAR(attributes->modificationDate.secondsSinceReference, modified.secondsSinceReference, 1e-6);
    EXPECT_EQ(fnd::ExtendedAttributes::get(dir.file("copy/x"), "K"), (fnd::Data{1, 2, 3}));
    EXPECT_EQ(readText(dir.file("a/x")), "x"); // the source stays

    // A folder cannot be copied into itself, through a link or not.
    FileError error;
    EXPECT_FALSE(FileManager::copyItem(dir.file("a"), dir.file("a/y/inside"), &error));
    EXPECT_EQ(error.code, EINVAL);
    EXPECT_FALSE(FileManager::copyItem(dir.file("a"), dir.file("link/inside"), &error));
    EXPECT_EQ(error.code, EINVAL);
    EXPECT_FALSE(FileManager::fileExists(dir.file("a/y/inside")));
    EXPECT_TRUE(FileManager::copyItem(dir.file("link"), dir.file("a/link-copy"))); // a link is no folder

    // A copy that fails half-way leaves nothing behind.
    ASSERT_EQ(::mkfifo(dir.file("a/y/fifo").c_str(), 0600), 0);
    EXPECT_FALSE(FileManager::copyItem(dir.file("a"), dir.file("copy2"), &error));
    EXPECT_EQ(error.code, ENOTSUP);
    EXPECT_FALSE(FileManager::fileExists(dir.file("copy2")));
}

TEST_F(FileTree, MoveRenamesFilesAndFoldersAndReportsMissingSources) {
    ASSERT_TRUE(FileManager::moveItem(dir.file("b"), dir.file("a/b2")));
    EXPECT_FALSE(FileManager::fileExists(dir.file("b")));
    EXPECT_EQ(readText(dir.file("a/b2")), "b");
    ASSERT_TRUE(FileManager::moveItem(dir.file("a"), dir.file("renamed")));
    EXPECT_EQ(readText(dir.file("renamed/y/z")), "z");

    FileError error;
    EXPECT_FALSE(FileManager::moveItem(dir.file("missing"), dir.file("other"), &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(FileManager::moveItem(dir.file("renamed"), dir.file("renamed/y/inside"), &error));
    EXPECT_EQ(error.code, EINVAL);
    EXPECT_TRUE(FileManager::isDirectory(dir.file("renamed")));
}

TEST(FileManagerMove, AcrossFileSystemsCopiesThenRemovesAndStillRefusesExisting) {
    testsupport::TempDir dir;
    struct stat disk, shm;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &disk) != 0 || shm.st_dev == disk.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string other = "/dev/shm/tamblor-move-" + std::to_string(::getpid());
    FileManager::removeItem(other);
    ASSERT_TRUE(FileManager::createDirectory(dir.file("tree/sub"), true));
    writeText(dir.file("tree/sub/f"), "content");
    writeText(dir.file("single"), "one");

    EXPECT_TRUE(FileManager::moveItem(dir.file("tree"), other));
    EXPECT_FALSE(FileManager::fileExists(dir.file("tree")));
    EXPECT_EQ(readText(other + "/sub/f"), "content");

    FileError error;
    EXPECT_FALSE(FileManager::moveItem(dir.file("single"), other, &error));
    EXPECT_EQ(error.code, EEXIST);
    EXPECT_EQ(readText(dir.file("single")), "one");
    EXPECT_TRUE(FileManager::isDirectory(other));

    EXPECT_TRUE(FileManager::moveItem(other, dir.file("back")));
    EXPECT_EQ(readText(dir.file("back/sub/f")), "content");
    EXPECT_FALSE(FileManager::fileExists(other));
}

// MARK: - Attributes and dates

TEST(FileManagerAttributes, SizesAreSixtyFourBitAndTypesDescribeTheItemItself) {
    testsupport::TempDir dir;
    const std::uint64_t big = 5ull << 30; // past 32 bits, sparse so it takes no space
    int fd = ::open(dir.file("big").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(big)), 0);
    ::close(fd);
    ASSERT_TRUE(FileManager::createSymbolicLink(dir.file("link"), dir.file("big")));

    auto file = FileManager::attributesOfItem(dir.file("big"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size, big);
    EXPECT_EQ(file->type, FileType::Regular);
    auto link = FileManager::attributesOfItem(dir.file("link"));
    EXPECT_EQ(link->type, FileType::SymbolicLink);
    EXPECT_EQ(link->size, dir.file("big").size());
    // Through the link, the file it names.
    auto target = FileManager::attributesOfItemThroughLinks(dir.file("link"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->type, FileType::Regular);
    EXPECT_EQ(target->size, big);
    EXPECT_EQ(FileManager::attributesOfItem(dir.path().string())->type, FileType::Directory);
    FileError error;
    EXPECT_FALSE(FileManager::attributesOfItem(dir.file("missing"), &error));
    EXPECT_EQ(error.code, ENOENT);
}

TEST(FileManagerAttributes, CreationDateIsKeptInTheAttributeAndSurvivesRenames) {
    testsupport::TempDir dir;
    writeText(dir.file("photo.jpg"), "jpeg");
    const fnd::Date past = fnd::Date::fromReference(86'400.0 * 365 * 3 + 0.125); // early 2004
    ASSERT_TRUE(FileManager::setModificationDate(dir.file("photo.jpg"), past));

    // Without a set date the birth time answers: the file was born now, not in 2004.
    auto before = FileManager::attributesOfItem(dir.file("photo.jpg"));
    EXPECT_GT(before->creationDate.secondsSinceReference, past.secondsSinceReference + 1e8);
    EXPECT_EQ(before->modificationDate, past);

    const fnd::Date original = fnd::Date::fromReference(12'345'678.75);
    ASSERT_TRUE(FileManager::setCreationDate(dir.file("photo.jpg"), original));
    ASSERT_TRUE(FileManager::createDirectory(dir.file("album"), false));
    ASSERT_TRUE(FileManager::moveItem(dir.file("photo.jpg"), dir.file("album/renamed.jpg")));
    auto after = FileManager::attributesOfItem(dir.file("album/renamed.jpg"));
    EXPECT_EQ(after->creationDate, original);
    EXPECT_EQ(after->modificationDate, past);

    // The stored bytes are the little-endian double of the reference seconds.
    auto shown = runCommand("getfattr --absolute-names -n user.creationdate -e hex " +
                            shellQuote(dir.file("album/renamed.jpg")));
    ASSERT_EQ(shown.status, 0);
    std::uint8_t expected[8];
    double seconds = 12'345'678.75;
    std::memcpy(expected, &seconds, 8); // the test host is little-endian, as the format is
    char hex[17];
    for (int i = 0; i < 8; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", expected[i]);
    EXPECT_NE(shown.output.find(std::string("user.creationdate=0x") + hex), std::string::npos)
        << shown.output;

    // Symbolic links cannot carry user attributes on Linux; the call says so.
    ASSERT_TRUE(FileManager::createSymbolicLink(dir.file("link"), dir.file("album")));
    EXPECT_FALSE(FileManager::setCreationDate(dir.file("link"), original));
}

TEST(FileManagerAttributes, VolumeFiguresMatchDf) {
    testsupport::TempDir dir;
    auto volume = FileManager::attributesOfFileSystem(dir.path().string());
    ASSERT_TRUE(volume);
    auto df = runCommand("df -B1 --output=size " + shellQuote(dir.path().string()) + " | tail -n 1");
    ASSERT_EQ(df.status, 0);
    EXPECT_EQ(volume->totalBytes, std::stoull(df.output));
    EXPECT_GT(volume->freeBytes, 0u);
    EXPECT_LE(volume->freeBytes, volume->totalBytes);
    EXPECT_FALSE(FileManager::attributesOfFileSystem(dir.file("missing")));
}

// MARK: - Reading and writing

TEST(FileManagerData, AtomicWritesReplaceTheFileWhilePlainWritesRewriteItInPlace) {
    testsupport::TempDir dir;
    const std::string path = dir.file("data");
    writeText(path, "old");
    ASSERT_EQ(::link(path.c_str(), dir.file("other-name").c_str()), 0);

    // Atomic: a new file takes the name; the old one (still linked) keeps its bytes.
    ASSERT_TRUE(FileManager::writeData(path, "new", true));
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(readText(dir.file("other-name")), "old");
    EXPECT_EQ(FileManager::contentsOfDirectory(dir.path().string())->size(), 2u); // no temporary left

    // In place: both names see the new bytes.
    ASSERT_EQ(::unlink(dir.file("other-name").c_str()), 0);
    ASSERT_EQ(::link(path.c_str(), dir.file("other-name").c_str()), 0);
    ASSERT_TRUE(FileManager::writeData(path, "in place", false));
    EXPECT_EQ(readText(dir.file("other-name")), "in place");

    ASSERT_TRUE(FileManager::writeData(dir.file("secret"), "s", true, nullptr, 0600));
    EXPECT_EQ(FileManager::attributesOfItem(dir.file("secret"))->permissions, 0600u);

    for (bool atomically : {false, true}) {
        FileError error;
        EXPECT_FALSE(FileManager::writeData(dir.file("no/such/folder/f"), "x", atomically, &error));
        EXPECT_EQ(error.code, ENOENT);
    }
}

TEST(FileManagerData, WholeAndMappedReads) {
    testsupport::TempDir dir;
    fnd::Data bytes(300'000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(FileManager::writeData(dir.file("blob"), bytes, true));
    writeText(dir.file("empty"), "");

    EXPECT_EQ(FileManager::contentsAtPath(dir.file("blob")), bytes);
    EXPECT_EQ(FileManager::contentsAtPath(dir.file("empty")), fnd::Data{});
    auto mapped = fnd::MappedFile::map(dir.file("blob"));
    ASSERT_TRUE(mapped);
    EXPECT_TRUE(std::equal(mapped->bytes().begin(), mapped->bytes().end(), bytes.begin(), bytes.end()));
    auto moved = std::move(*mapped);
    EXPECT_EQ(moved.size(), bytes.size());
    EXPECT_EQ(fnd::MappedFile::map(dir.file("empty"))->size(), 0u);

    FileError error;
    EXPECT_FALSE(FileManager::contentsAtPath(dir.file("missing"), &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(FileManager::contentsAtPath(dir.path().string(), &error));
    EXPECT_EQ(error.code, EISDIR);
    EXPECT_FALSE(fnd::MappedFile::map(dir.path().string(), &error));
    EXPECT_EQ(error.code, EISDIR);
}

TEST(FileManagerLinks, HardLinksShareTheFileAndNeverReplace) {
    testsupport::TempDir dir;
    const std::string file = dir.file("a.jpg"), link = dir.file("b.jpg");
    ASSERT_TRUE(FileManager::writeData(file, "bytes", false));
    ASSERT_TRUE(FileManager::linkItem(link, file));
    struct stat a {}, b {};
    ASSERT_EQ(::stat(file.c_str(), &a), 0);
    ASSERT_EQ(::stat(link.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);

    fnd::FileError error;
    EXPECT_FALSE(FileManager::linkItem(link, file, &error));
    EXPECT_EQ(error.code, EEXIST);
    EXPECT_FALSE(FileManager::linkItem(dir.file("folder-link"), dir.path().string(), &error));
    EXPECT_EQ(error.code, EISDIR);
    ASSERT_TRUE(FileManager::createSymbolicLink(dir.file("symlink"), file));
    EXPECT_FALSE(FileManager::linkItem(dir.file("link-to-symlink"), dir.file("symlink"), &error));
    EXPECT_FALSE(FileManager::fileExists(dir.file("link-to-symlink")));
    EXPECT_FALSE(FileManager::linkItem(dir.file("c.jpg"), dir.file("missing"), &error));
    EXPECT_EQ(error.code, ENOENT);
}
