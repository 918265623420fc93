// The vault folder screen's file operations on a real vault: moves and deletes as `ls` sees them,
// copy and paste through the general pasteboard (hostile items included), the memory budget, the
// share sheet's entries and where mails, posts and Open In go.

#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/support/VaultFixture.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/Reachability.h"
#include "Classes/Browsing/FolderSelectionViewController.h"
#include "Classes/Import/BluetoothClientViewController.h"
#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/BluetoothFileClient.h"
#include "Classes/Import/BluetoothFileServer.h"
#include "Classes/Browsing/MailComposerViewController.h"
#include "Classes/Import/USBImportViewController.h"
#include "Classes/Model/QNRootFolder.h"
#include "Platform/Services/PeerPickerController.h"
#include "Platform/UIKit/NavigationController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetIcon.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostStatistics.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Services/ComposeViewController.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/DocumentInteractionController.h"
#include "Platform/UIKit/Pasteboard.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "support/Command.h"
#include "support/TempDir.h"
#include "support/ManualClock.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"
#include "Classes/support/ThemedFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using FileList = MediaViewController::FileList;

// A vault with a library store, a device frame with its theme, the manual clock, and the folder
// screen in a navigation controller on a window.
class FileOperationsTest : public testsupport::VaultFixture {
protected:
    FileOperationsTest() {
        // Downloads stay queued: nothing starts without a network.
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::NotReachable);
        useFrame(fnd::InterfaceIdiom::Phone);
    }
    ~FileOperationsTest() override {
        if (auto alert = MessageAlert::lastAlert()) alert->dismissWithClickedButtonIndex(0, false);
        // Transitions still running end first: a running animation keeps its views and their
        // controllers, and the clock's reset would leave it running for good.
        settle();
        closeWindow();
        fnd::RunLoop::main().runPending();
        drainLoadingQueue();
        fnd::HostStatistics::setPhysicalMemoryForTesting(std::nullopt);
        ui::DocumentInteractionController::setOpenerCommand(std::nullopt);
        DownloadManager::resetForTesting();
        ActivityMessage::resetForTesting();
        fnd::Reachability::resetForTesting();
        HXThemeManager::resetForTesting();
        HXAppearance::resetForTesting();
        InterfaceEngine::resetForTesting();
        testsupport::resetInterface();
        // A screen still alive here would answer the next test's notifications.
        for (const auto& screen : openedScreens)
            EXPECT_TRUE(screen.expired()) << "a folder screen outlives its test";
    }

    void closeWindow() {
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        window.reset();
        navigation.reset();
    }
    void useFrame(fnd::InterfaceIdiom idiom) {
        closeWindow();
        ASSERT_TRUE(testsupport::useThemedFrame(idiom));
    }
    static bool pad() { return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad; }

    // The folder's screen on view in a navigation controller, its items loaded.
    std::shared_ptr<SafeMediaViewController> open(const std::shared_ptr<Folder>& folder) {
        auto screen = std::make_shared<SafeMediaViewController>(folder);
        screen->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
        openedScreens.push_back(screen);
        closeWindow();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        navigation = HXNavigationController::withRootViewController(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        drainLoadingQueue();
        settle();
        return screen;
    }
    // As long as it takes: a bound would fail a good test on a loaded machine (ctest's time-out
    // ends one that waits for ever).
    static bool pumpUntil(const std::function<bool()>& done) {
        return fnd::RunLoop::main().runUntil(done, std::numeric_limits<double>::infinity());
    }
    static bool drainLoadingQueue() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        MediaLoadState::dataLoadingQueue()->async([done] { *done = true; });
        return pumpUntil([done] { return done->load(); });
    }
    void settle(double seconds = 1) {
        fnd::RunLoop::main().runPending();
        clock.advance(seconds);
        fnd::RunLoop::main().runPending();
        if (window) window->layoutIfNeeded();
    }

    std::shared_ptr<Folder> folderAt(const std::string& path) {
        library->createSubFolder(path);
        return Folder::folderWithPath(path, library, cache);
    }
    std::shared_ptr<Picture> photo(const std::shared_ptr<Folder>& folder, const std::string& name) {
        if (picture.empty()) picture = makePicture("source.jpg", 40, 30);
        return Picture::importFile(picture, false, folder, library, cache, name);
    }
    // The names `ls` shows in a folder of the library.
    std::set<std::string> ls(const std::string& relative) const {
        std::set<std::string> names;
        const auto folder = fs::path(libraryPath(relative));
        if (!fs::is_directory(folder)) return names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const auto name = entry.path().filename().string();
            if (name.front() != '.') names.insert(name);
        }
        return names;
    }
    static std::string heads() {
        auto label = ActivityMessage::currentMessage()->subMessageLabel();
        return label ? label->text() : std::string();
    }
    // Every regular file under a folder, by path.
    static std::set<std::string> allFiles(const std::string& root) {
        std::set<std::string> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file()) files.insert(it->path().string());
        return files;
    }
    static std::vector<std::string> titles(const std::vector<std::shared_ptr<HXActionSheetItem>>& entries) {
        std::vector<std::string> list;
        for (const auto& entry : entries) list.push_back(entry->title());
        return list;
    }

    std::string picture;
    testsupport::ManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HXNavigationController> navigation;
    std::vector<std::weak_ptr<SafeMediaViewController>> openedScreens;
};

// --- Texts -------------------------------------------------------------------------------------------------

TEST_F(FileOperationsTest, MoveHeadersAndDeleteMessagesNameTheKindAndCountTheSelection) {
    auto a = folderAt("A");
    auto sub = folderAt("A/Sub");
    auto sub2 = folderAt("A/Sub2");
    auto p = photo(a, "p.jpg");
    auto video = std::make_shared<Video>("A/v.mp4", library, cache);
    auto link = std::make_shared<VideoURL>();
    auto screen = open(a);
    EXPECT_EQ(screen->messageForMoveConfirmationForFile(sub), "Moving folder 'Sub'");
    EXPECT_EQ(screen->messageForMoveConfirmationForFile(p), "Moving photo 'p'");
    EXPECT_EQ(screen->messageForMoveConfirmationForFile(video), "Moving video 'v'");
    EXPECT_EQ(screen->messageForMoveConfirmationForFile(link), std::nullopt);
    EXPECT_EQ(screen->messageForDeleteConfirmationForFile(p), "Delete photo 'p'?");
    EXPECT_EQ(screen->messageForDeleteConfirmationForFile(link), "");

    struct Case {
        FileList selection;
        std::optional<std::string> phrase;
    } cases[] = {
        {{}, std::nullopt},
        {{p}, std::nullopt},
        {{p, sub, sub2}, "1 item and 2 folders"},
        {{p, video, sub}, "2 items and 1 folder"},
        {{sub, sub2}, "2 folders"},
        {{p, video}, "2 items"},
    };
    for (const auto& c : cases) {
        screen->selection().items() = c.selection;
        EXPECT_EQ(screen->multiSelectionPlural(), c.phrase) << c.selection.size();
    }
    // The selection's Move button moves the ticked items, not a single item of its own.
    screen->setTagging(true, false);
    screen->selection().items() = {p, video};
    screen->updateMultiButtons();
    ASSERT_TRUE(screen->moveButton()->sendAction());
    auto picker = std::dynamic_pointer_cast<HXNavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(picker && !picker->viewControllers().empty());
    auto chooser = std::dynamic_pointer_cast<FolderSelectionViewController>(picker->viewControllers().front());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->headerTitle(), "Moving 2 items");
    settle();
    navigation->dismissViewControllerAnimated(false);
    settle();
    screen->setTagging(false, false);

    // Names are shown as they are, never read as formats.
    auto odd = photo(a, "100%@ %d.jpg");
    ASSERT_TRUE(odd);
    EXPECT_EQ(screen->messageForMoveConfirmationForFile(odd), "Moving photo '100%@ %d'");
}

// --- Moving ------------------------------------------------------------------------------------------------

TEST_F(FileOperationsTest, MovedItemsLandInTheDestinationAndTakenNamesGetAMovedCounter) {
    auto a = folderAt("A");
    auto b = folderAt("B");
    photo(a, "a.jpg");
    photo(a, "c.jpg");
    photo(b, "a.jpg");
    auto screen = open(a);
    screen->setTagging(true, false);
    screen->selection().items() = screen->listing().files();
    screen->commitMove(b);
    EXPECT_EQ(ls("A"), (std::set<std::string>{}));
    EXPECT_EQ(ls("B"), (std::set<std::string>{"a.jpg", "a - Moved 1.jpg", "c.jpg"}));
    EXPECT_EQ(heads(), "Moved");
    EXPECT_FALSE(screen->selection().active());
    EXPECT_TRUE(screen->listing().files().empty());

    // Again into the same folder: the next counter.
    auto again = photo(a, "a.jpg");
    screen->reloadData();
    screen->selection().items() = {again};
    screen->commitMove(b);
    EXPECT_EQ(ls("B"), (std::set<std::string>{"a.jpg", "a - Moved 1.jpg", "a - Moved 2.jpg", "c.jpg"}));
}

TEST_F(FileOperationsTest, MovingIntoTheFolderAnItemIsInLeavesItAlone) {
    auto a = folderAt("A");
    auto inner = folderAt("A/Inner");
    folderAt("A/Inner/Deeper");
    photo(a, "a.jpg");
    auto screen = open(a);
    screen->selection().items() = screen->listing().files();
    screen->commitMove(Folder::folderWithPath("A", library, cache));
    EXPECT_EQ(ls("A"), (std::set<std::string>{"a.jpg", "Inner"}));
    // A folder aimed into itself or below itself stays too.
    screen->reloadData();
    screen->selection().items() = {inner};
    screen->commitMove(Folder::folderWithPath("A/Inner/Deeper", library, cache));
    EXPECT_EQ(ls("A"), (std::set<std::string>{"a.jpg", "Inner"}));
    EXPECT_EQ(ls("A/Inner"), (std::set<std::string>{"Deeper"}));
    EXPECT_EQ(heads(), "Moved");
}

// --- Deleting ----------------------------------------------------------------------------------------------

TEST_F(FileOperationsTest, DeletesAnimateWhileRowsRemainAndReloadWhenTheFolderEmptiesOrAFilterIsOn) {
    auto a = folderAt("A");
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) photo(a, name);
    auto screen = open(a);
    ASSERT_EQ(screen->listing().files().size(), 4u);
    screen->setTagging(true, false);

    screen->selection().items() = {screen->listing().files()[0]};
    screen->actionDeleteMultiple();
    EXPECT_EQ(ls("A").size(), 3u);
    EXPECT_EQ(screen->listing().files().size(), 3u);
    EXPECT_TRUE(screen->selection().active()); // the animated path keeps selecting
    EXPECT_FALSE(screen->loadState().needsReload());
    EXPECT_TRUE(screen->selection().items().empty());

    screen->listing().setFilter(MediaViewController::MediaFilterPhotos);
    screen->selection().items() = {screen->listing().files()[0]};
    screen->actionDeleteMultiple();
    EXPECT_EQ(ls("A").size(), 2u);
    EXPECT_FALSE(screen->selection().active()); // a filter reloads, ending the selection

    screen->listing().setFilter(MediaViewController::MediaFilterAll);
    screen->setTagging(true, false);
    screen->selection().items() = screen->listing().files();
    screen->actionDeleteMultiple();
    EXPECT_EQ(ls("A"), (std::set<std::string>{}));
    EXPECT_FALSE(screen->selection().active());
    EXPECT_TRUE(screen->listing().files().empty());
}

TEST_F(FileOperationsTest, ADeleteActsOnTheFileAStaleSelectionStandsFor) {
    auto a = folderAt("A");
    photo(a, "keep.jpg");
    photo(a, "gone.jpg");
    auto screen = open(a);
    // The item as it was before a reload: another object for the same file.
    auto stale = std::make_shared<Picture>("A/gone.jpg", library, cache);
    screen->viewerDidDeleteFile(stale);
    EXPECT_EQ(ls("A"), (std::set<std::string>{"keep.jpg"}));
    ASSERT_EQ(screen->listing().files().size(), 1u);
    EXPECT_EQ(screen->listing().files()[0]->filename(), "keep.jpg");
    // An item no row stands for deletes nothing and reloads.
    screen->viewerDidDeleteFile(std::make_shared<Picture>("A/never.jpg", library, cache));
    EXPECT_EQ(ls("A"), (std::set<std::string>{"keep.jpg"}));
}

TEST_F(FileOperationsTest, ASingleDeleteAsksFirstThenDeletes) {
    auto a = folderAt("A");
    auto p = photo(a, "p.jpg");
    photo(a, "q.jpg");
    auto screen = open(a);
    auto entry = HXActionSheetItem::actionWithTitle("Delete", fnd::TargetAction(), std::any(std::shared_ptr<File>(p)), true);
    screen->confirmDeleteSingleFile(entry);
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Delete photo 'p'?");
    EXPECT_EQ(ls("A").size(), 2u);
    ASSERT_TRUE(alert->buttonAtIndex(1));
    alert->buttonAtIndex(1)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(heads(), "Deleting");
    clock.advance(0.1);
    EXPECT_EQ(ls("A"), (std::set<std::string>{"q.jpg"}));
}

// --- Copy and paste ----------------------------------------------------------------------------------------

TEST_F(FileOperationsTest, ThreePhotosCopiedAndPastedKeepTheirNamesAndDates) {
    auto a = folderAt("A");
    auto b = folderAt("B");
    FileList copied;
    const fnd::Date base = fnd::Date::fromUnix(1'360'000'000);
    for (int i = 0; i < 3; ++i) {
        auto p = photo(a, "photo " + std::to_string(i) + ".jpg");
        library->setDate(base.addingSeconds(i * 3600), p->relativePath(),
                         FileStoreProtocol::kCreationDate);
        copied.push_back(p);
    }
    auto screen = open(a);
    screen->actionCopy(copied);
    ASSERT_TRUE(pumpUntil([] { return heads() == "3 items copied"; }));
    auto items = ui::Pasteboard::generalPasteboard().items();
    ASSERT_EQ(items.size(), 3u);
    // The date travels as a keyed archive that the property-list tools read.
    const std::string archive = scratch("date.plist");
    ASSERT_TRUE(fnd::FileManager::writeData(archive, *items[0].at("_tb_created_date").data(), false));
    EXPECT_NE(plistXML(archive).find("<date>"), std::string::npos) << plistXML(archive);

    auto target = open(b);
    target->pasteboardPasteItems();
    ASSERT_TRUE(pumpUntil([] { return heads() == "3 items pasted"; }));
    EXPECT_EQ(ls("B"), (std::set<std::string>{"photo 0.jpg", "photo 1.jpg", "photo 2.jpg"}));
    EXPECT_EQ(ls("A").size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "photo " + std::to_string(i) + ".jpg";
        auto date = library->fileDate("B/" + name, FileStoreProtocol::kCreationDate);
        ASSERT_TRUE(date) << name;
        EXPECT_NEAR(date->timeIntervalSince(base), i * 3600, 1) << name;
        EXPECT_EQ(testsupport::runCommand("cmp -s " + testsupport::shellQuote(libraryPath("A/" + name)) + " " +
                             testsupport::shellQuote(libraryPath("B/" + name)))
                      .status,
                  0);
    }
}

TEST_F(FileOperationsTest, HostilePasteboardItemsWriteNothingOutsideTheFolder) {
    auto b = folderAt("B");
    const auto png = *fnd::FileManager::contentsAtPath(makePicture("pasted.png", 8, 8));
    // Files the pasteboard must not bring in: another account's photo, the settings, a pipe.
    auto other = FileStore::create("Media/ACCOUNT2", FileStore::kLibraryLocation, true);
    fnd::FileManager::createDirectory(other->fsPath(), true);
    const std::string secret = other->fsPath() + "/secret.jpg";
    fs::copy_file(makePicture("secret.jpg", 8, 8), secret);
    const std::string settings = fnd::Sandbox::preferencesDirectory() + "/settings.jpg";
    fs::copy_file(makePicture("settings.jpg", 8, 8), settings);
    const std::string fifo = scratch("pipe.mp4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto text = [](const std::string& s) { return fnd::Value(fnd::Data(s.begin(), s.end())); };
    auto url = [](const std::string& path) { return fnd::Value(fnd::URL::fileURLWithPath(path).absoluteString()); };

    std::vector<fnd::Dictionary> items = {
        {{"public.png", fnd::Value(png)}, {"_tb_filename", text("../../../escape.png")}},
        {{"public.png", fnd::Value(png)}, {"_tb_filename", text("/")}},
        {{"public.png", fnd::Value(png)}, {"_tb_filename", text(".hidden.png")}},
        {{"public.png", fnd::Value(png)}, {"_tb_filename", text("..")}},
        {{"public.png", fnd::Value(png)}, {"_tb_path", text(settings)}, {"_tb_filename", text("from-settings.png")}},
        {{"public.url", url(secret)}},
        {{"public.url", url(settings)}},
        {{"public.url", url(fifo)}, {"_tb_filename", text("pipe.mp4")}},
        {{"public.url", fnd::Value("http://127.0.0.1:9/remote.jpg")}},
        {{"public.url", fnd::Value("file:///dev/zero")}},
        {{"public.jpeg", fnd::Value(png)}, {"com.example.bytes", fnd::Value(png)},
         {"_tb_filename", text(std::string("a\0b.png", 7))}},
    };
    ui::Pasteboard::generalPasteboard().setItems(items);
    const auto before = allFiles(fnd::Sandbox::root());
    auto screen = open(b);
    screen->pasteboardPasteItems();
    ASSERT_TRUE(pumpUntil([] { return heads().find("pasted") != std::string::npos; }));
    // Six pictures carried their own data (the unusable names fell back to the default one);
    // nothing was read from the files the addresses and the vault path named.
    EXPECT_EQ(heads(), "6 items pasted");
    const auto names = ls("B");
    EXPECT_EQ(names.size(), 6u);
    EXPECT_TRUE(names.count("escape.png"));
    EXPECT_TRUE(names.count("from-settings.png"));
    for (const auto& name : names) EXPECT_EQ(name.find('/'), std::string::npos);
    // Every new file lies in the folder, its hidden lists, or the thumbnail cache.
    for (const auto& file : allFiles(fnd::Sandbox::root())) {
        if (before.count(file)) continue;
        const bool inFolder = file.starts_with(libraryPath("B/"));
        const bool inCache = file.starts_with(cache->fsPath() + "/");
        // The thumbnail jobs' saved queue, or the temporary file of its write in progress.
        const std::string library = fnd::Sandbox::applicationLibraryDirectory();
        const bool jobs = file == library + "/.processingQueue" || file.starts_with(library + "/..processingQueue.tmp-");
        EXPECT_TRUE(inFolder || inCache || jobs) << file;
    }
}

TEST(PasteboardNamesTest, ANameIsCutToOnePlainComponent) {
    struct Case {
        std::string given;
        std::optional<std::string> name;
    } cases[] = {
        {"beach.jpg", "beach.jpg"},
        {"../../etc/passwd", "passwd"},
        {"/abs/path/x.png", "x.png"},
        {"dir/", std::nullopt},
        {"/", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {".hidden.jpg", std::nullopt},
        {"a/.hidden.jpg", std::nullopt},
        {std::string("a\0b.jpg", 7), std::nullopt},
        {"100%@ %d.jpg", "100%@ %d.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeMediaViewController::pasteboardFileName(c.given), c.name) << c.given;
}

TEST_F(FileOperationsTest, APasteThatBringsNothingInSaysSo) {
    auto b = folderAt("B");
    auto screen = open(b);
    screen->pasteboardPasteItems();
    ASSERT_TRUE(pumpUntil([] { return heads() == "Problem pasting"; }));
    ActivityMessage::resetForTesting(); // so that the wait below is for the second paste's own message
    ui::Pasteboard::generalPasteboard().setItems({{{"public.url", fnd::Value("file:///nowhere/x.mp4")}}});
    screen->pasteboardPasteItems();
    ASSERT_TRUE(pumpUntil([] { return heads() == "Problem pasting"; }));
    EXPECT_TRUE(ls("B").empty());
}

TEST_F(FileOperationsTest, APictureFileOfAnotherApplicationIsPastedWithItsNameAndOnlyMediaIsCopied) {
    auto a = folderAt("A");
    auto b = folderAt("B");
    testsupport::TempDir elsewhere; // outside the application's data
    const std::string outside = elsewhere.file("Sunset.png");
    fs::copy_file(makePicture("made.png", 12, 9), outside);
    ui::Pasteboard::generalPasteboard().setItems({{{"public.url", fnd::Value(fnd::URL::fileURLWithPath(outside).absoluteString())}}});
    auto screen = open(b);
    screen->pasteboardPasteItems();
    ASSERT_TRUE(pumpUntil([] { return heads() == "Pasted"; }));
    EXPECT_EQ(ls("B"), (std::set<std::string>{"Sunset.png"}));
    EXPECT_TRUE(fs::exists(outside));
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(ApplicationCategories::cacheDirectory()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("paste-")) << entry.path();

    // A saved link has no pasteboard form: it is left out and not counted.
    auto p = photo(a, "p.jpg");
    ui::Pasteboard::generalPasteboard().setItems({});
    screen->actionCopy({p, std::make_shared<VideoURL>()});
    ASSERT_TRUE(pumpUntil([] { return heads() == "Copied"; }));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().numberOfItems(), 1u);
}

// --- Budget and the share sheet -------------------------------------------------------------------------------

TEST_F(FileOperationsTest, ItemsTotallingExactlyFivePercentOfMemoryAreRefused) {
    fnd::HostStatistics::setPhysicalMemoryForTesting(2000); // a budget of 100 bytes
    EXPECT_EQ(SafeMediaViewController::memoryBudget(), 100u);
    library->storeFile("A/a.jpg", fnd::Data(60, 1));
    library->storeFile("A/b.jpg", fnd::Data(40, 1));
    library->storeFile("A/c.jpg", fnd::Data(39, 1));
    library->storeFile("A/v.mp4", fnd::Data(500, 1));
    auto a = std::make_shared<Picture>("A/a.jpg", library, cache);
    auto b = std::make_shared<Picture>("A/b.jpg", library, cache);
    auto c = std::make_shared<Picture>("A/c.jpg", library, cache);
    auto v = std::make_shared<Video>("A/v.mp4", library, cache);
    EXPECT_FALSE(SafeMediaViewController::filesAreWithinMemoryConstraint({a, b}, false));
    EXPECT_TRUE(SafeMediaViewController::filesAreWithinMemoryConstraint({a, c}, false));
    EXPECT_TRUE(SafeMediaViewController::filesAreWithinMemoryConstraint({a, c, v}, true));
    EXPECT_FALSE(SafeMediaViewController::filesAreWithinMemoryConstraint({a, c, v}, false));
    EXPECT_TRUE(SafeMediaViewController::filesAreWithinMemoryConstraint({}, false));
}

TEST_F(FileOperationsTest, TheShareSheetOffersWhatFitsTheSharedItems) {
    auto a = folderAt("A");
    auto p = photo(a, "p.jpg");
    auto q = photo(a, "q.jpg");
    auto screen = open(a);
    const std::vector<std::string> all = {"Email", "Tweet", "Facebook", "Bluetooth", "Send to Album", "Copy",
                                          "Open In", fnd::localized("Morwenth"), "Cancel"};
    EXPECT_EQ(titles(screen->shareSheetItems({p})), all);
    auto two = titles(screen->shareSheetItems({p, q}));
    EXPECT_EQ(std::count(two.begin(), two.end(), "Open In"), 0);
    // A local folder has no links; Copy counts the shared photos, not an empty selection.
    EXPECT_EQ(std::count(two.begin(), two.end(), "Copy Link"), 0);
    fnd::HostStatistics::setPhysicalMemoryForTesting(p->fileSize() * 20);
    auto big = titles(screen->shareSheetItems({p}));
    EXPECT_EQ(std::count(big.begin(), big.end(), "Copy"), 0);
    fnd::HostStatistics::setPhysicalMemoryForTesting(std::nullopt);
    Relaymark::sharedInstance().setApplicationProperties({{"morwenthDisabled2", fnd::Value(true)}});
    auto without = titles(screen->shareSheetItems({p}));
    EXPECT_EQ(std::count(without.begin(), without.end(), fnd::localized("Morwenth")), 0);
    Relaymark::sharedInstance().setApplicationProperties({{"morwenthDisabled2", fnd::Value(false)}});
}

TEST_F(FileOperationsTest, MailsAndPostsLandInTheOutbox) {
    auto a = folderAt("A");
    auto p = photo(a, "p.jpg");
    auto screen = open(a);
    ASSERT_TRUE(fnd::FileManager::createDirectory(svc::MailComposer::outboxDirectory(), true));
    screen->emailItems({p});
    settle();
    ASSERT_TRUE(screen->mailComposer() && screen->mailComposer()->composer());
    screen->mailComposer()->composer()->send();
    settle();
    std::vector<fs::path> mails;
    for (const auto& entry : fs::directory_iterator(svc::MailComposer::outboxDirectory()))
        if (entry.path().extension() == ".eml") mails.push_back(entry.path());
    ASSERT_EQ(mails.size(), 1u);
    std::ifstream in(mails[0]);
    const std::string mail((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(mail.find("filename=\"p.jpg\""), std::string::npos);

    screen->tweetItems({p});
    auto presented = screen->presentedViewController() ? screen->presentedViewController()
                                                       : navigation->presentedViewController();
    auto composer = std::dynamic_pointer_cast<svc::ComposeViewController>(presented);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->images().size(), 1u);
    ASSERT_TRUE(composer->post());
    auto record = fnd::Value::readPlistFile(*composer->postedPath());
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["service"].stringValue(), "twitter");
    EXPECT_EQ((*record)["images"].count(), 1u);
}

TEST_F(FileOperationsTest, CopyLinkWithoutAnAddressLeavesThePasteboardAlone) {
    auto a = folderAt("A");
    auto p = photo(a, "p.jpg");
    auto screen = open(a);
    ui::Pasteboard::generalPasteboard().setStrings({"the user's text"});
    screen->directLink({p});
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "the user's text");
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), fnd::localized("NoDirectLinkMessage"));
}

TEST_F(FileOperationsTest, BluetoothSendsOnlyItemsThatHaveAFile) {
    auto a = folderAt("A");
    auto p = photo(a, "p.jpg");
    auto entries = SafeMediaViewController::bluetoothFileEntries({p, std::make_shared<VideoURL>()});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "p.jpg");
    EXPECT_EQ(entries[0].second, libraryPath("A/p.jpg"));
}

TEST_F(FileOperationsTest, OpenInHandsTheFileToTheDesktopOrSaysNothingCanOpenIt) {
    auto a = folderAt("A");
    auto p = photo(a, "p.jpg");
    auto screen = open(a);
    const std::string received = scratch("received.txt");
    const std::string opener = scratch("opener");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received << "'\n";
    ::chmod(opener.c_str(), 0755);
    ui::DocumentInteractionController::setOpenerCommand(opener);
    screen->openIn({p});
    ASSERT_TRUE(pumpUntil([&] { return !screen->currentShareController(); }));
    EXPECT_EQ(heads(), "Opened");
    std::ifstream in(received);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), libraryPath("A/p.jpg"));

    ui::DocumentInteractionController::setOpenerCommand(scratch("no-opener"));
    screen->openIn({p});
    ASSERT_TRUE(MessageAlert::lastAlert());
    EXPECT_EQ(MessageAlert::lastAlert()->message(), "There are no applications that can open this");
}

// --- Screens -------------------------------------------------------------------------------------------------

TEST_F(FileOperationsTest, ShareSheetAndDeleteConfirmationScreenshots) {
    const auto folder = testsupport::screenshotFolder("fileops");
    picture = makePicture("beach.jpg", 400, 300);
    auto a = folderAt("A");
    for (const char* name : {"beach.jpg", "hills.jpg", "harbour.jpg"}) photo(a, name);
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        useFrame(idiom);
        const std::string frame = pad() ? "ipad" : "iphone";
        auto screen = open(a);
        ASSERT_FALSE(screen->listing().files().empty());
        // The selection's Share button, pressed.
        screen->setTagging(true, false);
        screen->selection().items() = screen->listing().files();
        screen->updateMultiButtons();
        // On the iPad the selection's buttons sit in the frame's bottom bar; here the screen's own.
        if (pad()) navigation->setToolbarHidden(false, false);
        settle();
        ASSERT_TRUE(screen->shareButton()->sendAction());
        settle();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((folder / ("share-sheet-" + frame + ".png")).string()));
        auto sheet = screen->shareSheet();
        ASSERT_TRUE(sheet);
        if (pad()) {
            // The popover comes from the button, above or below it, and its icons are drawn light
            // on its dark bubble, as the sheet's captions are.
            auto button = screen->shareButton()->itemView();
            ASSERT_TRUE(button && button->window()) << "the button is on screen";
            ASSERT_TRUE(sheet->currentPopover());
            auto bubble = sheet->currentPopover()->view();
            ASSERT_TRUE(bubble && bubble->window());
            const gfx::Rect at = button->convertRectToView(button->bounds(), nullptr);
            const gfx::Rect shown = bubble->convertRectToView(bubble->bounds(), nullptr);
            EXPECT_TRUE(shown.minX() <= at.midX() && at.midX() <= shown.maxX()) << "over the button";
            // Above the bottom bar's button, its arrow side reaching down to it.
            EXPECT_LT(shown.midY(), at.minY());
            EXPECT_NEAR(shown.maxY(), at.minY(), 30) << "reaches the button";
            EXPECT_TRUE(gfx::containsRect(window->bounds(), shown)) << "on the screen";
            std::vector<ui::View::Ptr> icons;
            std::function<void(const ui::View::Ptr&)> collect = [&](const ui::View::Ptr& v) {
                if (std::dynamic_pointer_cast<HXActionSheetIcon>(v)) icons.push_back(v);
                for (const auto& sub : v->subviews()) collect(sub);
            };
            collect(bubble);
            ASSERT_FALSE(icons.empty());
            auto email = std::static_pointer_cast<HXActionSheetIcon>(icons.front());
            ASSERT_EQ(email->titleLabel()->text(), "Email");
            auto image = email->iconImageView()->image();
            ASSERT_TRUE(image);
            const gfx::Rect all(0, 0, image->size().width, image->size().height);
            const int inked = testsupport::countPixels(*image, all, [](gfx::Pixel p) { return p.a > 200; });
            const int light = testsupport::countPixels(
                *image, all, [](gfx::Pixel p) { return p.a > 200 && p.r + p.g + p.b > 3 * 180; });
            EXPECT_GT(inked, 0);
            EXPECT_EQ(light, inked) << "every stroke light";
        }
        sheet->dismissAnimated(false);
        settle();

        screen->actionConfirmDelete();
        settle();
        EXPECT_TRUE(headless.writePNG((folder / ("delete-confirmation-" + frame + ".png")).string()));
        if (auto alert = MessageAlert::lastAlert()) alert->dismissWithClickedButtonIndex(0, false);
        settle();
    }
}

// --- Through the other screens -------------------------------------------------------------------------------

// The picker a move presented, its rows loaded.
std::shared_ptr<FolderSelectionViewController> presentedPicker(const std::shared_ptr<ui::ViewController>& host) {
    auto shown = std::dynamic_pointer_cast<ui::NavigationController>(host->presentedViewController());
    if (!shown || shown->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<FolderSelectionViewController>(shown->viewControllers().front());
}

std::vector<std::string> pickerRows(FolderSelectionViewController& picker) {
    std::vector<std::string> rows;
    for (const auto& file : picker.listing().files()) {
        auto folder = std::dynamic_pointer_cast<Folder>(file);
        const bool root = std::dynamic_pointer_cast<QNRootFolder>(file) != nullptr;
        rows.push_back(std::to_string(folder ? folder->depth() : 99) + ":" +
                       (root ? std::string("<library>") : file->title().value_or("")));
    }
    return rows;
}

TEST_F(FileOperationsTest, AMoveAsksThePickerWhichNeverOffersTheMovedFoldersAndCanBeCancelled) {
    auto a = folderAt("A");
    folderAt("A/Sub");
    folderAt("A/Sub/Inner");
    folderAt("A/Keep");
    auto b = folderAt("B");
    fileSystem->setLocalRootFolders({a, b});
    photo(a, "p.jpg");
    auto screen = open(a);
    auto row = [&](const std::string& title) -> std::shared_ptr<File> {
        for (const auto& file : screen->listing().files())
            if (file->title().value_or("") == title) return file;
        ADD_FAILURE() << "no row " << title;
        return nullptr;
    };
    auto loadPicker = [&] {
        screen->actionMove(screen->view()); // the toolbar's button: the multi-selection moves
        settle();
        auto picker = presentedPicker(navigation);
        if (picker) {
            EXPECT_TRUE(pumpUntil([&] { return picker->loadState().loadedData(); }));
            settle();
        }
        return picker;
    };

    // Only a folder selected: the library heads the list, and Sub with what is inside it is gone.
    screen->setTagging(true, false);
    screen->multiSelectedFile(row("Sub"));
    auto picker = loadPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(pickerRows(*picker), (std::vector<std::string>{"0:<library>", "1:A", "2:Keep", "1:B"}));
    EXPECT_EQ(picker->headerTitle(), "Moving folder 'Sub'");
    ASSERT_TRUE(picker->cancelButton()) << "the move answers Cancel";
    picker->actionCancel();
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(ls("A"), (std::set<std::string>{"Keep", "Sub", "p.jpg"}));

    // A folder and a photo: no library row; choosing B and Done moves both there.
    screen->multiSelectedFile(row("p"));
    picker = loadPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(pickerRows(*picker), (std::vector<std::string>{"0:A", "1:Keep", "0:B"}));
    for (const auto& file : picker->listing().files())
        if (file->title() == std::optional<std::string>("B")) picker->selectedItem(file);
    ASSERT_TRUE(picker->doneButton()->isEnabled());
    picker->selectedFolder();
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(ls("A"), (std::set<std::string>{"Keep"}));
    EXPECT_EQ(ls("B"), (std::set<std::string>{"Sub", "p.jpg"}));
    EXPECT_EQ(ls("B/Sub"), (std::set<std::string>{"Inner"}));
    EXPECT_EQ(heads(), "Moved");
}

TEST_F(FileOperationsTest, BluetoothSendsTheItemsToAnotherDeviceAndClosesWhenDone) {
    // A service registry of this test's own, so that only its receiver is found.
    testsupport::TempDir registry;
    fnd::environment::set("TAMBLOR_SERVICE_REGISTRY", registry.path().string());
    struct Unset {
        ~Unset() { fnd::environment::unset("TAMBLOR_SERVICE_REGISTRY"); }
    } unset;

    // The other device: accepts, asks for every announced file and keeps its bytes.
    struct Receiver : BluetoothFileServerDelegate {
        std::weak_ptr<BluetoothFileServer> server;
        std::vector<std::shared_ptr<BluetoothFile>> list;
        std::map<std::string, std::uintmax_t> received;
        void bluetoothServerAcceptConnection(const std::string& peer, const std::string&) override {
            if (auto s = server.lock()) s->acceptConnection(peer);
        }
        void bluetoothServerConnectionStateChanged(int) override {}
        void bluetoothServerReceivedFileList(const std::vector<std::shared_ptr<BluetoothFile>>& files) override {
            list = files;
            askNext();
        }
        void bluetoothServerReceivedFile(const std::shared_ptr<BluetoothFile>& file) override {
            received[file->title()] = fs::file_size(file->tempPath());
            std::remove(file->tempPath().c_str());
            askNext();
        }
        void askNext() {
            if (list.empty()) return;
            auto next = list.front();
            list.erase(list.begin());
            if (auto s = server.lock()) s->getClientFile(next);
        }
    };
    auto server = std::make_shared<BluetoothFileServer>();
    auto receiver = std::make_shared<Receiver>();
    receiver->server = server;
    server->setDelegate(receiver);
    server->startServer();

    auto a = folderAt("A");
    auto p = photo(a, "p.jpg");
    auto q = photo(a, "q.jpg");
    auto screen = open(a);
    screen->bluetoothItems({p, std::make_shared<VideoURL>(), q});
    settle();
    auto sender = std::dynamic_pointer_cast<BluetoothClientViewController>(screen->bluetoothController());
    ASSERT_TRUE(sender);
    EXPECT_EQ(navigation->presentedViewController(), sender);
    ASSERT_EQ(sender->fileList().size(), 2u) << "a saved link has no file to send";
    EXPECT_EQ(sender->fileList()[1]->path(), libraryPath("A/q.jpg"));
    ASSERT_TRUE(sender->fileClient()) << "shown: looking for devices";
    auto devices = sender->fileClient()->picker();
    ASSERT_TRUE(pumpUntil([&] { return !devices->peers().empty(); }));
    devices->choosePeer(devices->peers().front().first);

    ASSERT_TRUE(pumpUntil([&] { return !screen->bluetoothController() && receiver->received.size() == 2; }))
        << "the sender said it was done";
    EXPECT_EQ(receiver->received, (std::map<std::string, std::uintmax_t>{{"p.jpg", p->fileSize()},
                                                                         {"q.jpg", q->fileSize()}}));
    settle();
    EXPECT_FALSE(navigation->presentedViewController()) << "and went away";

    // Cancelled while still looking for a device: closed the same way, nothing sent.
    screen->bluetoothItems({p});
    settle();
    sender = std::dynamic_pointer_cast<BluetoothClientViewController>(screen->bluetoothController());
    ASSERT_TRUE(sender);
    ASSERT_EQ(navigation->presentedViewController(), sender);
    sender->actionCancel();
    settle();
    EXPECT_FALSE(screen->bluetoothController());
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(receiver->received.size(), 2u);
    server->stopServer();
}

TEST_F(FileOperationsTest, TheAddMenusUSBEntryOpensTheImportForThisFolder) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        SCOPED_TRACE(idiom == fnd::InterfaceIdiom::Pad ? "iPad" : "iPhone");
        useFrame(idiom);
        auto a = folderAt("A");
        auto screen = open(a);
        auto anchor = std::make_shared<ui::View>(gfx::Rect{100, 300, 44, 44});
        window->addSubview(anchor);
        screen->actionAdd(anchor);
        settle();
        auto menu = screen->actionSheets().currentActionSheet();
        ASSERT_TRUE(menu);
        HXActionSheetItem::Ptr usbEntry;
        for (const auto& entry : menu->items())
            if (entry->title() == fnd::localized("USB")) usbEntry = entry;
        ASSERT_TRUE(usbEntry);
        menu->itemSelected(usbEntry);
        settle();

        // The iPhone presents it in a navigation controller of its own; the iPad shows it inside
        // the Add menu's popover.
        std::shared_ptr<ui::ViewController> shown;
        if (pad()) {
            auto inPopover = screen->actionSheets().popoverNavigationController();
            ASSERT_TRUE(inPopover);
            shown = inPopover->topViewController();
            EXPECT_FALSE(navigation->presentedViewController());
        } else {
            auto presented = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
            ASSERT_TRUE(presented && !presented->viewControllers().empty());
            shown = presented->viewControllers().front();
        }
        auto usb = std::dynamic_pointer_cast<USBImportViewController>(shown);
        ASSERT_TRUE(usb) << "made by its class name";
        EXPECT_EQ(usb->title(), "USB Import");
        auto target = std::dynamic_pointer_cast<MediaFile>(usb->folder());
        ASSERT_TRUE(target) << "the folder was handed over";
        EXPECT_EQ(target->relativePath(), "A");
        EXPECT_EQ(target->fileStore(), library);
        EXPECT_FALSE(MessageAlert::lastAlert() && MessageAlert::lastAlert()->isVisible());
        if (pad()) {
            if (auto sheet = screen->actionSheets().currentActionSheet()) sheet->dismissAnimated(false);
        } else {
            navigation->dismissViewControllerAnimated(false);
        }
        settle();
    }
}

} // namespace
