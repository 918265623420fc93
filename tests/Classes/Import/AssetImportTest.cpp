// The camera-roll import: the grid's copy run into a vault folder, through the coordinator.
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "ImportFixture.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"

#include "support/MainLoopWaits.h"

#include <cerrno>
#include <map>

namespace importtest {
namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

class AssetImportTest : public ImportTest {
protected:
    AssetImportTest() {
        auto& center = fnd::NotificationCenter::defaultCenter();
        for (const char* name : {AssetImportManagerStartedImportNotification, AssetImportManagerUpdatedStatusNotification,
                                 AssetImportManagerFinishedImportNotification, AssetImportManagerWantsToHideNotification,
                                 QNFileSystem::kRefreshViewsNotification})
            center.addObserver(this, name, nullptr, [this](const fnd::Notification& n) { posted.push_back(n.name); });
    }
    ~AssetImportTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
    int count(const std::string& name) const { return static_cast<int>(std::count(posted.begin(), posted.end(), name)); }

    std::vector<std::string> posted;
};

TEST_F(AssetImportTest, ImportedFilesEqualTheLibrarysAndRefreshesComeEveryTwentyFive) {
    addPictures("Camera Roll", 50);
    auto list = openList(true, false);
    auto grid = openGrid(*list, "Camera Roll");
    ASSERT_TRUE(grid);
    grid->actionSelectAll();
    EXPECT_EQ(grid->importAssets().size(), 50u);
    ASSERT_TRUE(importAll(*grid));
    EXPECT_EQ(count(QNFileSystem::kRefreshViewsNotification), 3) << "after 25, after 50 and at the end";
    EXPECT_EQ(count(AssetImportManagerStartedImportNotification), 1);
    EXPECT_EQ(count(AssetImportManagerFinishedImportNotification), 1);
    EXPECT_GE(count(AssetImportManagerUpdatedStatusNotification), 50);
    EXPECT_EQ(grid->importedItems(), 50);
    EXPECT_EQ(grid->totalItems(), 50);
    EXPECT_EQ(grid->doneImportSize(), grid->totalImportSize());
    EXPECT_TRUE(grid->importAssets().empty()) << "the selection is cleared";
    EXPECT_FALSE(AssetImportManager::sharedInstance().isImporting());
    EXPECT_EQ(grid->importedAssets().size(), 50u);
    const auto names = importedNames();
    ASSERT_EQ(names.size(), 50u);
    for (const auto& name : names) EXPECT_TRUE(name.starts_with("Photo - ")) << name;
    EXPECT_TRUE(names.front().ends_with(".png"));
    // Every stored file is its library file, byte for byte (the pictures are alike, so any one).
    const std::string source = albumPath("Camera Roll") + "/p0.png";
    for (const auto& name : names)
        EXPECT_EQ(runCommand("cmp -s " + shellQuote(source) + " " + shellQuote(library->fsPath() + "/Imports/" + name)).status, 0)
            << name;
    EXPECT_FALSE(fnd::FileManager::fileExists(ApplicationCategories::libraryDirectory() + "/import-picture.png"));

    posted.clear();
    grid->actionSelectNone();
    for (int i = 0; i < 24; ++i) grid->listViewDidSelectItemAtIndex(*grid->gridListView(), i);
    ASSERT_TRUE(importAll(*grid));
    EXPECT_EQ(count(QNFileSystem::kRefreshViewsNotification), 1) << "only at the end";
    EXPECT_EQ(grid->importedAssets().size(), 74u) << "every run of the grid adds to its list";
}

TEST(AssetPickerChunkTest, ARunMovesTheProgressBarInAboutAThousandSteps) {
    // The copy waits for the status panel once per chunk: small runs keep the smallest chunk,
    // large ones take about a thousandth of the run, up to a ceiling that still sees a stop soon.
    using Grid = AssetPickerViewController;
    const struct {
        std::int64_t total;
        std::size_t chunk;
    } cases[] = {
        {0, Grid::kChunkSize},
        {5'000'000, Grid::kChunkSize},
        {Grid::kProgressSteps * std::int64_t(Grid::kChunkSize) - 1, Grid::kChunkSize},
        {3'500'000'000, 3'500'000},
        {Grid::kProgressSteps * std::int64_t(Grid::kLargestChunkSize), Grid::kLargestChunkSize},
        {std::int64_t(1) << 40, Grid::kLargestChunkSize},
    };
    for (const auto& c : cases) EXPECT_EQ(Grid::chunkSizeForRun(c.total), c.chunk) << c.total;
}

TEST_F(AssetImportTest, VideosKeepTheirContainersExtensionAndEditedPhotosTheirOwn) {
    ASSERT_FALSE(addVideo("Camera Roll", "clip.mov").empty());
    ASSERT_FALSE(addVideo("Camera Roll", "film.mp4").empty());
    ASSERT_FALSE(addVideo("Camera Roll", "show.mkv").empty());
    const std::string png = addPhoto("Camera Roll", "edited.png", "400x300");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(addPhoto("Camera Roll", svc::PhotoLibraryRepresentation::editPathForPhoto(png).substr(
                                              albumPath("Camera Roll").size() + 1), "200x150").empty());
    const std::string jpeg = addPhoto("Camera Roll", "plain.jpeg");
    ASSERT_FALSE(jpeg.empty());
    auto list = openList();
    auto grid = openGrid(*list, "Camera Roll");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->allAssets().size(), 5u);
    grid->actionSelectAll();
    ASSERT_TRUE(importAll(*grid));
    const auto names = importedNames();
    ASSERT_EQ(names.size(), 5u);
    // Which container ffprobe finds in each video, by the extension its name ends in.
    std::map<std::string, std::string> videos;
    int pngs = 0, jpgs = 0;
    for (const auto& name : names) {
        const std::string path = library->fsPath() + "/Imports/" + name;
        const std::string extension = fnd::text::pathExtension(name);
        if (name.starts_with("Video - ")) {
            EXPECT_TRUE(testsupport::probeDuration(path)) << "ffprobe reads " << name;
            videos[extension] = runCommand("ffprobe -v error -show_entries format=format_name -of csv=p=0 " +
                                           shellQuote(path)).output;
        } else if (extension == "png") {
            ++pngs;
            // The edit, as a JPEG at its own size, under the photo's own extension.
            EXPECT_EQ(identify(path), "200x150");
            EXPECT_EQ(runCommand("/usr/bin/identify -format %m " + shellQuote(path)).output, "JPEG");
        } else if (extension == "jpg") {
            ++jpgs;
            EXPECT_EQ(runCommand("cmp -s " + shellQuote(jpeg) + " " + shellQuote(path)).status, 0);
        }
    }
    ASSERT_EQ(videos.size(), 3u) << "one video under each extension";
    auto holds = [&](const std::string& extension, const std::string& format) {
        return videos[extension].find(format) != std::string::npos;
    };
    EXPECT_TRUE(holds("mov", "mov,mp4")) << videos["mov"];
    EXPECT_TRUE(holds("mp4", "mov,mp4")) << videos["mp4"];
    EXPECT_TRUE(holds("mkv", "matroska")) << videos["mkv"];
    EXPECT_EQ(pngs, 1);
    EXPECT_EQ(jpgs, 1);
    EXPECT_FALSE(fnd::FileManager::fileExists(ApplicationCategories::libraryDirectory() + "/import-temp.mov"));
}

TEST_F(AssetImportTest, DamagedAssetsAreRefusedWithNothingLeftAndTheRunGoesOn) {
    addPictures("Camera Roll", 2);
    const std::string roll = albumPath("Camera Roll");
    ASSERT_TRUE(fnd::FileManager::writeData(roll + "/empty.png", std::string_view(""), false));
    ASSERT_TRUE(fnd::FileManager::writeData(roll + "/corrupt.jpg", std::string_view("not a picture at all"), false));
    ASSERT_FALSE(addVideo("Camera Roll", "whole.mov").empty());
    auto list = openList();
    auto grid = openGrid(*list, "Camera Roll");
    ASSERT_TRUE(grid);
    grid->actionSelectAll();
    ASSERT_EQ(grid->importAssets().size(), 5u);
    ASSERT_TRUE(importAll(*grid));
    EXPECT_EQ(grid->importedItems(), 5) << "every asset was visited";
    EXPECT_EQ(grid->totalItems(), 4) << "the empty one is not counted";
    EXPECT_EQ(importedNames().size(), 3u) << "the two pictures and the video";
    EXPECT_EQ(grid->importedAssets().size(), 3u);
    for (const char* temporary : {"/import-picture.png", "/import-picture.jpg", "/import-temp.mov"})
        EXPECT_FALSE(fnd::FileManager::fileExists(ApplicationCategories::libraryDirectory() + temporary)) << temporary;
}

TEST_F(AssetImportTest, AVideoNoPlayerOpensIsRefusedWithItsNameAndWhy) {
    const std::string roll = albumPath("Camera Roll");
    ASSERT_TRUE(fnd::FileManager::writeData(roll + "/voice.mov", std::string_view("a text, not a movie"), false));
    ASSERT_FALSE(addVideo("Camera Roll", "whole.mov").empty());
    auto list = openList();
    auto grid = openGrid(*list, "Camera Roll");
    ASSERT_TRUE(grid);
    grid->actionSelectAll();
    ASSERT_EQ(grid->importAssets().size(), 2u);
    ASSERT_TRUE(importAll(*grid));
    EXPECT_EQ(importedNames().size(), 1u) << "the playable video only";
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->message(), "\"voice.mov\" was not imported: it is not a video that can be played.");
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(fnd::FileManager::fileExists(ApplicationCategories::libraryDirectory() + "/import-temp.mov"));
}

TEST_F(AssetImportTest, AVideoThatShrinksWhileBeingCopiedIsNotImported) {
    // Raw pictures, so the file spans several chunks.
    const std::string clip = testsupport::makeClip(albumPath("Camera Roll"),
                                                   {.name = "long.mov", .seconds = 3, .fps = 25,
                                                    .codec = "-c:v rawvideo -pix_fmt yuv420p"});
    ASSERT_FALSE(clip.empty());
    ASSERT_GT(fnd::FileManager::attributesOfItem(clip)->size, 300000u);
    auto list = openList();
    auto grid = openGrid(*list, "Camera Roll");
    ASSERT_TRUE(grid);
    grid->actionSelectAll();
    // After the first chunk is written the file loses its tail, as a library that changed under us.
    fnd::FileHandle::setWriteFailureHookForTesting([clip](const std::string&, std::uint64_t offset, std::size_t) {
        if (offset == 131072) ::truncate(clip.c_str(), 140000);
        return 0;
    });
    ASSERT_TRUE(importAll(*grid));
    EXPECT_TRUE(importedNames().empty()) << "a half-read video is no item";
    EXPECT_TRUE(grid->importedAssets().empty());
    EXPECT_FALSE(fnd::FileManager::fileExists(ApplicationCategories::libraryDirectory() + "/import-temp.mov"));
}

TEST_F(AssetImportTest, AFullDeviceStopsTheRunOnceWithTheMessage) {
    addPictures("Camera Roll", 6, 400);
    auto list = openList(true, false);
    auto grid = openGrid(*list, "Camera Roll");
    grid->actionSelectAll();
    std::atomic<int> writes{0};
    fnd::FileHandle::setWriteFailureHookForTesting([&writes](const std::string& path, std::uint64_t, std::size_t) {
        if (path.find("import-picture") == std::string::npos) return 0;
        return ++writes > 2 ? ENOSPC : 0;
    });
    ASSERT_TRUE(importAll(*grid));
    EXPECT_EQ(writes.load(), 3) << "nothing is written after the first failure";
    EXPECT_EQ(importedNames().size(), 2u) << "the items before stay";
    EXPECT_EQ(grid->importedItems(), 3);
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), fnd::localized("NoSpaceLeft"));
    EXPECT_NE(fnd::localized("NoSpaceLeft"), "NoSpaceLeft");
    EXPECT_FALSE(fnd::FileManager::fileExists(ApplicationCategories::libraryDirectory() + "/import-picture.png"));
    EXPECT_EQ(count(AssetImportManagerFinishedImportNotification), 1);
}

TEST_F(AssetImportTest, AStopWhileSizingCopiesNothing) {
    addPictures("Camera Roll", 5);
    auto list = openList(true, false);
    auto grid = openGrid(*list, "Camera Roll");
    grid->actionSelectAll();
    grid->actionImport();
    grid->actionCancel(); // before the copy thread has sized anything it sees the request
    EXPECT_EQ(grid->navigationItem()->rightBarButtonItem()->title(), "Stopping...");
    testsupport::turnMainLoopUntil([&] { return !grid->isImporting(); });
    settle();
    EXPECT_TRUE(importedNames().empty());
    EXPECT_TRUE(grid->importedAssets().empty());
    EXPECT_EQ(count(AssetImportManagerFinishedImportNotification), 1);
    EXPECT_EQ(grid->navigationItem()->rightBarButtonItem()->title(), fnd::localized("Import"));
}

TEST_F(AssetImportTest, AHiddenPickerKeepsImporting) {
    addPictures("Camera Roll", 30);
    auto& manager = AssetImportManager::sharedInstance();
    auto list = openList(true, false);
    auto grid = openGrid(*list, "Camera Roll");
    grid->actionSelectAll();
    grid->actionImport();
    EXPECT_TRUE(manager.isImporting());
    EXPECT_EQ(manager.assetPickerViewController().get(), navigation.get());
    ASSERT_TRUE(grid->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(grid->navigationItem()->leftBarButtonItem()->title(), "Hide");
    grid->navigationItem()->leftBarButtonItem()->sendAction();
    EXPECT_EQ(count(AssetImportManagerWantsToHideNotification), 1);
    EXPECT_EQ(manager.hiddenPicker(), grid);
    window->setRootViewController(nullptr); // the folder screen took the picker away
    testsupport::turnMainLoopUntil([&] { return !grid->isImporting(); });
    settle();
    EXPECT_EQ(importedNames().size(), 30u);
    EXPECT_FALSE(manager.isImporting());
    EXPECT_EQ(manager.hiddenPicker(), nullptr);
    EXPECT_EQ(count(AssetImportManagerFinishedImportNotification), 1);
}

TEST_F(AssetImportTest, TapsAreIgnoredWhileImporting) {
    addPictures("Camera Roll", 3);
    auto list = openList(true, false);
    auto grid = openGrid(*list, "Camera Roll");
    grid->listViewDidSelectItemAtIndex(*grid->gridListView(), 0);
    grid->actionImport();
    grid->listViewDidSelectItemAtIndex(*grid->gridListView(), 1);
    EXPECT_EQ(grid->importAssets().size(), 1u);
    EXPECT_TRUE(grid->navigationItem()->hidesBackButton());
    testsupport::turnMainLoopUntil([&] { return !grid->isImporting(); });
    settle();
    EXPECT_EQ(importedNames().size(), 1u);
}

TEST_F(AssetImportTest, TheCoordinatorOffersANewListOrTheRunningImport) {
    addPictures("Camera Roll", 30);
    auto& manager = AssetImportManager::sharedInstance();
    std::vector<const void*> shown;
    std::shared_ptr<AssetGroupPickerViewController> kept; // the observer presents, and so keeps, the list
    int cancelled = 0;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(&shown, AssetImportManagerNeedsDisplayNotification, nullptr, [&](const fnd::Notification& n) {
        shown.push_back(n.object);
        if (shown.size() == 1)
            kept = const_cast<AssetGroupPickerViewController*>(static_cast<const AssetGroupPickerViewController*>(n.object))
                       ->sharedSelf<AssetGroupPickerViewController>();
    });
    center.addObserver(&shown, AssetImportManagerCancelledImportNotification, nullptr,
                       [&cancelled](const fnd::Notification&) { ++cancelled; });
    manager.setShowPhotos(true);
    manager.setShowVideos(false);
    manager.importIntoFolder(destination());
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(kept);
    auto* offered = kept.get();
    EXPECT_EQ(offered->title(), fnd::localized("Import Photos"));
    EXPECT_TRUE(offered->includePhotos());
    EXPECT_FALSE(offered->includeVideos());
    EXPECT_EQ(offered->folder(), destination());
    EXPECT_FALSE(manager.assetGroupPicker()) << "no reference kept before a run";

    // Cancel without a run.
    auto list = openList(true, false);
    list->actionCancel();
    EXPECT_EQ(cancelled, 1);

    // While a run goes on, asking again shows the running one.
    auto grid = openGrid(*openList(true, false), "Camera Roll");
    grid->actionSelectAll();
    grid->actionImport();
    manager.importIntoFolder(destination());
    EXPECT_EQ(shown.back(), static_cast<const void*>(static_cast<ui::ViewController*>(navigation.get())));
    testsupport::turnMainLoopUntil([&] { return !grid->isImporting(); });
    settle();
    center.removeObserver(&shown);
}

} // namespace
} // namespace importtest
