// Imports, unpackings and moves killed (SIGKILL) at random points in a child process: after the
// next start nothing is lost, nothing is twice in the vault, no temporary file is left, and every
// item has its metadata and, once the job queue drains, its thumbnail.
#include "Classes/Import/FileSystemImport.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "ImportFixture.h"
#include "Platform/Foundation/Sandbox.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

extern char** environ;

namespace importtest {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAction = "TAMBLOR_KILL_ACTION";
constexpr const char* kReady = "TAMBLOR_KILL_READY"; // the descriptor the child says "ready" on
constexpr int kRuns = 20;

std::string bytesOf(const std::string& path) {
    auto data = fnd::FileManager::contentsAtPath(path);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// The work a child does until it is killed: the same calls the file-sharing import and the
// folder screens make, on the vault of the parent's sandbox.
TEST(KilledImportChild, Work) {
    const char* action = std::getenv(kAction);
    if (!action) GTEST_SKIP() << "the child of the kill tests";
    fnd::Sandbox::configure(std::getenv("TAMBLOR_KILL_ROOT"), std::getenv("TAMBLOR_KILL_ICLOUD"));
    FileStore::useAsSingleton(false); // the library and the cache are two stores, as in the parent
    auto library = FileStore::create("Media/ACCOUNT1", FileStore::kLibraryLocation, true);
    auto cache = FileStore::create("Thumbnails/ACCOUNT1", FileStore::kCacheLocation, true);
    auto fileSystem = std::make_shared<QNFileSystem>(library, cache);
    QNFileSystem::setCurrentAccountFileSystem(fileSystem);
    auto imports = Folder::folderWithPath("Imports", library, cache);
    const std::string documents = fnd::Sandbox::documentsDirectory();
    const std::string what = action;
    auto names = fnd::FileManager::contentsOfDirectory(documents).value_or(std::vector<std::string>{});
    // The parent times its kill from here to the end of the work, so it lands in the work and not
    // in the start-up or the exit.
    const int ready = std::getenv(kReady) ? std::atoi(std::getenv(kReady)) : -1;
    if (ready >= 0 && ::write(ready, "r", 1) != 1) std::_Exit(2);
    if (what == "unzip" || what == "unzip-cloud") {
        if (what == "unzip-cloud")
            imports = Folder::folderWithPath(
                "Imports", std::make_shared<CloudFileStore>("Media/ACCOUNT1", QNFileSystem::kCloudContainerIdentifier),
                cache);
        auto importer = std::make_shared<FileSystemImport>();
        for (const auto& name : names)
            if (name.ends_with(".zip")) importer->unpackArchive(documents + "/" + name, imports);
    } else if (what == "import") {
        for (const auto& name : names) {
            const std::string path = documents + "/" + name;
            if (name.ends_with(".jpg"))
                Picture::importFile(path, true, imports, library, cache, name, std::nullopt, false);
            else if (Video::isPlayableFile(path))
                Video::importFile(path, true, imports, library, cache, name);
        }
    } else if (what == "move") {
        auto moved = Folder::folderWithPath("Moved", library, cache);
        library->createSubFolder("Moved");
        for (const auto& name : fnd::FileManager::contentsOfDirectory(library->fsPath() + "/Imports").value_or(
                 std::vector<std::string>{}))
            if (!name.starts_with("."))
                fileSystem->moveFile(std::make_shared<Picture>("Imports/" + name, library, cache), imports, moved);
    }
    if (ready >= 0 && ::write(ready, "d", 1) != 1) std::_Exit(2);
    // The jobs queued meanwhile may still run: the kill finds them anywhere.
    std::_Exit(0);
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
        QNImageProcessor::tearDownForTesting();
        for (const std::string& path : {library->fsPath(), cache->fsPath(), fnd::Sandbox::documentsDirectory(),
                                        fnd::Sandbox::libraryDirectory() + "/Archive Imports"})
            fs::remove_all(path);
        fnd::FileManager::createDirectory(libraryPath("Imports"), true);
        fnd::FileManager::createDirectory(cache->fsPath(), true);
        fnd::FileManager::createDirectory(fnd::Sandbox::documentsDirectory(), true);
        restartProcessor();
    }
    // Runs the child; kills it `delay` seconds after it began its work unless it ended first. How
    // long its work took.
    double runChild(const std::string& action, std::optional<double> delay) {
        int ready[2];
        EXPECT_EQ(::pipe2(ready, 0), 0);
        ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> environment = {
            std::string(kAction) + "=" + action, std::string(kReady) + "=" + std::to_string(ready[1]),
            "TAMBLOR_KILL_ROOT=" + fnd::Sandbox::root(), "TAMBLOR_KILL_ICLOUD=" + fnd::Sandbox::icloudRoot()};
        // The child's own test folder lies inside this test's, so what a kill leaves of it goes
        // when this test's folder does.
        const std::string childTmp = (fs::path(fnd::Sandbox::root()).parent_path() / "children").string();
        fs::create_directories(childTmp);
        environment.push_back("TAMBLOR_TEST_TMP=" + childTmp);
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("TAMBLOR_KILL_") && !std::string(*e).starts_with("GTEST_") &&
                !std::string(*e).starts_with("TAMBLOR_TEST_TMP="))
                environment.push_back(*e);
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = fs::read_symlink("/proc/self/exe").string(), filter = "--gtest_filter=KilledImportChild.Work";
        char* argv[] = {program.data(), filter.data(), nullptr};
        pid_t child = -1;
        EXPECT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        ::close(ready[1]);
        char said = 0;
        EXPECT_EQ(::read(ready[0], &said, 1), 1) << "the child began its work";
        const auto start = std::chrono::steady_clock::now();
        if (delay) {
            // The delay only picks where the kill lands; what is checked holds wherever it does.
            std::this_thread::sleep_for(std::chrono::duration<double>(*delay));
            ::kill(child, SIGKILL);
        } else {
            EXPECT_EQ(::read(ready[0], &said, 1), 1) << "the child ended its work";
        }
        const double work = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ::close(ready[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!delay) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        return work;
    }
    // The next start: the account opens (repairing what the kill left) and the job queue reads its
    // saved jobs. Connecting iCloud goes on in the background, and on the first start it stores
    // the device's identifier in the keychain, written atomically beside it: the checks look once
    // that write of this process's own is over.
    void start() {
        restartProcessor();
        auto opened = QNFileSystem::create("ACCOUNT1");
        ASSERT_TRUE(opened);
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return opened->cloudStatus() != QNFileSystem::CloudStatusNotConnected; }, 30));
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
        ASSERT_TRUE(waitForQueueIdle(120));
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
        ASSERT_TRUE(waitForQueueIdle(120));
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
    const double whole = runChild("unzip", std::nullopt);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        clear();
        ASSERT_TRUE(fnd::FileManager::copyItem(archive, shared));
        runChild("unzip", std::uniform_real_distribution<double>(0, whole)(random));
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
    const double whole = runChild("import", std::nullopt);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        clear();
        for (const auto& [name, bytes] : sources)
            ASSERT_TRUE(fnd::FileManager::writeData(fnd::Sandbox::documentsDirectory() + "/" + name, fnd::Data(bytes.begin(), bytes.end()), false));
        runChild("import", std::uniform_real_distribution<double>(0, whole)(random));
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
        EXPECT_TRUE(waitForQueueIdle(120));
        const double work = runChild("move", std::nullopt);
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
        ASSERT_TRUE(waitForQueueIdle(120));
        runChild("move", std::uniform_real_distribution<double>(0, whole)(random));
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
    const double whole = runChild("unzip-cloud", std::nullopt);
    for (const auto& [name, bytes] : sources)
        EXPECT_EQ(inCloud()[bytes], 1) << name << " unpacked into iCloud";
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        restart();
        runChild("unzip-cloud", std::uniform_real_distribution<double>(0, whole)(random));
        restartProcessor();
        auto opened = QNFileSystem::create("ACCOUNT1");
        ASSERT_TRUE(opened);
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return opened->cloudStatus() == QNFileSystem::CloudStatusConnected; }, 30));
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
