// Moves between folders killed (SIGKILL) at random points in a child process: after the next start
// every item is in the vault once (bytes equal) with everything the vault saved about it, no
// temporary file or list of no file is left, and every thumbnail and preview in the caches belongs
// to an item.
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Image.h"

#include "Classes/support/KilledWork.h"
#include "Classes/support/VaultFixture.h"
#include "support/MediaClips.h"

#include <filesystem>
#include <map>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 20;

std::string bytesOf(const std::string& path) {
    auto data = fnd::FileManager::contentsAtPath(path);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

std::shared_ptr<MediaFile> itemAt(const std::string& path, const MediaFile::StorePtr& library,
                                  const MediaFile::StorePtr& cache) {
    if (path.ends_with(".mp4")) return std::make_shared<Video>(path, library, cache);
    return std::make_shared<Picture>(path, library, cache);
}

class KilledMoveTest : public testsupport::VaultFixture {
protected:
    struct Saved {
        std::string name;
        std::int32_t order = -1;
        bool customThumbnail = false;
        bool video = false;
    };

    // A vault of pictures and films in "Movies", each with a custom order, the films with a resume
    // position and a watched count, one picture with a custom thumbnail; kept aside to start each
    // run from.
    void makeVault() {
        auto movies = Folder::folderWithPath("Movies", library, cache);
        std::vector<std::shared_ptr<MediaFile>> items;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "photo-" + std::to_string(i) + ".jpg";
            items.push_back(Picture::importFile(makePicture(name, 64 + i, 48), false, movies, library, cache, name,
                                                std::nullopt, false));
        }
        for (int i = 0; i < 2; ++i) {
            const std::string name = "clip-" + std::to_string(i) + ".mp4";
            items.push_back(Video::importFile(
                testsupport::makeClip(scratch(""), {.name = name, .seconds = 2 + i, .fps = 2}), false, movies,
                library, cache, name));
        }
        ASSERT_TRUE(waitForQueueIdle());
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto& item = items[i];
            ASSERT_TRUE(item);
            Saved saved{*item->filename(), std::int32_t(i + 3)};
            item->loadMetaData();
            if (auto video = std::dynamic_pointer_cast<Video>(item)) {
                video->setLastPosition(42.5);
                video->setWatchedState(2);
                saved.video = true;
            }
            if (i == 4) {
                item->setCustomThumbnailImage(gfx::Image::fromFile(makePicture("k.png", 40, 40)));
                saved.customThumbnail = true;
                customThumbnail = bytesOf(libraryPath(*item->thumbnailFileName()));
                ASSERT_FALSE(customThumbnail.empty());
            }
            item->setCustomSortIndex(saved.order);
            expected[bytesOf(libraryPath(item->relativePath()))] = saved;
        }
        keepVault();
    }
    void keepVault() {
        ASSERT_TRUE(waitForQueueIdle());
        QNImageProcessor::stop();
        fs::copy(library->fsPath(), scratch("kept-library"), fs::copy_options::recursive);
        fs::copy(cache->fsPath(), scratch("kept-cache"), fs::copy_options::recursive);
        restartProcessor();
    }
    // The iCloud folder of the account, as the child and the next start find it.
    std::shared_ptr<CloudFileStore> cloud() const {
        return std::make_shared<CloudFileStore>("Media/ACCOUNT1", QNFileSystem::kCloudContainerIdentifier);
    }
    // Twelve folders in "Albums", each with a picture and a list holding its custom order; one with
    // a custom thumbnail.
    void makeAlbums() {
        for (int i = 0; i < 12; ++i) {
            const std::string name = "Album " + std::to_string(i);
            auto album = Folder::folderWithPath("Albums/" + name, library, cache);
            ASSERT_TRUE(Picture::importFile(makePicture(name + ".jpg", 64 + i, 48), false, album, library, cache,
                                            std::string("p.jpg"), std::nullopt, false));
            album->loadMetaData();
            if (i == 5) album->setCustomThumbnailImage(gfx::Image::fromFile(makePicture("k.png", 40, 40)));
            album->setCustomSortIndex(i + 3);
            ASSERT_TRUE(library->hasFile("Albums/." + name + ".plist"));
        }
        keepVault();
    }
    // Each folder once, under its old name or its new one, with its list and its picture; no list
    // beside no folder and no move left recorded.
    void expectAlbumsWhole() {
        ASSERT_TRUE(waitForQueueIdle());
        for (int i = 0; i < 12; ++i) {
            const std::string name = "Album " + std::to_string(i), renamed = "Renamed " + name;
            SCOPED_TRACE(name);
            const bool moved = library->isDirectory("Albums/" + renamed);
            EXPECT_NE(moved, library->isDirectory("Albums/" + name)) << "under one name";
            const std::string kept = moved ? renamed : name, other = moved ? name : renamed;
            EXPECT_TRUE(library->hasFile("Albums/." + kept + ".plist"));
            EXPECT_FALSE(library->hasFile("Albums/." + other + ".plist")) << "the list of no folder goes";
            auto album = std::make_shared<Folder>("Albums/" + kept, library, cache);
            album->loadMetaData();
            EXPECT_EQ(album->customSortIndex(), i + 3);
            EXPECT_EQ(album->hasCustomThumbnail(), i == 5);
            if (i == 5) {
                ASSERT_TRUE(album->thumbnailFileName());
                EXPECT_TRUE(library->hasFile(*album->thumbnailFileName()));
            }
            EXPECT_TRUE(library->hasFile("Albums/" + kept + "/p.jpg"));
            EXPECT_TRUE(library->hasFile("Albums/" + kept + "/.p.jpg.plist"));
        }
        auto records = fnd::FileManager::contentsOfDirectory(fnd::Sandbox::applicationLibraryDirectory() + "/Unfinished Moves");
        EXPECT_EQ(records.value_or(std::vector<std::string>{}), std::vector<std::string>{});
    }
    void restoreVault() {
        QNImageProcessor::stop();
        for (const auto& [store, kept] : {std::pair{library->fsPath(), scratch("kept-library")},
                                          std::pair{cache->fsPath(), scratch("kept-cache")}}) {
            fs::remove_all(store);
            fs::copy(kept, store, fs::copy_options::recursive);
        }
        restartProcessor();
    }

    // The next start: the job queue reads its saved jobs and the account opens, repairing what the
    // kill left.
    void start() {
        restartProcessor();
        ASSERT_TRUE(QNFileSystem::create("ACCOUNT1"));
    }

    // Every item once, with what was saved about it; no list of no file, no temporary file; every
    // image in the caches one an item names.
    void expectVaultWhole() {
        ASSERT_TRUE(waitForQueueIdle());
        std::map<std::string, int> seen;
        std::set<std::string> named;
        std::vector<std::string> strays;
        for (auto it = fs::recursive_directory_iterator(library->fsPath()); it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            const std::string name = it->path().filename().string();
            const std::string relative = fs::relative(it->path(), library->fsPath()).string();
            if (name.starts_with(".")) {
                const bool list = name.ends_with(".plist") && fs::exists(it->path().parent_path() / name.substr(1, name.size() - 7));
                if (!list) strays.push_back(relative);
                continue;
            }
            if (relative == name) continue; // a custom thumbnail, looked at below
            const std::string bytes = bytesOf(it->path().string());
            SCOPED_TRACE(relative);
            ASSERT_TRUE(expected.contains(bytes));
            ++seen[bytes];
            const Saved& saved = expected[bytes];
            auto item = itemAt(relative, library, cache);
            EXPECT_TRUE(library->hasFile(item->plistRelativePath()));
            item->loadMetaData();
            EXPECT_EQ(item->customSortIndex(), saved.order);
            EXPECT_EQ(item->hasCustomThumbnail(), saved.customThumbnail);
            if (saved.video) {
                EXPECT_DOUBLE_EQ(item->lastPosition(), 42.5);
                EXPECT_EQ(item->watchedState(), 2);
            }
            ASSERT_TRUE(item->thumbnailFileName() && item->previewFileName());
            EXPECT_TRUE(item->thumbnailFileStore()->hasFile(*item->thumbnailFileName()));
            if (saved.customThumbnail) {
                EXPECT_TRUE(bytesOf(libraryPath(*item->thumbnailFileName())) == customThumbnail) << "the custom one";
            }
            named.insert(*item->thumbnailFileName());
            named.insert(*item->previewFileName());
        }
        for (const auto& [bytes, saved] : expected)
            EXPECT_EQ(seen[bytes], 1) << saved.name;
        EXPECT_EQ(strays, std::vector<std::string>{});
        for (const std::string& store : {library->fsPath(), cache->fsPath()}) {
            for (const auto& entry : fs::directory_iterator(store)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with(".")) {
                    ADD_FAILURE() << "left: " << entry.path();
                } else if (entry.is_regular_file()) {
                    EXPECT_TRUE(named.contains(name)) << "an image no item names: " << entry.path();
                }
            }
        }
    }

    // Every item once, in the library's "Movies" or in iCloud's "Trips", with what was saved about it
    // in its list; no list beside no file on either side.
    void expectMovedToCloudWhole() {
        ASSERT_TRUE(waitForQueueIdle());
        std::map<std::string, int> seen;
        std::vector<std::string> strays;
        for (const MediaFile::StorePtr& store : {MediaFile::StorePtr(library), MediaFile::StorePtr(cloud())}) {
            const std::string folder = store == library ? "Movies" : "Trips";
            const std::string full = store->unsafeFullPathForFile(folder);
            if (!fs::exists(full)) continue;
            for (const auto& entry : fs::directory_iterator(full)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with(".")) {
                    if (!name.ends_with(".plist") || !fs::exists(entry.path().parent_path() / name.substr(1, name.size() - 7)))
                        strays.push_back(entry.path().string());
                    continue;
                }
                const std::string bytes = bytesOf(entry.path().string());
                SCOPED_TRACE(entry.path().string());
                ASSERT_TRUE(expected.contains(bytes));
                ++seen[bytes];
                const Saved& saved = expected[bytes];
                auto item = itemAt(folder + "/" + name, store, cache);
                EXPECT_TRUE(store->hasFile(item->plistRelativePath()));
                item->loadMetaData();
                EXPECT_EQ(item->customSortIndex(), saved.order);
                EXPECT_EQ(item->hasCustomThumbnail(), saved.customThumbnail);
                if (saved.video) {
                    EXPECT_DOUBLE_EQ(item->lastPosition(), 42.5);
                    EXPECT_EQ(item->watchedState(), 2);
                }
            }
        }
        for (const auto& [bytes, saved] : expected)
            EXPECT_EQ(seen[bytes], 1) << saved.name;
        EXPECT_EQ(strays, std::vector<std::string>{});
    }

    std::map<std::string, Saved> expected; // the bytes of each item's file → what was saved about it
    std::string customThumbnail;
    testsupport::KilledWork child; // the child: the work, killed
    std::mt19937 random{77};
};

TEST_F(KilledMoveTest, AKilledMoveKeepsEveryItemOnceWithWhatWasSavedAboutIt) {
    makeVault();
    restoreVault();
    const double whole = child.run("move-items", std::nullopt);
    start();
    expectVaultWhole();
    auto moved = fnd::FileManager::contentsOfDirectory(libraryPath("Movies")).value_or(std::vector<std::string>{});
    EXPECT_EQ(moved, std::vector<std::string>{}) << "every item moved";
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        restoreVault();
        // Killed runs go slower than the one measured: most kills land before its end.
        child.run("move-items", std::uniform_real_distribution<double>(0, 0.8 * whole)(random));
        start();
        expectVaultWhole();
    }
}

TEST_F(KilledMoveTest, AKilledFolderRenameKeepsEachFolderOnceWithItsList) {
    makeAlbums();
    restoreVault();
    const double whole = child.run("rename-folders", std::nullopt);
    start();
    expectAlbumsWhole();
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(library->isDirectory("Albums/Renamed Album " + std::to_string(i))) << "every folder renamed";
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        restoreVault();
        child.run("rename-folders", std::uniform_real_distribution<double>(0, 0.8 * whole)(random));
        start();
        expectAlbumsWhole();
    }
}

TEST_F(KilledMoveTest, AKilledMoveIntoICloudKeepsEveryItemOnceWithItsList) {
    makeVault();
    const std::string cloudRoot = cloud()->unsafeFullPathForFile("");
    ASSERT_FALSE(cloudRoot.empty());
    const auto restore = [&] {
        fs::remove_all(cloudRoot);
        restoreVault();
    };
    restore();
    const double whole = child.run("move-into-cloud", std::nullopt);
    start();
    expectMovedToCloudWhole();
    auto left = fnd::FileManager::contentsOfDirectory(libraryPath("Movies")).value_or(std::vector<std::string>{});
    EXPECT_EQ(left, std::vector<std::string>{}) << "every item moved";
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        restore();
        child.run("move-into-cloud", std::uniform_real_distribution<double>(0, 0.8 * whole)(random));
        start();
        expectMovedToCloudWhole();
    }
}

} // namespace
