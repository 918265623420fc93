// The list and grid content controllers on the theme of each frame: rows and cells filled from the
// items, the list's editing rules, the collection's insets, inserts and refused updates.
#include "BrowsingFixture.h"
#include "Classes/Browsing/CollectionHeaderFooter.h"
#include "Classes/Browsing/GridCloudPhotoCell.h"
#include "Classes/Browsing/GridCollectionViewController.h"
#include "Classes/Browsing/GridFolderCell.h"
#include "Classes/Browsing/GridPhotoCell.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/iPadFileListViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/Label.h"

#include "support/Finger.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using browsingtest::item;
using browsingtest::items;

// The sync store of a folder shared with people, as the sync service would report it.
class SharedStore : public TBSyncFileStore {
public:
    SharedStore() : TBSyncFileStore("0123456789abcdef0123456789abcdef") {}
    std::map<std::string, fnd::Array> shares;
    std::map<std::string, std::string> owners;
    std::optional<fnd::Array> sharesForFolder(const std::string& path) override {
        auto it = shares.find(path);
        return it == shares.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> shareOwnerNameForFolder(const std::string& path) override {
        auto it = owners.find(path);
        return it == owners.end() ? std::nullopt : std::optional(it->second);
    }
};

fnd::Array people(int n) {
    fnd::Array list;
    for (int i = 0; i < n; ++i)
        list.push_back(fnd::Value(fnd::Dictionary{{"email", fnd::Value("p" + std::to_string(i) + "@example.org")}}));
    return list;
}

// Hears what the content controllers tell the browsing screen.
class Recorder : public FileListViewControllerDelegate, public CollectionViewControllerDelegate {
public:
    std::vector<std::string> calls;
    ui::View::Ptr mediaContentFooterView() override { return std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 40)); }
    void fileListSelectedFileLongPress(const std::shared_ptr<File>& file, const ui::View::Ptr&) override {
        calls.push_back("long " + file->name().value_or(""));
    }
    void mediaContentSelectedFile(MediaContentViewController&, const std::shared_ptr<File>& file, int) override {
        calls.push_back("select " + file->name().value_or(""));
    }
    void mediaContentSelectedFileLongPress(MediaContentViewController&, const std::shared_ptr<File>&,
                                           const ui::View::Ptr&) override {}
    gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController&, const std::shared_ptr<File>&) override {
        return nullptr;
    }
    void mediaContentWillUpdateFile(MediaContentViewController&, const std::shared_ptr<File>&) override {}
    void mediaContentSelectedTotalCell(MediaContentViewController&, const ui::View::Ptr&) override {}
    void mediaContentWillBeginDragging(MediaContentViewController&) override {}
    void mediaContentDidException(MediaContentViewController&, const std::string& exception,
                                  const std::string& context) override {
        calls.push_back("exception " + context + ": " + exception.substr(0, 15));
    }
};

// Photos: plain items that are neither folders nor videos.
MediaContentViewController::FileList photos(int count) {
    auto list = items(count, "photo");
    for (auto& f : list)
        f->setIsVideo(false);
    return list;
}

class ContentControllersTest : public browsingtest::BrowsingTest {
protected:
    template <class Controller> std::shared_ptr<Controller> show(std::shared_ptr<Controller> content) {
        content->setDelegate(recorder);
        window = makeWindow();
        content->view()->setFrame(window->bounds());
        window->addSubview(content->view());
        content->reloadData();
        window->layoutIfNeeded();
        return content;
    }
    std::shared_ptr<Folder> folder(const std::string& path, std::shared_ptr<FileStoreProtocol> store) {
        auto f = std::make_shared<Folder>(path, std::move(store), nullptr);
        return f;
    }
    std::shared_ptr<ListCell> row(FileListViewController& list, int index) {
        return std::dynamic_pointer_cast<ListCell>(list.tableView()->cellForRowAtIndexPath({0, index}));
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ui::Window> window;
};

TEST_F(ContentControllersTest, ASharedFolderRowTellsWhoItIsSharedWith) {
    auto store = std::make_shared<SharedStore>();
    store->shares["Team"] = people(3);
    store->shares["Pair"] = people(1);
    store->owners["Gift"] = "Ada";
    auto list = show(std::make_shared<FileListViewController>(
        MediaContentViewController::FileList{folder("Team", store), folder("Pair", store), folder("Gift", store),
                                             folder("Mine", store)}));
    EXPECT_EQ(row(*list, 0)->detailLabel()->text(), "Shared with 3 people");
    EXPECT_EQ(row(*list, 1)->detailLabel()->text(), "Shared with p0@example.org");
    EXPECT_EQ(row(*list, 2)->detailLabel()->text(), "Owned by Ada");
    EXPECT_EQ(row(*list, 3)->detailLabel()->text(), "");
    EXPECT_EQ(row(*list, 0)->reuseIdentifier(), "ListFolderSharedCell");
    // The grid says it in fewer words.
    auto counted = folder("Team", store);
    counted->setSubItemCount(3);
    EXPECT_EQ(GridCollectionViewController::folderDetailText(*counted), "Shared - 3 items");
    EXPECT_EQ(GridCollectionViewController::folderDetailText(*folder("Gift", store)), "Joined");
    counted->setSubItemCount(1);
    store->shares.clear();
    EXPECT_EQ(GridCollectionViewController::folderDetailText(*counted), "1 item");
    counted->setSubItemCount(0);
    EXPECT_EQ(GridCollectionViewController::folderDetailText(*counted), std::nullopt);
}

TEST_F(ContentControllersTest, FoldersIndentByDepthTwiceAsFarOnTheIPadAndAReusedRowForgetsIt) {
    for (bool pad : {false, true}) {
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto deep = folder("A/B/C", nullptr);
        deep->setDepth(2);
        std::shared_ptr<FileListViewController> list = pad ? std::make_shared<iPadFileListViewController>(
                                                                 MediaContentViewController::FileList{deep})
                                                           : std::make_shared<FileListViewController>(
                                                                 MediaContentViewController::FileList{deep});
        show(list);
        auto cell = row(*list, 0);
        EXPECT_DOUBLE_EQ(cell->indentationLevel() * cell->indentationWidth(), pad ? 80 : 40);
        list->setFiles({folder("Top", nullptr)});
        list->reloadData();
        EXPECT_EQ(row(*list, 0), cell) << "the row is reused";
        EXPECT_EQ(cell->indentationLevel(), 0);
    }
}

TEST_F(ContentControllersTest, RowsMoveOnlyInTheCustomOrder) {
    auto list = show(std::make_shared<FileListViewController>(items(5)));
    list->setIsTagging(true, false);
    list->tableView()->layoutIfNeeded();
    EXPECT_FALSE(row(*list, 0)->reorderControlFrame()) << "sort mode 0";
    list->setIsTagging(false, false);
    list->setSortMode(FileListViewController::kCustomSortMode);
    list->setIsTagging(true, false);
    EXPECT_TRUE(row(*list, 0)->reorderControlFrame());
    EXPECT_FALSE(row(*list, 0)->reorderControlFrame()->isEmpty());
}

TEST_F(ContentControllersTest, TouchesWaitAfterTheFirstInsertAndAZeroRowHeightStandsFor200) {
    auto list = show(std::make_shared<FileListViewController>());
    auto added = item("new");
    bool done = false;
    list->didAddFile(added, 0, [&] { list->setFiles({added}); }, [&] { done = true; });
    // Nothing to scroll to: the row goes in at once.
    clock.advance(0.01);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    clock.advance(0.3);
    EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    clock.advance(0.06);
    EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    EXPECT_TRUE(done);
    HXThemeManager::resetForTesting();
    EXPECT_DOUBLE_EQ(list->rowHeightForFile(added), 200);
}

TEST_F(ContentControllersTest, EachRowIsAsHighAsItsKindWhicheverKindsTheThemeGivesOneHeight) {
    auto job = [](int status, bool directory) {
        auto j = std::make_shared<ConvertFile>();
        j->setName("job");
        j->setStatus(status);
        if (directory) j->setIsDirectory(true);
        return j;
    };
    auto photo = item("photo");
    photo->setIsVideo(false);
    const MediaContentViewController::FileList rows{
        photo, item("film"), item("album", true), job(ConvertFile::StatusWaiting, false),
        job(ConvertFile::StatusReady, false), job(ConvertFile::StatusWaiting, true), job(ConvertFile::StatusReady, true)};
    struct Case {
        const char* photo;
        const char* video;
        const char* folder;
        const char* conversion;
        std::vector<double> heights; // photo, film, folder, waiting job, ready job, waiting and ready folder jobs
    };
    const Case cases[] = {
        {"(float)64", "(float)64", "(float)56", "(float)64", {64, 64, 56, 64, 64, 64, 56}},
        {"(float)50", "(float)60", "(float)70", "(float)80", {50, 60, 70, 80, 60, 80, 70}},
        {"(float)44", "(float)44", "(float)44", "(float)44", {44, 44, 44, 44, 44, 44, 44}},
        {"(float)44", "(float)44", "(float)0", "(float)44", {44, 44, 200, 44, 44, 44, 200}},
    };
    auto list = show(std::make_shared<FileListViewController>(rows));
    const auto shipped = HXThemeManager::defaultManager().currentTheme();
    for (const auto& c : cases) {
        auto theme = std::make_shared<HXTheme>();
        theme->setConstants(std::make_shared<HXThemeConstants>(
            HXThemeConstants{{"ListPhotoCellHeight", c.photo},
                             {"ListVideoCellHeight", c.video},
                             {"ListFolderCellHeight", c.folder},
                             {"ListConvertCellHeight", c.conversion}}));
        HXThemeManager::defaultManager().setCurrentTheme(theme);
        list->reloadData();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The table's rows, measured on the reload, and the height asked of one item.
            EXPECT_DOUBLE_EQ(list->tableView()->rectForRowAtIndexPath({0, int(i)}).height(), c.heights[i])
                << c.photo << " " << c.folder << ", row " << i;
            EXPECT_DOUBLE_EQ(list->rowHeightForFile(rows[i]), c.heights[i]) << c.photo << " " << c.folder << ", row " << i;
        }
    }
    HXThemeManager::defaultManager().setCurrentTheme(shipped);
}

TEST_F(ContentControllersTest, UnlistedItemsAreNotScrolledToAndReusedConversionRowsShowTheirOwnState) {
    auto list = show(std::make_shared<FileListViewController>(items(40)));
    const auto before = list->scrollOffset();
    list->scrollToFile(item("elsewhere"), false, true);
    EXPECT_EQ(list->scrollOffset(), before);
    auto job = [](int status, float done) {
        auto j = std::make_shared<ConvertFile>();
        j->setName("job");
        j->setStatus(status);
        j->setPercentDone(done);
        return j;
    };
    auto downloading = job(ConvertFile::StatusDownloading, 0.5f);
    auto waiting = job(ConvertFile::StatusWaiting, 0);
    list->setFiles({downloading});
    list->reloadData();
    auto cell = row(*list, 0);
    list->setFiles({waiting});
    list->reloadData();
    ASSERT_EQ(row(*list, 0), cell);
    EXPECT_EQ(cell->detailLabel()->text(), waiting->convertStatus().value_or(""));
}

TEST_F(ContentControllersTest, AnEmptyGridKeepsItsFooterAndItsBottomInsetsFollowTheContent) {
    auto grid = std::make_shared<GridCollectionViewController>();
    grid->setDelegate(recorder);
    grid->view();
    grid->adjustContentInset();
    EXPECT_DOUBLE_EQ(grid->contentInset().bottom, 480) << "no content height yet";
    show(grid);
    EXPECT_EQ(grid->collectionView()->visibleSupplementaryViewsOfKind(ui::CollectionElementKindSectionFooter).size(), 1u);
    grid->adjustContentInset();
    EXPECT_GE(grid->contentInset().bottom, 44);
    grid->setFiles(items(300));
    grid->reloadData();
    window->layoutIfNeeded();
    grid->adjustContentInset();
    EXPECT_DOUBLE_EQ(grid->contentInset().bottom, 44);
}

TEST_F(ContentControllersTest, TheGridReloadsAnEmptyCollectionAndReportsAnUpdateItsItemsBelie) {
    auto grid = show(std::make_shared<GridCollectionViewController>());
    auto first = item("first");
    grid->didAddFile(first, 0, [&] { grid->setFiles({first}); }, nullptr);
    clock.advance(0.31);
    EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(0), 1);
    clock.advance(0.3);
    // The items grow by two while the grid is told of one.
    auto extra = items(2, "extra");
    grid->didAddFile(extra[0], 1, [&] { grid->setFiles({first, extra[0], extra[1]}); }, nullptr);
    clock.advance(0.31);
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].rfind("exception adding1: Invalid update", 0), 0u) << recorder->calls[0];
}

TEST_F(ContentControllersTest, TheVisibleRangeStartsAtTheFirstItemOnScreen) {
    auto plain = std::make_shared<GridCollectionViewController>(photos(60));
    plain->setShowSearch(false); // no search bar heading the rows
    auto grid = show(plain);
    grid->collectionView()->setContentInset({});
    // Photos 100 high in rows 10 apart under a 6-point inset: rows 1 and 2 are items 3 to 8.
    grid->collectionView()->setFrame(gfx::Rect(0, 0, 320, 200));
    grid->setScrollOffset({0, 116}, false);
    grid->collectionView()->layoutIfNeeded();
    EXPECT_EQ(grid->visibleRange(), (fnd::Range{3, 6}));
    EXPECT_EQ(grid->firstVisibleFile(), grid->files()[3]);
}

TEST_F(ContentControllersTest, PhotosCentreAndEverythingElseTopAlignsInItsRow) {
    auto plain = std::make_shared<GridCollectionViewController>(
        MediaContentViewController::FileList{item("f", true), photos(1)[0]});
    plain->setShowSearch(false); // no search bar heading the rows
    auto grid = show(plain);
    EXPECT_EQ(grid->cellClassForFile(grid->files()[0]), GridFolderCell::cellClass());
    EXPECT_EQ(grid->cellClassForFile(grid->files()[1]), GridPhotoCell::cellClass());
    auto& cv = *grid->collectionView();
    EXPECT_EQ(grid->collectionViewVerticalAlignForItemAtIndexPath(cv, *grid->layout(), {0, 0}), 0);
    EXPECT_EQ(grid->collectionViewVerticalAlignForItemAtIndexPath(cv, *grid->layout(), {0, 1}), 1);
    EXPECT_EQ(grid->collectionViewVerticalAlignForItemAtIndexPath(cv, *grid->layout(), {0, 9}), 0);
    const gfx::Rect folderFrame = cv.cellForItemAtIndexPath({0, 0})->frame();
    const gfx::Rect photoFrame = cv.cellForItemAtIndexPath({0, 1})->frame();
    EXPECT_DOUBLE_EQ(folderFrame.y(), 6);
    EXPECT_DOUBLE_EQ(photoFrame.midY(), 6 + folderFrame.height() / 2);
}

} // namespace
