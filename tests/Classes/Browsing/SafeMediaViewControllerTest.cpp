// The vault folder screen: what it loads and when in the background, which notifications reload
// it, download progress, the empty states, new folders, the camera, the item menu, the
// multi-selection toolbar and the in-place editor's postponed actions.

#include "SafeMediaFixture.h"

#include "BrowsingFixture.h"

#include "Classes/Browsing/InLineEditViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/Pellomar/PellomarData/Download.h"
#include "External/libraries/Core/DateFormatter.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Pasteboard.h"
#include "support/MediaClips.h"

#include <algorithm>
#include <atomic>

using namespace safemediatest;

namespace {

// A folder screen that counts its loads and redraws.
class CountingScreen : public SafeMediaViewController {
public:
    using SafeMediaViewController::SafeMediaViewController;
    std::atomic<int> loads{0};
    int refreshes = 0;
    void loadData() override {
        ++loads;
        SafeMediaViewController::loadData();
    }
    using SafeMediaViewController::refreshView;
    void refreshView() override {
        ++refreshes;
        SafeMediaViewController::refreshView();
    }
};

// A folder that notes whether it went away on the main thread (1) or on another one (2).
class WatchedFolder : public Folder {
public:
    WatchedFolder(const std::string& path, StorePtr fileStore, StorePtr cacheStore, std::shared_ptr<std::atomic<int>> gone)
        : Folder(path, std::move(fileStore), std::move(cacheStore)), gone_(std::move(gone)) {}
    ~WatchedFolder() override { *gone_ = fnd::RunLoop::isMainThread() ? 1 : 2; }

private:
    std::shared_ptr<std::atomic<int>> gone_;
};

std::vector<std::string> names(const MediaViewController::FileList& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f->name().value_or("?"));
    return out;
}

class SafeMediaViewControllerTest : public SafeMediaTest {
protected:
    std::shared_ptr<QNConvertFile> queueJob(const std::shared_ptr<Folder>& destination, const std::string& name) {
        auto job = std::make_shared<QNConvertFile>();
        job->setDestinationFolder(destination);
        job->setName(name);
        job->setFilename(name);
        job->setLocalPath(name + ".download");
        job->setDownloadURL("http://127.0.0.1:9/" + name);
        auto download = std::make_shared<Download>();
        download->setURL("http://127.0.0.1:9/" + name);
        download->setTargetFilePath(*job->fullLocalPath());
        download->setObject(job);
        DownloadManager::sharedInstance().queueDownload(download);
        downloads.push_back(download);
        return job;
    }
    std::vector<std::shared_ptr<Download>> downloads;
};

} // namespace

TEST_F(SafeMediaViewControllerTest, FoldersAboveAHundredItemsLoadInTheBackground) {
    auto hundred = makeFolder("Hundred", 100);
    auto more = makeFolder("More", 101);
    EXPECT_FALSE(std::make_shared<SafeMediaViewController>(hundred)->controllerRequiresBackgroundLoad());
    EXPECT_TRUE(std::make_shared<SafeMediaViewController>(more)->controllerRequiresBackgroundLoad());

    // A transient folder knows its size only when told.
    auto transient = std::make_shared<SafeMediaViewController>();
    auto list = std::make_shared<Folder>();
    transient->setFolder(list);
    EXPECT_FALSE(transient->controllerRequiresBackgroundLoad());
    list->setSubItemCount(500);
    EXPECT_TRUE(transient->controllerRequiresBackgroundLoad());

    auto screen = open(more);
    EXPECT_EQ(screen->listing().files().size(), 101u);
    EXPECT_FALSE(screen->loadState().isLoading());
}

TEST_F(SafeMediaViewControllerTest, TheFolderShownBeforeGoesAwayOnTheLoadingQueueBehindTheNextLoad) {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    ASSERT_TRUE(fileSystem);
    makeFolder("First", 3);
    makeFolder("Second", 101);
    auto gone = std::make_shared<std::atomic<int>>(0);
    std::weak_ptr<Folder> first;
    {
        auto folder = std::make_shared<WatchedFolder>("First", library, cache, gone);
        first = folder;
        // Set rather than given to the constructor, which makes a folder object of its own.
        std::shared_ptr<SafeMediaViewController> screen = std::make_shared<StatefulScreen>();
        screen->setFolder(folder);
        screen->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
        show(screen);
        EXPECT_EQ(fileSystem->currentlyVisibleFolder(), folder);
    }
    window->setHidden(true);
    window.reset();
    navigation.reset();
    settle();
    ASSERT_FALSE(first.expired()); // still the visible folder

    auto second = Folder::folderWithPath("Second", library, cache);
    std::shared_ptr<SafeMediaViewController> screen = std::make_shared<StatefulScreen>(second);
    screen->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
    {
        browsingtest::QueueGate hold(MediaLoadState::dataLoadingQueue());
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        navigation = HXNavigationController::withRootViewController(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        EXPECT_EQ(fileSystem->currentlyVisibleFolder(), screen->folder());
        EXPECT_TRUE(screen->loadState().isLoading());
        // Neither freed by the main thread nor ahead of the new folder's load.
        EXPECT_FALSE(first.expired());
        EXPECT_EQ(gone->load(), 0);
    }
    ASSERT_TRUE(drainLoadingQueue());
    settle();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(gone->load(), 2);
    EXPECT_EQ(screen->listing().files().size(), 101u);
    EXPECT_EQ(fileSystem->currentlyVisibleFolder(), screen->folder());
}

TEST_F(SafeMediaViewControllerTest, DownloadsIntoTheFolderHeadTheListInQueueOrder) {
    auto movies = makeFolder("Movies", 2);
    auto other = makeFolder("Other");
    queueJob(movies, "first.mp4");
    queueJob(other, "elsewhere.mp4");
    queueJob(movies, "second.mp4");
    ASSERT_EQ(DownloadManager::sharedInstance().pendingDownloads().size(), 3u);

    auto screen = std::make_shared<SafeMediaViewController>(movies);
    screen->loadData();
    auto listed = names(screen->listing().files());
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], "first.mp4");
    EXPECT_EQ(listed[1], "second.mp4");
    // A job already listed is not added again.
    screen->loadDownloadingFiles();
    EXPECT_EQ(screen->listing().files().size(), 4u);
}

TEST_F(SafeMediaViewControllerTest, OnlyItsOwnFolderOrNoFolderReloadsIt) {
    auto trip = makeFolder("Trip", 1);
    auto screen = std::make_shared<CountingScreen>(trip);
    screen->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
    show(screen);
    const auto path = screen->folder()->path();
    struct Case {
        const char* name;
        std::optional<std::string> path;
        bool refreshOnly;
        int loads, refreshes;
    } cases[] = {
        {"another folder", std::string("Elsewhere"), false, 0, 0},
        {"no folder", std::nullopt, false, 1, 1},
        {"this folder", path, false, 1, 1},
        {"this folder, redraw only", path, true, 0, 1},
    };
    for (const auto& c : cases) {
        const int loads = screen->loads, refreshes = screen->refreshes;
        fnd::Dictionary info;
        if (c.path) info[QNFileSystem::kRefreshViewsNotificationPathDictKey] = *c.path;
        if (c.refreshOnly) info[QNFileSystem::kRefreshViewsNotificationRefreshOnlyKey] = true;
        fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRefreshViewsNotification, nullptr, info);
        drainLoadingQueue();
        settle();
        EXPECT_EQ(screen->loads - loads, c.loads) << c.name;
        EXPECT_GE(screen->refreshes - refreshes, c.refreshes) << c.name;
        if (!c.refreshes) {
            EXPECT_EQ(screen->refreshes, refreshes) << c.name;
        }
    }

    // While the editor is open the load only waits.
    screen->inLineEdit(screen->listing().files().front(), false);
    const int loads = screen->loads;
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRefreshViewsNotification);
    EXPECT_EQ(screen->loads, loads);
    EXPECT_TRUE(screen->loadState().deferedLoadPending());

    // A purge for another folder leaves the loaded children; one for this folder drops them.
    fnd::NotificationCenter::defaultCenter().post(
        QNFileSystem::kPurgeSubItemsNotification, nullptr,
        fnd::Dictionary{{QNFileSystem::kPurgeSubItemsNotificationPathDictKey, fnd::Value(std::string("Elsewhere"))}});
    EXPECT_FALSE(screen->folder()->needsLoad());
    fnd::NotificationCenter::defaultCenter().post(
        QNFileSystem::kPurgeSubItemsNotification, nullptr,
        fnd::Dictionary{{QNFileSystem::kPurgeSubItemsNotificationPathDictKey, fnd::Value(path)}});
    EXPECT_TRUE(screen->folder()->needsLoad());
}

TEST_F(SafeMediaViewControllerTest, ProgressRedrawsTheJobAndACompleteJobReloads) {
    auto movies = makeFolder("Movies", 1);
    auto job = queueJob(movies, "clip.mp4");
    auto screen = std::make_shared<CountingScreen>(movies);
    show(screen);
    ASSERT_EQ(names(screen->listing().files()).front(), "clip.mp4");
    const int loads = screen->loads;
    const auto* download = downloads.front().get();
    job->setPercentDone(0.4f);
    fnd::NotificationCenter::defaultCenter().post(kDownloadManagerUpdatedNotification, download);
    drainLoadingQueue();
    EXPECT_EQ(screen->loads, loads) << "progress redraws the cell only";
    // Progress runs from 0 to 1: a job at 1 is complete.
    job->setPercentDone(1.0f);
    fnd::NotificationCenter::defaultCenter().post(kDownloadManagerUpdatedNotification, download);
    drainLoadingQueue();
    EXPECT_EQ(screen->loads, loads + 1);
}

TEST_F(SafeMediaViewControllerTest, EmptyStatesFollowTheCloudStatus) {
    struct Case {
        bool cloud;
        std::int32_t status;
        const char *title, *message, *image;
    } cases[] = {
        {false, 0, "NoMediaTitle", "NoMediaMessage", "empty-image-no-media.png"},
        {true, 0, "iCloudBusyTitle", "iCloudBusyMessage", "empty-image-no-media-icloud.png"},
        {true, 1, "NoMediaTitle", "NoMediaMessageiCloud", "empty-image-no-media-icloud.png"},
        {true, 2, "iCloudNotAvailableTitle", "iCloudNotAvailableMessage", "empty-image-no-media-icloud.png"},
    };
    for (const auto& c : cases) {
        const auto keys = SafeMediaViewController::emptyStateKeys(c.cloud, c.status);
        EXPECT_EQ(keys.title, c.title) << c.cloud << c.status;
        EXPECT_EQ(keys.message, c.message) << c.cloud << c.status;
        EXPECT_EQ(keys.image, c.image) << c.cloud << c.status;
    }

    // An empty folder on view shows its empty state and marks the media view empty, whether or
    // not the theme has a hint picture.
    auto screen = open(makeFolder("Empty"));
    auto empty = std::dynamic_pointer_cast<EmptyMessageView>(screen->loadingViews().messageView());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(screen->mediaView()->isEmpty());
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    EXPECT_EQ(screen->hintImageView() != nullptr, theme->hasConstant("NoMediaImportHintImage"));
}

TEST_F(SafeMediaViewControllerTest, NewFoldersTakeTheNextFreeName) {
    const std::string name = fnd::localized("DefaultFolderName");
    auto trip = makeFolder("Trip", 1);
    Folder::folderWithPath("Trip/" + name, library, cache);
    Folder::folderWithPath("Trip/" + name + " 1", library, cache);
    auto screen = open(trip);
    int sideBar = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, SafeMediaViewController::kSideBarFoldersReloadNotification, nullptr,
        [&sideBar](const fnd::Notification&) { ++sideBar; });
    screen->actionAddFolder();
    settle();
    EXPECT_TRUE(fnd::FileManager::isDirectory(libraryPath("Trip/" + name + " 2")));
    auto listed = names(screen->listing().files());
    EXPECT_NE(std::find(listed.begin(), listed.end(), name + " 2"), listed.end());
    ASSERT_TRUE(screen->inLineEditViewController()) << "the new folder is being named";
    EXPECT_EQ(screen->inLineEditViewController()->file()->name(), name + " 2");
    EXPECT_EQ(sideBar, 0) << "a folder inside a folder is not a root folder";

    // On a root list the folder is a root folder of the store the mask names.
    screen->inLineEditViewController()->close();
    auto root = std::make_shared<SafeMediaViewController>();
    root->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
    show(root);
    root->actionAddFolder();
    EXPECT_TRUE(fnd::FileManager::isDirectory(libraryPath(name)));
    EXPECT_EQ(sideBar, 1);
    const auto roots = fileSystem->localRootFolders();
    EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [&](const auto& f) { return f->name() == name; }));

    // With no store named there is nothing to create it in: no entry, no phantom root folder.
    auto nowhere = std::make_shared<SafeMediaViewController>();
    const auto before = fileSystem->localRootFolders().size();
    auto keys = nowhere->addMenuEntryKeys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "New Folder"), keys.end());
    nowhere->actionAddFolder();
    EXPECT_EQ(fileSystem->localRootFolders().size(), before);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SafeMediaViewControllerTest, TheAddMenuOffersTheCameraOnlyWhenThereIsOne) {
    auto screen = open(makeFolder("Trip"));
    auto keys = screen->addMenuEntryKeys();
    EXPECT_EQ(keys, (std::vector<std::string>{"New Folder", "Camera Roll", "Browser", "USB"}));
    ui::ImagePickerController::setCameraCapture(makePicture("shot.jpg", 64, 48));
    ui::Pasteboard::generalPasteboard().setImages({gfx::Image::fromFile(makePicture("copied.png", 8, 8))});
    keys = screen->addMenuEntryKeys();
    EXPECT_EQ(keys, (std::vector<std::string>{"New Folder", "Camera Roll", "Use Camera", "Browser", "USB", "Paste"}));

    // Only file addresses of videos count as something to paste; the extension in any case.
    ui::Pasteboard::generalPasteboard().setItems({
        fnd::Dictionary{{"public.url", fnd::Value(std::string("file:///tmp/clip.MOV"))}},
        fnd::Dictionary{{"public.url", fnd::Value(std::string("https://example.invalid/clip.mp4"))}},
        fnd::Dictionary{{"public.url", fnd::Value(std::string("file:///tmp/notes.txt"))}},
    });
    EXPECT_TRUE(screen->canAddFromClipboard());
    auto urls = SafeMediaViewController::localVideoURLSFromPasteboardItems(ui::Pasteboard::generalPasteboard().items());
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls.front().path(), "/tmp/clip.MOV");
}

TEST_F(SafeMediaViewControllerTest, CameraCapturesAreNamedByTheirTime) {
    const auto zone = fnd::TimeZone::defaultIdentifier();
    fnd::TimeZone::setDefault("UTC");
    DateFormatter::resetForTesting();
    const double when = fnd::Date::fromUnix(1362492429).secondsSinceReference;
    EXPECT_EQ(SafeMediaViewController::cameraCaptureName(when, false), "Camera - 05-Mar-2013 14:07:09.jpg");
    EXPECT_EQ(SafeMediaViewController::cameraCaptureName(when, true), "Camera - 05-Mar-2013 14:07:09.mp4");

    // A photo from the camera lands in the folder under that name.
    auto trip = makeFolder("Trip");
    auto screen = open(trip);
    ui::ImagePickerController::setCameraCapture(makePicture("shot.jpg", 64, 48));
    screen->addMediaFromCamera();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(screen->imagePicker());
    ASSERT_TRUE(picker);
    const auto name = SafeMediaViewController::cameraCaptureName(fnd::Clock::date().secondsSinceReference, false);
    ASSERT_TRUE(picker->takePicture());
    ASSERT_TRUE(pumpUntil([&] { return !screen->imagePicker(); }));
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Trip/" + name))) << name;

    // A clip is moved in from the picker's temporary copy.
    const auto clip = testsupport::makeClip(scratch(""), {.name = "take.mov", .seconds = 1});
    ASSERT_FALSE(clip.empty());
    ui::ImagePickerController::setCameraCapture(clip);
    screen->addMediaFromCamera();
    picker = std::dynamic_pointer_cast<ui::ImagePickerController>(screen->imagePicker());
    ASSERT_TRUE(picker);
    const auto movie = SafeMediaViewController::cameraCaptureName(fnd::Clock::date().secondsSinceReference, true);
    ASSERT_TRUE(picker->takePicture());
    ASSERT_TRUE(pumpUntil([&] { return !screen->imagePicker(); }));
    EXPECT_TRUE(fnd::FileManager::fileExists(libraryPath("Trip/" + movie))) << movie;
    auto leftovers = fnd::FileManager::contentsOfDirectory(fnd::Sandbox::tmpDirectory());
    EXPECT_TRUE(!leftovers || std::none_of(leftovers->begin(), leftovers->end(),
                                          [](const auto& n) { return n.starts_with("capture-"); }));

    // A capture that yields nothing imports nothing and says so. The clip's pictures are made
    // first: their jobs write beside it.
    ASSERT_TRUE(waitForQueueIdle());
    const auto before = fnd::FileManager::contentsOfDirectory(libraryPath("Trip"))->size();
    screen->addMediaFromCamera();
    picker = std::dynamic_pointer_cast<ui::ImagePickerController>(screen->imagePicker());
    ASSERT_TRUE(picker);
    screen->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, ui::ImagePickerResult{});
    ASSERT_TRUE(pumpUntil([&] { return !screen->imagePicker(); }));
    EXPECT_EQ(fnd::FileManager::contentsOfDirectory(libraryPath("Trip"))->size(), before);
    EXPECT_TRUE(MessageAlert::lastAlert());

    fnd::TimeZone::setDefault(zone);
    DateFormatter::resetForTesting();
}

TEST_F(SafeMediaViewControllerTest, ItemMenusAndTheSelectionToolbar) {
    auto trip = makeFolder("Trip", 2, makePicture("p.jpg", 32, 32));
    Folder::folderWithPath("Trip/Sub", library, cache);
    auto screen = open(trip);
    std::shared_ptr<File> photo, folder;
    for (const auto& f : screen->listing().files()) {
        if (f->isDirectory()) folder = f;
        else if (!photo) photo = f;
    }
    ASSERT_TRUE(photo && folder);
    auto titles = [&](const std::shared_ptr<File>& file) {
        std::vector<std::string> out;
        for (const auto& item : screen->itemsForSecondaryAction(file)) out.push_back(item->title());
        return out;
    };
    EXPECT_EQ(titles(photo), (std::vector<std::string>{"Edit", "Share", "Move", "Delete Photo"}));
    EXPECT_EQ(titles(folder), (std::vector<std::string>{"Edit", "Move", "Delete Folder"}));
    auto job = std::make_shared<QNConvertFile>();
    job->setPercentDone(0.4f);
    EXPECT_EQ(titles(job), (std::vector<std::string>{"Cancel Download"}));

    screen->setTagging(true, false);
    const auto items = screen->listing().files();
    struct Case {
        std::vector<std::shared_ptr<File>> selection;
        const char* title;
        bool share, move, remove;
    } cases[] = {
        {{}, "Select Items", false, false, false},
        {{photo}, "1 Item Selected", true, true, true},
        {{photo, items.back() == folder ? items.front() : items.back(), folder},
         "3 Items Selected", false, true, true},
        {{photo, job}, "2 Items Selected", false, false, true},
    };
    for (const auto& c : cases) {
        screen->selection().items() = c.selection;
        screen->updateMultiButtons();
        EXPECT_EQ(screen->navigationItem()->title(), c.title);
        EXPECT_EQ(screen->shareButton()->isEnabled(), c.share) << c.title;
        EXPECT_EQ(screen->moveButton()->isEnabled(), c.move) << c.title;
        EXPECT_EQ(screen->toolbar().deleteButton()->isEnabled(), c.remove) << c.title;
    }
}

TEST_F(SafeMediaViewControllerTest, ActionsWaitForTheEditorToClose) {
    auto trip = makeFolder("Trip", 2);
    auto screen = open(trip);
    auto item = screen->listing().files().front();
    screen->inLineEdit(item, false);
    ASSERT_TRUE(screen->inLineEditViewController());
    EXPECT_TRUE(screen->loadState().preventLoading());

    // Ending multi-selection while renaming closes the editor first, then ends it.
    screen->setTagging(true, false);
    screen->inLineEdit(item, false);
    screen->setTagging(false, true);
    settle(); // the editor's panel closes
    EXPECT_FALSE(screen->inLineEditViewController());
    EXPECT_FALSE(screen->selection().active());
    EXPECT_EQ(screen->postInLineEditAction(), 0);
    EXPECT_FALSE(screen->loadState().preventLoading());

    // While suppressed, a plain close request is ignored, but a postponed action still closes.
    screen->inLineEdit(item, false);
    screen->setSupressClosingInlineEdit(true);
    screen->closeInLineEditViewController();
    EXPECT_TRUE(screen->inLineEditViewController());
    screen->actionMediaFilterChanged();
    settle();
    EXPECT_FALSE(screen->inLineEditViewController());
    screen->setSupressClosingInlineEdit(false);

    // The editor asks again after a reload replaced the listed objects: it gets the new one.
    auto edited = std::dynamic_pointer_cast<MediaFile>(screen->listing().files().front());
    screen->inLineEdit(edited, false);
    screen->loadState().setDeferedLoadPending(true);
    screen->folder()->purgeSubItems();
    auto current = screen->inLineEditViewControllerValidateFile(edited);
    ASSERT_TRUE(current);
    EXPECT_NE(current, edited);
    EXPECT_EQ(current->absolutePath(), edited->absolutePath());
    fnd::FileManager::removeItem(edited->absolutePath());
    screen->folder()->purgeSubItems();
    screen->loadState().setDeferedLoadPending(true);
    EXPECT_FALSE(screen->inLineEditViewControllerValidateFile(edited)) << "the item is gone";
}
