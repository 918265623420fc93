// The root folder list on a real account: deleting root folders (the last one ends selection or
// tells the iPad side bar; the others animate first), reloads requested while off screen, the
// selection title, the long-press menu, the strip's taps, adding only where the store is there;
// and the list with its recently viewed strip on both frames.

#include "BrowsingFixture.h"

#include "Classes/Browsing/HistoryHeaderView.h"
#include "Classes/Browsing/HistoryHeaderViewController.h"
#include "Classes/Browsing/MediaView.h"
#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "Platform/UIKit/Button.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/FileManager.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/ScrollView.h"

#include "Classes/support/AccountsFixture.h"
#include "support/Screenshots.h"

using namespace browsingtest;

namespace {

struct RootFoldersAccounts : testsupport::AccountsFixture {
    void TestBody() override {}
    using AccountsFixture::addAccount;
    using AccountsFixture::security;
    using AccountsFixture::settings;
};

// A root list that notes what it would open in the viewer.
class RootList : public RootFoldersViewController {
public:
    struct Opened {
        std::shared_ptr<File> file;
        FileList files;
    };
    std::vector<Opened> opened;
    bool editable = true, movable = true;
    RootList() {
        auto capabilities = this->capabilities();
        capabilities.editFile = MediaViewCapabilities::fileRuleOf<RootList>(
            [](const RootList& list, const std::shared_ptr<File>&) { return list.editable; });
        capabilities.moveFile = MediaViewCapabilities::fileRuleOf<RootList>(
            [](const RootList& list, const std::shared_ptr<File>&) { return list.movable; });
        setCapabilities(std::move(capabilities));
    }
    void showViewer(const std::shared_ptr<File>& file, const FileList& files,
                    const std::shared_ptr<MediaContentViewController>&) override {
        opened.push_back({file, files});
    }
};

class RootFoldersRecorder {
public:
    explicit RootFoldersRecorder(std::function<bool()> preventLoading) : preventLoading_(std::move(preventLoading)) {
        for (const char* name : {QNFileSystem::kRootFolderReloadedNotification,
                                 RootFoldersViewController::kDisableEditModeNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const fnd::Notification& n) {
                posted.push_back(n.name);
                if (n.name == QNFileSystem::kRootFolderReloadedNotification) preventedWhenReloaded.push_back(preventLoading_());
            });
    }
    ~RootFoldersRecorder() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> posted;
    std::vector<bool> preventedWhenReloaded;

private:
    std::function<bool()> preventLoading_;
};

class RootFoldersTest : public BrowsingTest {
protected:
    RootFoldersTest() { setUpAccount(); }
    ~RootFoldersTest() override { RootFoldersAccounts::security().setCurrentAccount(nullptr); }

    void setUpAccount() {
        account = RootFoldersAccounts::addAccount("Home");
        RootFoldersAccounts::security().setCurrentAccount(account);
        fileSystem = account->fileSystem();
        QNFileSystem::setCurrentAccountFileSystem(fileSystem);
        library = fileSystem->libraryFileStore();
        cache = fileSystem->cacheFileStore();
    }
    std::vector<std::shared_ptr<Folder>> makeRoots(std::initializer_list<const char*> names) {
        std::vector<std::shared_ptr<Folder>> roots;
        for (const char* name : names) roots.push_back(Folder::folderWithPath(name, library, cache));
        fileSystem->setLocalRootFolders(roots);
        return roots;
    }
    std::shared_ptr<RootList> show(std::uint32_t types = SafeMediaViewController::kFileSystemLocal) {
        auto root = std::make_shared<RootList>();
        root->setFileSystemTypes(types);
        window = makeWindow();
        navigation = HXNavigationController::withRootViewController(root);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        pumpUntil([&] { return root->loadState().loadedData(); });
        clock.advance(1);
        pump();
        window->layoutIfNeeded();
        return root;
    }
    static std::shared_ptr<File> listed(RootFoldersViewController& root, const std::string& name) {
        for (const auto& file : root.listing().files())
            if (file->title().value_or("") == name) return file;
        ADD_FAILURE() << "not listed: " << name;
        return nullptr;
    }
    bool onDisk(const std::string& name) const {
        return fnd::FileManager::fileExists(std::dynamic_pointer_cast<FileStore>(library)->fsPath() + "/" + name);
    }

    RootFoldersAccounts accounts;
    std::shared_ptr<QNAccount> account;
    std::shared_ptr<QNFileSystem> fileSystem;
    QNFileSystem::StorePtr library, cache;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> navigation;
};

TEST_F(RootFoldersTest, DeletingTheLastRootFolderEndsSelectionOrTellsTheSideBar) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        makeRoots({"Only"});
        auto root = show();
        ASSERT_EQ(root->listing().files().size(), 1u);
        root->setTagging(true, false);
        root->multiSelectedFile(root->listing().files().front());
        RootFoldersRecorder recorder([&] { return root->loadState().preventLoading(); });
        root->actionDeleteMultipleConfirmed();
        if (pad) {
            EXPECT_EQ(recorder.posted, (std::vector<std::string>{"kDisableEditModeNotification",
                                                                 "kRootFolderReloadedNotification"}));
        } else {
            EXPECT_FALSE(root->selection().active());
            EXPECT_EQ(recorder.posted, std::vector<std::string>{"kRootFolderReloadedNotification"});
        }
        EXPECT_TRUE(root->listing().files().empty());
        EXPECT_FALSE(onDisk("Only"));
        window.reset();
    }
}

TEST_F(RootFoldersTest, DeletingSomeFoldersReportsTheReloadAfterTheAnimationWithLoadingHeldBack) {
    makeRoots({"A", "B", "C"});
    auto root = show();
    root->setTagging(true, false);
    ASSERT_TRUE(root->loadState().preventLoading()) << "selection holds loads back";
    root->multiSelectedFile(listed(*root, "A"));
    root->multiSelectedFile(listed(*root, "C"));
    RootFoldersRecorder recorder([&] { return root->loadState().preventLoading(); });
    root->actionDeleteMultipleConfirmed();
    EXPECT_TRUE(recorder.posted.empty()) << "not before the rows went";
    clock.advance(2);
    pump();
    EXPECT_EQ(recorder.posted, std::vector<std::string>{"kRootFolderReloadedNotification"});
    EXPECT_EQ(recorder.preventedWhenReloaded, std::vector<bool>{true});
    EXPECT_TRUE(root->loadState().preventLoading()) << "it was held back before, and stays so";
    EXPECT_EQ(root->listing().files().size(), 1u);
    EXPECT_TRUE(root->selection().items().empty());
    EXPECT_FALSE(onDisk("A"));
    EXPECT_TRUE(onDisk("B"));
    EXPECT_FALSE(onDisk("C"));
}

TEST_F(RootFoldersTest, TheFolderScreensDeleteConfirmationsTakeRootFoldersOffTheList) {
    makeRoots({"A", "B", "C"});
    auto root = show();
    auto confirm = [] {
        auto alert = MessageAlert::lastAlert();
        if (!alert || !alert->buttonAtIndex(1)) return std::string("(no confirmation)");
        const std::string message = alert->message();
        alert->buttonAtIndex(1)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        return message;
    };
    auto listedNames = [&] {
        std::vector<std::string> names;
        for (const auto& folder : fileSystem->localRootFolders()) names.push_back(folder->relativePath());
        return names;
    };

    // The toolbar's Delete.
    root->setTagging(true, false);
    root->multiSelectedFile(listed(*root, "A"));
    root->multiSelectedFile(listed(*root, "C"));
    root->actionConfirmDelete();
    EXPECT_EQ(confirm(), "Delete 2 folders?");
    EXPECT_FALSE(onDisk("A"));
    EXPECT_FALSE(onDisk("C"));
    EXPECT_EQ(listedNames(), std::vector<std::string>{"B"}) << "dropped from the store's root folders too";
    clock.advance(2);
    pump();

    // A menu's Delete, confirmed, after the heads-up message's pause.
    root->setTagging(false, false);
    RootFoldersRecorder recorder([&] { return root->loadState().preventLoading(); });
    std::shared_ptr<HXActionSheetItem> remove;
    for (const auto& entry : root->itemsForSecondaryAction(listed(*root, "B")))
        if (entry->style() == HXActionSheetItem::StyleDestructive) remove = entry;
    ASSERT_TRUE(remove);
    root->confirmDeleteSingleFile(remove);
    EXPECT_EQ(confirm(), "Delete folder 'B'?");
    clock.advance(0.1);
    pump();
    EXPECT_FALSE(onDisk("B"));
    EXPECT_TRUE(listedNames().empty());
    EXPECT_TRUE(root->listing().files().empty());
    EXPECT_EQ(recorder.posted, std::vector<std::string>{"kRootFolderReloadedNotification"});
}

TEST_F(RootFoldersTest, TheListsStoreIsTheOneItShows) {
    makeRoots({"A"});
    EXPECT_EQ(show()->fileStore(), library);
    RootFoldersAccounts::settings().setICloudEnabled(true);
    pumpUntil([&] { return fileSystem->cloudStatus() != 0; });
    auto cloud = show(SafeMediaViewController::kFileSystemICloud);
    EXPECT_EQ(cloud->fileStore(), std::static_pointer_cast<FileStoreProtocol>(fileSystem->cloudFileStore()));
}

TEST_F(RootFoldersTest, ReloadsWhileAnotherScreenIsOnTopWaitForTheNextAppearance) {
    auto roots = makeRoots({"A", "B"});
    auto root = show();
    auto a = std::dynamic_pointer_cast<Folder>(listed(*root, "A"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->subItemCount(), 0);
    ASSERT_TRUE(library->storeFile("A/new.jpg", fnd::Data{1, 2, 3}));
    EXPECT_EQ(a->subItemCount(), 0) << "counted once";
    root->viewWillDisappear(false);
    root->viewDidDisappear(false);
    ASSERT_FALSE(root->presentation().viewIsAppeared());
    const int before = int(root->listing().files().size());
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kLocalRootFolderReloadedNotification);
    EXPECT_TRUE(root->loadState().reloadDataOnAppear());
    EXPECT_TRUE(root->loadState().needsReload());
    EXPECT_EQ(int(root->listing().files().size()), before);
    EXPECT_EQ(a->subItemCount(), 1) << "the cached counts were cleared";
}

TEST_F(RootFoldersTest, TheSelectionTitleCountsFolders) {
    makeRoots({"A", "B"});
    auto root = show();
    root->setTagging(true, false);
    EXPECT_EQ(root->navigationItem()->title(), "Select Items");
    root->multiSelectedFile(listed(*root, "A"));
    EXPECT_EQ(root->navigationItem()->title(), "1 Folder Selected");
    root->multiSelectedFile(listed(*root, "B"));
    EXPECT_EQ(root->navigationItem()->title(), "2 Folders Selected");
    EXPECT_TRUE(root->toolbar().deleteButton()->isEnabled());
}

TEST_F(RootFoldersTest, TheLongPressMenuOfAFolderThatCanNeitherBeEditedNorMovedOnlyDeletes) {
    makeRoots({"A"});
    auto root = show();
    auto a = listed(*root, "A");
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& item : root->itemsForSecondaryAction(a)) out.push_back(item->title());
        return out;
    };
    EXPECT_EQ(titles().size(), 3u);
    root->editable = false;
    root->movable = false;
    const auto only = titles();
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0], root->titleForDeleteActionForFile(a).value_or(""));
}

TEST_F(RootFoldersTest, TheStripOpensOnlyVideosWithItsItemsNewestFirst) {
    makeRoots({"A"});
    auto history = account->historyLocal();
    history->setFileSystem(fileSystem);
    history->load();
    auto first = std::make_shared<Video>("first.mp4", library, cache);
    auto picture = std::make_shared<Picture>("photo.jpg", library, cache);
    auto last = std::make_shared<Video>("last.mp4", library, cache);
    for (const auto& item : std::vector<std::shared_ptr<File>>{first, picture, last}) history->addToHistory(item);
    auto root = show();
    auto strip = root->historyHeaderViewController();
    ASSERT_TRUE(strip);
    EXPECT_EQ(root->mediaView()->headerView(), strip->view());
    root->history(*strip, picture);
    EXPECT_TRUE(root->opened.empty());
    root->history(*strip, first);
    ASSERT_EQ(root->opened.size(), 1u);
    EXPECT_EQ(root->opened[0].file, first);
    EXPECT_EQ(root->opened[0].files, (MediaViewController::FileList{last, picture, first}));
    EXPECT_TRUE(strip->needsReloadOnAppear());
    EXPECT_EQ(history->files().back(), last) << "playing from the root list records nothing";

    // The strip dims while folders are selected.
    root->setTagging(true, false);
    EXPECT_TRUE(strip->isDisabled());
    root->setTagging(false, false);
    EXPECT_FALSE(strip->isDisabled());
}

TEST_F(RootFoldersTest, AddingNeedsTheICloudContainerOnTheICloudList) {
    auto root = std::make_shared<RootList>();
    root->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
    EXPECT_TRUE(root->allows().canImport());
    root->setFileSystemTypes(SafeMediaViewController::kFileSystemICloud);
    RootFoldersAccounts::settings().setICloudEnabled(true);
    pumpUntil([&] { return fileSystem->cloudStatus() == QNFileSystem::CloudStatusConnected; });
    EXPECT_EQ(root->allows().canImport(), fileSystem->cloudStatus() == QNFileSystem::CloudStatusConnected);
}

TEST_F(RootFoldersTest, Screenshots) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        makeRoots({"Holidays", "Family", "Scans", "Receipts", "Concerts"});
        auto history = account->historyLocal();
        history->setFileSystem(fileSystem);
        history->load();
        history->clear();
        for (const char* name : {"Birthday.mov", "Surf lesson.mp4", "Harbour.mp4", "Kite festival.mov"})
            history->addToHistory(std::make_shared<Video>(name, library, cache));
        auto root = show();
        window->setBackgroundColor(HXThemeManager::defaultManager().currentTheme()->colorForConstant("BackgroundColor"));
        // Pulled down to where the strip rests in full above the folders.
        auto content = root->presentation().selectedViewController();
        ASSERT_TRUE(content);
        auto scroll = content->contentScrollView();
        const double strip = root->historyHeaderViewController()->view()->frame().height();
        scroll->setContentOffset({0, -scroll->contentInset().top});
        EXPECT_GT(strip, 0);
        root->contentDelegate().mediaContentDidScroll(*content);
        clock.advance(1);
        pump();
        window->layoutIfNeeded();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG(
            (testsupport::screenshotFolder("root-list") / (std::string("root-list-") + (pad ? "ipad" : "iphone") + ".png"))
                .string()));
        window.reset();
    }
}

} // namespace
