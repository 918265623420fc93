// Imports, unpackings and moves killed (SIGKILL) at random points in a child process: after the
// next start nothing is lost, nothing is twice in the vault, no temporary file is left, and every
// item has its metadata and, once the job queue drains, its thumbnail.
#include "Classes/Import/FileSystemImport.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/support/KilledWork.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "ImportFixture.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/MainLoopWaits.h"
#include "support/TempDir.h"

#include <filesystem>
#include <map>
#include <random>

namespace importtest {
namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 20;

std::string bytesOf(const std::string& path) {
    auto data = fnd::FileManager::contentsAtPath(path);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

class KilledImportTest : public ImportTest {
protected:
    KilledImportTest() {
        destination();
        fileSystem->setLocalRootFolders({folder});
    }

    // The sources, made once: pictures of distinct bytes; `noisy` ones weigh a few hundred KB.
    void makeSources(int count, bool noisy = false) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "photo-" + std::to_string(i) + ".jpg";
            const std::string made =
                noisy ? makePicture(name, 640 + i, 480, "-seed " + std::to_string(i) + " +noise Random")
                      : makePicture(name, 64 + i, 48);
            ASSERT_FALSE(made.empty());
            sources[name] = bytesOf(made);
        }
    }
    // A fresh vault, as at the start of each run.
    void clear() {
        QNImageProcessor::stop();
        for (const std::string& path : {library->fsPath(), cache->fsPath(), fnd::Sandbox::documentsDirectory(),
                                        fnd::Sandbox::libraryDirectory() + "/Archive Imports"})
            fs::remove_all(path);
        fnd::FileManager::createDirectory(libraryPath("Imports"), true);
        fnd::FileManager::createDirectory(cache->fsPath(), true);
        fnd::FileManager::createDirectory(fnd::Sandbox::documentsDirectory(), true);
        restartProcessor();
    }
    // The next start, in the application's order: the account opens first (its repair of what the
    // kill left asks for the missing thumbnails, which makes the job queue), and the queue reads
    // its saved jobs meanwhile. Connecting iCloud goes on in the background, and on the first
    // start it stores the device's identifier in the keychain, written atomically beside it: the
    // checks look once that write of this process's own is over.
    void start() {
        QNImageProcessor::stop();
        auto opened = QNFileSystem::create("ACCOUNT1");
        ASSERT_TRUE(opened);
        waitForQueueLoaded();
        testsupport::turnMainLoopUntil(
            [&] { return opened->cloudStatus() != QNFileSystem::CloudStatusNotConnected; });
        opened->stopListeningForChanges();
    }
    // How many regular, visible files below the library hold each content.
    std::map<std::string, int> vaultContents() const {
        std::map<std::string, int> counts;
        for (auto it = fs::recursive_directory_iterator(library->fsPath()); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && !it->path().filename().string().starts_with("."))
                ++counts[bytesOf(it->path().string())];
        return counts;
    }
    // No temporary file anywhere in the sandbox, once this process's own job queue (which writes
    // lists atomically beside them after the start) has nothing left in flight.
    void expectNoTemporaries() {
        ASSERT_TRUE(waitForQueueIdle());
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(fnd::Sandbox::root()); it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (name.starts_with(".unzip-") || (name.starts_with(".") && name.find(".tmp-") != std::string::npos))
                found.push_back(it->path().string());
        }
        EXPECT_EQ(found, std::vector<std::string>{});
    }
    // Every item of the library has its list and, once the queue has drained, its thumbnail.
    void expectItemsWhole() {
        ASSERT_TRUE(waitForQueueIdle());
        for (auto it = fs::recursive_directory_iterator(library->fsPath()); it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (!it->is_regular_file() || name.starts_with(".")) continue;
            const std::string relative = fs::relative(it->path(), library->fsPath()).string();
            const std::string parent = fs::path(relative).parent_path().string();
            EXPECT_TRUE(library->hasFile((parent.empty() ? "" : parent + "/") + "." + name + ".plist")) << relative;
            auto item = std::make_shared<Picture>(relative, library, cache);
            item->loadMetaData();
            ASSERT_TRUE(item->thumbnailFileName()) << relative;
            EXPECT_TRUE(item->thumbnailFileStore()->hasFile(*item->thumbnailFileName())) << relative;
        }
    }

    // The sources zipped in two folders, "A" and "B".
    std::string makeArchive() {
        fnd::FileManager::createDirectory(zipped.file("A"), true);
        fnd::FileManager::createDirectory(zipped.file("B"), true);
        for (const auto& [name, bytes] : sources)
            EXPECT_TRUE(fnd::FileManager::writeData(zipped.file((name < "photo-6" ? "A/" : "B/") + name),
                                                    fnd::Data(bytes.begin(), bytes.end()), false));
        EXPECT_EQ(testsupport::runCommand("cd " + testsupport::shellQuote(zipped.file("")) +
                                          " && zip -q -r photos.zip A B")
                      .status,
                  0);
        return zipped.file("photos.zip");
    }

    testsupport::KilledWork child; // the child: the work, killed
    testsupport::TempDir zipped;
    std::map<std::string, std::string> sources; // name → bytes
    std::mt19937 random{77};
};

TEST_F(KilledImportTest, KilledUnpackingLosesAndRepeatsNothing) {
    // Large enough that the unpacking takes a while and the kills land in the middle of it.
    makeSources(12, true);
    const std::string archive = makeArchive();
    const std::string shared = fnd::Sandbox::documentsDirectory() + "/photos.zip";

    clear();
    ASSERT_TRUE(fnd::FileManager::copyItem(archive, shared));
    const double whole = child.run("unzip", std::nullopt);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        clear();
        ASSERT_TRUE(fnd::FileManager::copyItem(archive, shared));
        child.run("unzip", std::uniform_real_distribution<double>(0, whole)(random));
        start();
        expectNoTemporaries();
        // What the killed run placed is whole after the start (what the next visit brings in
        // becomes an item as any unpacked file does, when its folder lists it).
        expectItemsWhole();
        auto counts = vaultContents();
        const bool archiveStays = fnd::FileManager::fileExists(shared);
        for (const auto& [name, bytes] : sources)
            EXPECT_TRUE(archiveStays ? counts[bytes] <= 1 : counts[bytes] == 1) << name;
        // The next visit of the import screen finishes it.
        if (archiveStays) {
            EXPECT_TRUE(std::make_shared<FileSystemImport>()->unpackArchive(shared, folder));
        }
        counts = vaultContents();
        for (const auto& [name, bytes] : sources)
            EXPECT_EQ(counts[bytes], 1) << name;
        EXPECT_FALSE(fnd::FileManager::fileExists(shared));
        expectNoTemporaries();
    }
}

TEST_F(KilledImportTest, KilledImportLosesNothingAndLeavesNoHalfItem) {
    makeSources(12);
    const std::string clip = testsupport::makeClip(scratch(""), {.name = "clip.mp4"});
    sources["clip.mp4"] = bytesOf(clip);
    clear();
    for (const auto& [name, bytes] : sources)
        ASSERT_TRUE(fnd::FileManager::writeData(fnd::Sandbox::documentsDirectory() + "/" + name, fnd::Data(bytes.begin(), bytes.end()), false));
    const double whole = child.run("import", std::nullopt);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        clear();
        for (const auto& [name, bytes] : sources)
            ASSERT_TRUE(fnd::FileManager::writeData(fnd::Sandbox::documentsDirectory() + "/" + name, fnd::Data(bytes.begin(), bytes.end()), false));
        child.run("import", std::uniform_real_distribution<double>(0, whole)(random));
        start();
        expectNoTemporaries();
        auto counts = vaultContents();
        for (const auto& [name, bytes] : sources) {
            const std::string left = fnd::Sandbox::documentsDirectory() + "/" + name;
            if (fnd::FileManager::fileExists(left)) {
                EXPECT_EQ(bytesOf(left), bytes) << name;
                EXPECT_EQ(counts[bytes], 0) << name;
            } else {
                EXPECT_EQ(counts[bytes], 1) << name;
            }
        }
        expectItemsWhole();
    }
}

TEST_F(KilledImportTest, KilledMoveLosesNothingAndLeavesNoHalfItem) {
    makeSources(12);
    const double whole = [&] {
        clear();
        for (const auto& [name, bytes] : sources)
            Picture::importFile(makeFile(name, bytes), false, folder, library, cache, name, std::nullopt, false);
        EXPECT_TRUE(waitForQueueIdle());
        const double work = child.run("move-imports", std::nullopt);
        // Run to its end, the child moved every picture: the kills below land in real moves.
        for (const auto& [name, bytes] : sources) {
            EXPECT_EQ(bytesOf(libraryPath("Moved/" + name)), bytes) << name;
            EXPECT_FALSE(fnd::FileManager::fileExists(libraryPath("Imports/" + name))) << name;
        }
        return work;
    }();
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        clear();
        for (const auto& [name, bytes] : sources)
            ASSERT_TRUE(Picture::importFile(makeFile(name, bytes), false, folder, library, cache, name, std::nullopt, false));
        ASSERT_TRUE(waitForQueueIdle());
        child.run("move-imports", std::uniform_real_distribution<double>(0, whole)(random));
        start();
        expectNoTemporaries();
        auto counts = vaultContents();
        for (const auto& [name, bytes] : sources)
            EXPECT_EQ(counts[bytes], 1) << name;
        expectItemsWhole();
    }
}

// The iCloud folder is shared with the user's other devices: the start removes what this device's
// killed unpacking left there, and a retry finishes the archive.
TEST_F(KilledImportTest, KilledUnpackingIntoICloudLeavesNothingThere) {
    makeSources(12, true);
    const std::string archive = makeArchive();
    const std::string shared = fnd::Sandbox::documentsDirectory() + "/photos.zip";
    auto cloud = std::make_shared<CloudFileStore>("Media/ACCOUNT1", QNFileSystem::kCloudContainerIdentifier);
    const std::string cloudRoot = cloud->unsafeFullPathForFile("");
    ASSERT_FALSE(cloudRoot.empty());
    const auto restart = [&] {
        clear();
        fs::remove_all(cloudRoot);
        fnd::FileManager::createDirectory(cloudRoot + "/Imports", true);
        ASSERT_TRUE(fnd::FileManager::copyItem(archive, shared));
    };
    const auto inCloud = [&] {
        std::map<std::string, int> counts;
        std::vector<std::string> temporaries;
        for (auto it = fs::recursive_directory_iterator(cloudRoot); it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (name.starts_with(".unzip-")) temporaries.push_back(it->path().string());
            if (it->is_regular_file() && !name.starts_with(".")) ++counts[bytesOf(it->path().string())];
        }
        EXPECT_EQ(temporaries, std::vector<std::string>{});
        return counts;
    };
    restart();
    const double whole = child.run("unzip-cloud", std::nullopt);
    for (const auto& [name, bytes] : sources)
        EXPECT_EQ(inCloud()[bytes], 1) << name << " unpacked into iCloud";
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        restart();
        child.run("unzip-cloud", std::uniform_real_distribution<double>(0, whole)(random));
        restartProcessor();
        auto opened = QNFileSystem::create("ACCOUNT1");
        ASSERT_TRUE(opened);
        testsupport::turnMainLoopUntil(
            [&] { return opened->cloudStatus() == QNFileSystem::CloudStatusConnected; });
        auto counts = inCloud();
        for (const auto& [name, bytes] : sources)
            EXPECT_LE(counts[bytes], 1) << name;
        if (fnd::FileManager::fileExists(shared)) {
            EXPECT_TRUE(std::make_shared<FileSystemImport>()->unpackArchive(
                shared, Folder::folderWithPath("Imports", cloud, cache)));
        }
        counts = inCloud();
        for (const auto& [name, bytes] : sources)
            EXPECT_EQ(counts[bytes], 1) << name;
        opened->stopListeningForChanges();
    }
}

} // namespace
} // namespace importtest
