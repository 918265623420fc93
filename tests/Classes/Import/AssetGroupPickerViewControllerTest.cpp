// The album list and the asset grid: order, counts, refusals, the grid's filter, selection,
// insets and scrolling.
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Model/Picture.h"
#include "ImportFixture.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableViewCell.h"

namespace importtest {
namespace {

struct PickLog : AssetGroupPickerViewControllerDelegate {
    int cancels = 0;
    MediaList picked;
    void assetGroupPickerDidCancel(AssetGroupPickerViewController&) override { ++cancels; }
    void assetGroupPickerImportedAssets(AssetGroupPickerViewController&, const MediaList& assets) override {
        picked = assets;
    }
};

class AlbumListTest : public ImportTest {
protected:
    std::vector<std::string> rows(AssetGroupPickerViewController& picker) {
        std::vector<std::string> texts;
        auto& table = *picker.tableView();
        for (int row = 0; row < picker.tableViewNumberOfRowsInSection(table, 0); ++row) {
            auto cell = picker.tableViewCellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0));
            texts.push_back(cell->textLabel()->text() + " " + cell->detailTextLabel()->text());
        }
        return texts;
    }
};

TEST_F(AlbumListTest, AlbumsInTheirOrderWithFilteredCountsAndAnAllRow) {
    addPictures("Zoo", 1);
    addPictures("album 10", 2);
    addPictures("Album 2", 0);
    addPictures("Photo Stream", 1);
    addPictures("Camera Roll", 3);
    ASSERT_FALSE(addVideo("Camera Roll", "clip.mov").empty());
    ASSERT_FALSE(addVideo("Zoo", "lion.mp4").empty());
    auto photos = openList(true, false);
    EXPECT_EQ(rows(*photos), (std::vector<std::string>{"Camera Roll (3)", "Photo Stream (1)", "Album 2 (0)",
                                                       "album 10 (2)", "Zoo (1)", "All (7)"}));
    EXPECT_EQ(photos->emptyMessageView(), nullptr);
    EXPECT_TRUE(photos->tableViewCellForRowAtIndexPath(*photos->tableView(), ui::IndexPath::forRow(0, 0))->imageView()->image());
    // An album without anything to offer does nothing when chosen.
    photos->tableViewDidSelectRowAtIndexPath(*photos->tableView(), ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(navigation->topViewController(), photos);

    EXPECT_EQ(rows(*openList(false, true)).back(), "All (2)");
    EXPECT_EQ(rows(*openList(true, true)).back(), "All (9)");

    // "All" lists an asset once per album it is in, and counts it so.
    std::filesystem::copy_file(albumPath("Zoo") + "/p0.png", albumPath("album 10") + "/p9.png");
    auto list = openList(true, false);
    EXPECT_EQ(rows(*list).back(), "All (8)");
    auto all = openGrid(*list, std::nullopt);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->groupType(), AssetGroupPickerViewController::kAllRowType);
    EXPECT_EQ(all->allAssets().size(), 10u) << "the videos are listed, under their own filter";
    EXPECT_EQ(all->numberOfItemsInListView(*all->gridListView()), 8);
}

TEST_F(AlbumListTest, EmptyOrRefusedLibrariesExplainThemselves) {
    auto empty = openList();
    EXPECT_TRUE(rows(*empty).empty());
    ASSERT_TRUE(empty->emptyMessageView());
    EXPECT_EQ(empty->emptyMessageView()->superview(), empty->tableView());
    EXPECT_EQ(empty->emptyMessageView()->title(), fnd::localized("NoMediaImportTitle"));
    EXPECT_EQ(empty->contentSizeForViewInPopover(), (ui::Size{320, 370}));

    ASSERT_TRUE(fnd::FileManager::removeItem(fnd::Sandbox::photoLibraryDirectory()));
    ASSERT_TRUE(fnd::FileManager::writeData(fnd::Sandbox::photoLibraryDirectory(), std::string_view("x"), false));
    struct Case {
        std::string version;
        const char* text;
        bool asksForLocation;
    };
    for (const Case& c : {Case{"6.1", "MediaAccessDeniedIOS6", false}, Case{"5.1", "MediaAccessDenied", true}}) {
        SCOPED_TRACE(c.version);
        auto configuration = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone);
        configuration.systemVersion = c.version;
        fnd::Device::configure(configuration);
        fnd::UserDefaults::standard().removeObjectForKey(AssetGroupPickerViewController::kValidatedLocationKey);
        auto refused = openList();
        ASSERT_TRUE(refused->noAccessView());
        EXPECT_EQ(refused->emptyMessageView(), nullptr);
        EXPECT_EQ(refused->noAccessView()->label()->text(), fnd::localized(c.text));
        EXPECT_NE(fnd::localized(c.text), c.text);
        EXPECT_TRUE(refused->noAccessView()->imageView()->image());
        EXPECT_EQ(refused->locationManager() != nullptr, c.asksForLocation);
        if (c.asksForLocation) {
            EXPECT_EQ(refused->locationManager()->purpose(), fnd::localized("LocationAccessRequest"));
            EXPECT_EQ(fnd::UserDefaults::standard().objectForKey(AssetGroupPickerViewController::kValidatedLocationKey).stringValue(), "1");
            fnd::RunLoop::main().runPending();
            EXPECT_FALSE(refused->locationManager()->isUpdatingLocation()) << "the refusal came at once and ended it";
            EXPECT_FALSE(openList()->locationManager()) << "asked once per installation";
        }
    }
    ASSERT_TRUE(fnd::FileManager::removeItem(fnd::Sandbox::photoLibraryDirectory()));
}

TEST_F(AlbumListTest, CancelOnThePhoneOnly) {
    auto log = std::make_shared<PickLog>();
    auto picker = openList();
    picker->setDelegate(log);
    ASSERT_TRUE(picker->navigationItem()->leftBarButtonItem());
    picker->actionCancel();
    EXPECT_EQ(log->cancels, 1);
    useFrame(fnd::InterfaceIdiom::Pad);
    EXPECT_EQ(openList()->navigationItem()->leftBarButtonItem(), nullptr);
}

TEST_F(AlbumListTest, ASinglePickDeliversThePhotoAsAPicture) {
    addPictures("Camera Roll", 2, 120);
    auto log = std::make_shared<PickLog>();
    auto list = openList(true, false, false);
    list->setSelectOneOnly(true);
    list->setDelegate(log);
    auto grid = openGrid(*list, "Camera Roll");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->title(), "Camera Roll");
    EXPECT_FALSE(grid->toolBar());
    EXPECT_EQ(grid->navigationItem()->title(), "Select a photo");
    grid->listViewDidSelectItemAtIndex(*grid->gridListView(), 0);
    grid->listViewDidSelectItemAtIndex(*grid->gridListView(), 1);
    EXPECT_EQ(grid->importAssets().size(), 1u) << "the single selection moves";
    EXPECT_EQ(grid->navigationItem()->title(), "Select a photo");
    auto done = grid->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), fnd::localized("Done"));
    EXPECT_TRUE(done->isEnabled());
    ASSERT_TRUE(importAll(*grid));
    ASSERT_EQ(log->picked.size(), 1u);
    auto picture = std::dynamic_pointer_cast<Picture>(log->picked.back());
    ASSERT_TRUE(picture && picture->image());
    EXPECT_EQ(picture->image()->bitmap()->width(), 120);
    EXPECT_TRUE(importedNames().empty()) << "nothing is written";
}

class AssetGridTest : public ImportTest {};

TEST_F(AssetGridTest, FilterHeaderInsetsAndTheEmptyVideoList) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "iPad" : "iPhone");
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        addPictures("Holidays", 3);
        auto list = openList();
        auto grid = openGrid(*list, "Holidays");
        ASSERT_TRUE(grid);
        ASSERT_TRUE(grid->segmentedControl());
        EXPECT_EQ(grid->gridListView()->scrollView()->contentInset().top, tablet ? 45 : 95);
        EXPECT_EQ(grid->numberOfItemsInListView(*grid->gridListView()), 3);
        EXPECT_FALSE(grid->emptyMessageView());
        grid->segmentedControl()->setSelectedSegmentIndex(2);
        grid->actionMediaTypeChanged(grid->segmentedControl().get());
        EXPECT_EQ(grid->assetTypeFilter(), AssetPickerViewController::FilterVideos);
        EXPECT_EQ(grid->numberOfItemsInListView(*grid->gridListView()), 0);
        ASSERT_TRUE(grid->emptyMessageView());
        EXPECT_EQ(grid->emptyMessageView()->superview(), grid->view());
        grid->segmentedControl()->setSelectedSegmentIndex(1);
        grid->actionMediaTypeChanged(grid->segmentedControl().get());
        EXPECT_FALSE(grid->emptyMessageView());
    }
    // Photos only: no header, no inset.
    auto grid = openGrid(*openList(true, false), "Holidays");
    EXPECT_FALSE(grid->segmentedControl());
    EXPECT_EQ(grid->gridListView()->scrollView()->contentInset().top, 0);
}

TEST_F(AssetGridTest, TitlesCountTheSelectionAndSelectNoneClearsEveryFilter) {
    addPictures("Camera Roll", 4);
    ASSERT_FALSE(addVideo("Camera Roll", "clip.mov").empty());
    useFrame(fnd::InterfaceIdiom::Pad);
    auto photos = openGrid(*openList(true, false), "Camera Roll");
    EXPECT_EQ(photos->navigationItem()->title(), "Select photos");
    EXPECT_FALSE(photos->navigationItem()->rightBarButtonItem()->isEnabled());
    for (int i : {0, 1, 2}) photos->listViewDidSelectItemAtIndex(*photos->gridListView(), i);
    EXPECT_EQ(photos->navigationItem()->title(), "3 photos selected");
    EXPECT_TRUE(photos->navigationItem()->rightBarButtonItem()->isEnabled());
    photos->listViewDidSelectItemAtIndex(*photos->gridListView(), 1);
    photos->listViewDidSelectItemAtIndex(*photos->gridListView(), 2);
    EXPECT_EQ(photos->navigationItem()->title(), "1 photo selected");

    useFrame(fnd::InterfaceIdiom::Phone);
    auto grid = openGrid(*openList(), "Camera Roll");
    grid->segmentedControl()->setSelectedSegmentIndex(1);
    grid->actionMediaTypeChanged(nullptr);
    grid->actionSelectAll();
    EXPECT_EQ(grid->navigationItem()->title(), "4 items");
    grid->segmentedControl()->setSelectedSegmentIndex(2);
    grid->actionMediaTypeChanged(nullptr);
    grid->actionSelectInvert();
    EXPECT_EQ(grid->importAssets().size(), 5u) << "Invert acts on the videos only";
    grid->actionSelectNone();
    EXPECT_TRUE(grid->importAssets().empty()) << "Select None clears the photos too";
    EXPECT_EQ(grid->navigationItem()->title(), "Select items");
}

TEST_F(AssetGridTest, TheCameraRollOpensAtItsEndPastOneHundredTenPoints) {
    // Four to a row of 79 points on the phone: 28 rows of pictures pass the screen.
    addPictures("Camera Roll", 112);
    addPictures("Holidays", 112);
    auto list = openList(true, false);
    auto roll = openGrid(*list, "Camera Roll");
    const double content = roll->gridListView()->scrollView()->contentSize().height;
    const double frame = roll->gridListView()->frame().height();
    ASSERT_GT(content - frame, 110);
    EXPECT_EQ(roll->gridListView()->scrollView()->contentOffset().y, content - frame);
    navigation->popViewControllerAnimated(false);
    settle();
    auto album = openGrid(*list, "Holidays");
    EXPECT_EQ(album->gridListView()->scrollView()->contentOffset().y, 0) << "albums open at their top";

    // Only a little more than a screen: it stays at the top.
    fnd::FileManager::removeItem(albumPath("Camera Roll"));
    addPictures("Camera Roll", 16);
    auto short_ = openGrid(*openList(true, false), "Camera Roll");
    const double excess = short_->gridListView()->scrollView()->contentSize().height - short_->gridListView()->frame().height();
    EXPECT_LE(excess, 110);
    EXPECT_EQ(short_->gridListView()->scrollView()->contentOffset().y, 0);
}

} // namespace
} // namespace importtest
