// One folder as a list and as a grid, with and without a selection, on the iPhone and iPad frames
// in their themes, and the recycling thumbnail grid with 40 pictures. The pictures go to
// lists-and-grids/ beside the test program; the tests check that the rows and cells drew.
#include "BrowsingFixture.h"
#include "Classes/Browsing/GridCollectionViewController.h"
#include "Classes/Browsing/GridListView.h"
#include "Classes/Browsing/ListCell.h"
#include "Classes/Browsing/iPadFileListViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/TBSync/TBSyncFileStore.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/UIKit/Screen.h"

#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace {

using browsingtest::bandedThumbnail;

class ListsAndGridsScreenshotsSharedStore : public TBSyncFileStore {
public:
    ListsAndGridsScreenshotsSharedStore() : TBSyncFileStore("fedcba9876543210fedcba9876543210") {}
    std::optional<fnd::Array> sharesForFolder(const std::string& path) override {
        if (path != "Family") return std::nullopt;
        fnd::Array list;
        for (const char* who : {"ana@example.org", "bo@example.org", "cy@example.org"})
            list.push_back(fnd::Value(fnd::Dictionary{{"email", fnd::Value(who)}}));
        return list;
    }
};

class Screens : public FileListViewControllerDelegate, public CollectionViewControllerDelegate {
public:
    std::map<const File*, gfx::Image::Ptr> thumbnails;
    gfx::Image::Ptr thumbnailForFile(const std::shared_ptr<File>& file) override { return thumbnails[file.get()]; }
    ui::View::Ptr mediaContentFooterView() override { return nullptr; }
    void mediaContentSelectedFile(MediaContentViewController&, const std::shared_ptr<File>&, int) override {}
    void mediaContentSelectedFileLongPress(MediaContentViewController&, const std::shared_ptr<File>&,
                                           const ui::View::Ptr&) override {}
    gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController&, const std::shared_ptr<File>& file) override {
        return thumbnails[file.get()];
    }
    void mediaContentWillUpdateFile(MediaContentViewController&, const std::shared_ptr<File>&) override {}
    void mediaContentSelectedTotalCell(MediaContentViewController&, const ui::View::Ptr&) override {}
    void mediaContentWillBeginDragging(MediaContentViewController&) override {}
    void mediaContentDidException(MediaContentViewController&, const std::string&, const std::string&) override {}
};

class ListsAndGridsScreenshotsPictures : public GridListViewDelegate {
public:
    int numberOfItemsInListView(GridListView&) override { return 40; }
    gfx::Size listViewSizeForItemAtIndex(GridListView& grid, int) override {
        const double side = std::floor((grid.bounds().width() + 1) / (grid.bounds().width() > 400 ? 8 : 4));
        return {side, side};
    }
    std::shared_ptr<GridItemView> listViewItemForIndex(GridListView& grid, int index) override {
        auto item = grid.dequeueReusableCellWithIdentifier("Picture");
        if (!item) item = std::make_shared<GridItemView>(gfx::Rect(), "Picture");
        item->setThumbnail(bandedThumbnail(index));
        item->setDuration(index % 5 == 2 ? std::optional<std::string>("1:0" + std::to_string(index % 10)) : std::nullopt);
        item->setWatched(index % 5 == 2 ? index % 3 : 99);
        item->setTagged(index % 7 == 3, false);
        return item;
    }
    bool listViewCanSelectItemAtIndex(GridListView&, int) override { return true; }
    void listViewDidSelectItemAtIndex(GridListView&, int) override {}
};

class ListsAndGridsScreenshotsTest : public browsingtest::BrowsingTest {
protected:
    MediaContentViewController::FileList folderItems(Screens& screens) {
        MediaContentViewController::FileList list;
        auto sync = std::make_shared<ListsAndGridsScreenshotsSharedStore>();
        auto holidays = std::make_shared<Folder>("Holidays", nullptr, nullptr);
        holidays->setSubItemCount(12);
        auto family = std::make_shared<Folder>("Family", sync, nullptr);
        family->setSubItemCount(3);
        auto scans = std::make_shared<Folder>("Scans", nullptr, nullptr);
        scans->setSubItemCount(1);
        list = {holidays, family, scans};
        const char* photoNames[] = {"Harbour at dawn.jpg", "Market.jpg", "Kite.png", "Lighthouse.jpg",
                                    "Garden.jpg", "Bridge.jpg"};
        int n = 0;
        for (const char* name : photoNames) {
            auto f = browsingtest::item(name);
            f->setIsVideo(false);
            f->setFileSize(1'800'000 + 37'000 * n);
            f->setDate(fnd::Date::fromUnix(1'690'000'000 + 86'400 * n));
            screens.thumbnails[f.get()] = bandedThumbnail(n++);
            list.push_back(f);
        }
        const char* videoNames[] = {"Birthday.mov", "Surf lesson.mp4", "Concert.m4v"};
        for (int v = 0; v < 3; ++v) {
            auto f = browsingtest::item(videoNames[v]);
            f->setIsVideo(true);
            f->setDuration(95 + 611 * v);
            f->setWatchedState(v);
            f->setFileSize(48'000'000 + 9'000'000 * v);
            screens.thumbnails[f.get()] = bandedThumbnail(n++);
            list.push_back(f);
        }
        auto job = std::make_shared<ConvertFile>();
        job->setName("Lecture.avi");
        job->setStatus(ConvertFile::StatusConverting);
        job->setPercentDone(0.4f);
        list.push_back(job);
        // A photo of the iCloud store still on its way to this device.
        auto cloud = browsingtest::item("Sunset (iCloud).jpg");
        cloud->setIsVideo(false);
        screens.thumbnails[cloud.get()] = bandedThumbnail(n++);
        list.push_back(cloud);
        return list;
    }

    void write(const std::string& name) {
        window->layoutIfNeeded();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG((testsupport::screenshotFolder("lists-and-grids") / (name + ".png")).string()));
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(ListsAndGridsScreenshotsTest, OneFolderAsListAndGridWithAndWithoutSelection) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        HXAppearance::setIsEnabled(true);
        const std::string device = pad ? "ipad" : "iphone";
        auto& theme = *HXThemeManager::defaultManager().currentTheme();
        auto screens = std::make_shared<Screens>();
        auto files = folderItems(*screens);
        window = makeWindow();
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));

        std::shared_ptr<FileListViewController> list = pad ? std::make_shared<iPadFileListViewController>(files)
                                                            : std::make_shared<FileListViewController>(files);
        list->setDelegate(screens);
        list->view()->setFrame(window->bounds());
        list->setContentInset({20, 0, 0, 0});
        window->addSubview(list->view());
        list->reloadData();
        list->setScrollOffset({0, -20}, false);
        write("list-" + device);
        EXPECT_GE(list->tableView()->visibleCells().size(), 7u);
        for (int i : {1, 3, 5})
            files[std::size_t(i)]->setTagged(1);
        list->setIsTagging(true, false);
        for (const auto& f : files)
            list->updatedFile(f);
        clock.advance(0.5);
        write("list-" + device + "-selection");
        list->view()->removeFromSuperview();
        for (const auto& f : files)
            f->setTagged(0);

        auto grid = std::make_shared<GridCollectionViewController>(files);
        grid->setDelegate(screens);
        grid->view()->setFrame(window->bounds());
        window->addSubview(grid->view());
        grid->setContentInset({20, 0, 0, 0});
        grid->reloadData();
        grid->setScrollOffset({0, -20}, false);
        write("grid-" + device);
        EXPECT_GE(grid->collectionView()->visibleCells().size(), 10u);
        for (int i : {1, 3, 5})
            files[std::size_t(i)]->setTagged(1);
        grid->setIsTagging(true, false);
        for (const auto& f : files)
            grid->updatedFile(f);
        clock.advance(0.5);
        write("grid-" + device + "-selection");
        grid->view()->removeFromSuperview();
    }
}

TEST_F(ListsAndGridsScreenshotsTest, ARecyclingGridOfFortyPictures) {
    for (bool pad : {false, true}) {
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        HXAppearance::setIsEnabled(true);
        auto& theme = *HXThemeManager::defaultManager().currentTheme();
        window = makeWindow();
        window->setBackgroundColor(theme.colorForConstant("BackgroundColor"));
        auto pictures = std::make_shared<ListsAndGridsScreenshotsPictures>();
        auto grid = std::make_shared<GridListView>(gfx::Rect(0, 20, window->bounds().width(), window->bounds().height() - 20));
        grid->setDelegate(pictures);
        window->addSubview(grid);
        grid->layoutIfNeeded();
        EXPECT_FALSE(grid->visibleItems().empty());
        write(std::string("grid-list-view-") + (pad ? "ipad" : "iphone"));
    }
}

} // namespace
