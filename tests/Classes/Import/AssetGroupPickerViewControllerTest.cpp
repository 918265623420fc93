#include "Classes/Import/AssetGroupPickerViewController.h"
#include "Classes/Model/Picture.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableViewCell.h"
#include "Platform/UIKit/Window.h"
#include "support/Finger.h"
#include "support/GfxFixtures.h"
#include "support/ManualClock.h"
#include "support/ScopedSandbox.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

struct PickLog : AssetGroupPickerViewControllerDelegate {
    int cancels = 0;
    std::vector<std::shared_ptr<MediaFile>> picked;
    void assetGroupPickerDidCancel(AssetGroupPickerViewController&) override { ++cancels; }
    void assetGroupPickerImportedAssets(AssetGroupPickerViewController&,
                                        const std::vector<std::shared_ptr<MediaFile>>& assets) override {
        picked = assets;
    }
};

class AssetGroupPickerTest : public testsupport::InterfaceTest {
protected:
    void addPictures(const std::string& album, int count, int width = 80) {
        const std::string folder = fnd::Sandbox::photoLibraryDirectory() + "/" + album;
        ASSERT_TRUE(fnd::FileManager::createDirectory(folder, true));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(fnd::FileManager::writeData(folder + "/p" + std::to_string(i) + ".png",
                                                    gfx::codec::pngEncode(*gfxtest::storedQuadrants(width, 60)), false));
    }

    // The list in a navigation controller on a window, as the photo-password set-up shows it.
    std::shared_ptr<AssetGroupPickerViewController> open(bool selectOneOnly = true) {
        window = makeWindow();
        auto picker = std::make_shared<AssetGroupPickerViewController>();
        picker->setSelectOneOnly(selectOneOnly);
        picker->setDelegate(log);
        picker->setTitle("Choose a Photo");
        navigation = ui::NavigationController::withRootViewController(picker);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        clock.advance(1);
        return picker;
    }

    std::vector<std::string> rows(AssetGroupPickerViewController& picker) {
        std::vector<std::string> texts;
        auto& table = *picker.tableView();
        for (int row = 0; row < picker.tableViewNumberOfRowsInSection(table, 0); ++row) {
            auto cell = picker.tableViewCellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0));
            texts.push_back(cell->textLabel()->text() + " " + cell->detailTextLabel()->text());
        }
        return texts;
    }

    testsupport::ScopedSandbox sandbox;
    std::shared_ptr<PickLog> log = std::make_shared<PickLog>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(AssetGroupPickerTest, AlbumsInTheirOrderWithCountsAndAnAllRow) {
    addPictures("Zoo", 1);
    addPictures("album 10", 2);
    addPictures("Album 2", 0);
    addPictures("Photo Stream", 1);
    addPictures("Camera Roll", 3);
    auto picker = open();
    EXPECT_EQ(rows(*picker), (std::vector<std::string>{"Camera Roll (3)", "Photo Stream (1)", "Album 2 (0)",
                                                       "album 10 (2)", "Zoo (1)", "All (7)"}));
    EXPECT_EQ(picker->emptyMessageView(), nullptr);
    auto poster = picker->tableViewCellForRowAtIndexPath(*picker->tableView(), ui::IndexPath::forRow(0, 0));
    EXPECT_TRUE(poster->imageView()->image());

    // An album without pictures does nothing when chosen.
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(navigation->topViewController(), picker);

    // A list of videos alone offers nothing from a library of pictures.
    picker->setIncludePhotos(false);
    picker->setIncludeVideos(true);
    EXPECT_EQ(rows(*picker).back(), "All (0)");
}

TEST_F(AssetGroupPickerTest, ASinglePickDeliversThePhotoAsAPicture) {
    addPictures("Camera Roll", 2, 120);
    auto picker = open();
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), ui::IndexPath::forRow(0, 0));
    clock.advance(1);
    auto grid = picker->currentAssetPicker();
    ASSERT_TRUE(grid);
    EXPECT_EQ(navigation->topViewController(), grid);
    EXPECT_EQ(grid->title(), "Camera Roll");
    EXPECT_EQ(grid->groupType(), svc::PhotoLibraryGroup::kTypeSavedPhotos);
    ASSERT_EQ(grid->assets().size(), 2u);

    // A tap on the second thumbnail.
    const ui::Rect cell = grid->frameForAssetAtIndex(1);
    window->layoutIfNeeded();
    testsupport::Finger(window).tap(grid->view()->convertPointToView({cell.midX(), cell.midY()}, nullptr));
    ASSERT_EQ(log->picked.size(), 1u);
    auto picture = std::dynamic_pointer_cast<Picture>(log->picked.back());
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->image()->bitmap()->width(), 120);

    // Back on the list, the grid is forgotten; the "All" row shows every album's pictures.
    navigation->popViewControllerAnimated(false);
    clock.advance(1);
    EXPECT_EQ(picker->currentAssetPicker(), nullptr);
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), ui::IndexPath::forRow(1, 0));
    clock.advance(1);
    ASSERT_TRUE(picker->currentAssetPicker());
    EXPECT_EQ(picker->currentAssetPicker()->groupType(), 1u);
    EXPECT_EQ(picker->currentAssetPicker()->assets().size(), 2u);
    picker->currentAssetPicker()->actionCancel(); // relayed as the list's cancel
    EXPECT_EQ(log->cancels, 1);
}

TEST_F(AssetGroupPickerTest, EmptyOrRefusedLibrariesExplainThemselves) {
    auto picker = open();
    EXPECT_TRUE(rows(*picker).empty());
    ASSERT_TRUE(picker->emptyMessageView());
    EXPECT_EQ(picker->emptyMessageView()->superview(), picker->tableView());

    ASSERT_TRUE(fnd::FileManager::removeItem(fnd::Sandbox::photoLibraryDirectory()));
    ASSERT_TRUE(fnd::FileManager::writeData(fnd::Sandbox::photoLibraryDirectory(), std::string_view("x"), false));
    auto refused = open();
    EXPECT_TRUE(refused->noAccessView());
    EXPECT_EQ(refused->emptyMessageView(), nullptr);
    ASSERT_TRUE(fnd::FileManager::removeItem(fnd::Sandbox::photoLibraryDirectory()));
}

TEST_F(AssetGroupPickerTest, CancelOnThePhoneOnly) {
    auto picker = open();
    auto cancel = picker->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(cancel);
    picker->actionCancel();
    EXPECT_EQ(log->cancels, 1);

    testsupport::resetInterface();
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
    auto padPicker = open();
    EXPECT_EQ(padPicker->navigationItem()->leftBarButtonItem(), nullptr);
}

} // namespace
