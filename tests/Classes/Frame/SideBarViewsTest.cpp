// The iPad side bar's views: how the free height is shared among the folder lists, where lists,
// headers and the footer stand, the framed background of a list, the rows and the header button.

#include "Classes/Frame/iPad/SideBarButton.h"
#include "Classes/Frame/iPad/SideBarFolderCell.h"
#include "Classes/Frame/iPad/SideBarFoldersViewController.h"
#include "Classes/Frame/iPad/SidebarSettingsView.h"
#include "Classes/Frame/iPad/iPadMasterView.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Bitmap.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// Lists of a fixed number of rows.
class Rows : public SideBarFolderViewControllerDelegate {
public:
    explicit Rows(std::uint32_t n) : n_(n) {}
    std::uint32_t numberOfRowsForSideBarFolder(SideBarFoldersViewController&) override { return n_; }
    std::optional<std::string> titleForIndex(std::uint32_t row, SideBarFoldersViewController&) override {
        return "Folder " + std::to_string(row);
    }
    std::int32_t folderStatusForIndex(std::uint32_t, SideBarFoldersViewController&) override { return 0; }
    void selectedIndex(std::uint32_t row, SideBarFoldersViewController&) override { selected.push_back(row); }
    std::vector<std::uint32_t> selected;

private:
    std::uint32_t n_;
};

class SideBarViewsTest : public testsupport::InterfaceTest {
protected:
    void system(const char* version) {
        auto configuration = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad);
        configuration.systemVersion = version;
        fnd::Device::configure(configuration);
    }
    std::shared_ptr<SideBarFoldersViewController> list(std::uint32_t rows, int tag) {
        auto delegate = std::make_shared<Rows>(rows);
        delegates_.push_back(delegate);
        auto controller = std::make_shared<SideBarFoldersViewController>();
        controller->setFolderDelegate(delegate);
        controller->view()->setTag(tag);
        controllers_.push_back(controller);
        return controller;
    }
    std::vector<std::shared_ptr<Rows>> delegates_;
    std::vector<std::shared_ptr<SideBarFoldersViewController>> controllers_;
};

TEST_F(SideBarViewsTest, ListsShareTheFreeHeightByWhatTheirRowsNeed) {
    struct Case {
        const char* system;
        double free;
        std::vector<double> needs;
        std::vector<double> heights;
    };
    const Case cases[] = {
        // An even share of 200 (or 195 with the older systems' inset); the short list and the empty
        // one give theirs to the long one.
        {"7.0", 600, {88, 1320, 0}, {88, 511, 1}},
        {"6.1", 600, {88, 1320, 0}, {88, 496, 1}},
        // Short lists are never less than the minimum unless they need less.
        {"7.0", 600, {20, 400}, {20, 400}},
        {"7.0", 100, {400, 400}, {50, 50}},
        // Nothing free: each list keeps its minimum.
        {"7.0", -30, {400, 0}, {40, 1}},
        // No lists at all: nothing to share and nothing divided by.
        {"7.0", 600, {}, {}},
    };
    for (const auto& c : cases) {
        system(c.system);
        iPadMasterView view;
        const auto share = view.shareHeight(c.free, c.needs);
        ASSERT_EQ(share.heights.size(), c.heights.size());
        for (std::size_t k = 0; k < c.heights.size(); ++k)
            EXPECT_DOUBLE_EQ(share.heights[k], c.heights[k]) << c.system << " free " << c.free << " list " << k;
    }
}

TEST_F(SideBarViewsTest, TheSideBarStacksHeadersListsAndTheFooterAtTheBottom) {
    system("6.1");
    auto header = std::make_shared<SideBarButton>();
    auto first = list(2, 1), second = list(30, 2), third = list(0, 3);
    auto footer = std::make_shared<SidebarSettingsView>(gfx::Rect(0, 0, 500, 60));
    footer->setTag(iPadMasterView::kFooterTag);
    // 40 + 40 + 60 taken by the non-lists: 600 free of 740.
    auto other = std::make_shared<SideBarButton>();
    auto view = std::make_shared<iPadMasterView>(std::vector<ui::View::Ptr>{
        header, first->view(), other, second->view(), third->view(), footer});
    view->setFrame(gfx::Rect(0, 20, 285, 740));
    view->layoutIfNeeded();

    EXPECT_EQ(header->frame(), gfx::Rect(0, -5, 285, 40));
    // 251 wide lists on a side bar narrower than 320, centred with 3 points to the left.
    EXPECT_EQ(first->view()->frame(), gfx::Rect(std::round((285 - 251) / 2.0 - 3), 35, 251, 88));
    EXPECT_EQ(other->frame().y(), 35 + 88);
    EXPECT_EQ(second->view()->frame().height(), 496);
    EXPECT_EQ(third->view()->frame().height(), 1);
    EXPECT_EQ(footer->frame(), gfx::Rect(-3, 740 - 60, 285, 60));

    auto group = view->groupViewWithTag(1);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->frame().height(), 90) << "two points taller than its list";
    EXPECT_FALSE(group->isEmpty());
    auto empty = view->groupViewWithTag(3);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->topView()->alpha(), 0);
    EXPECT_EQ(empty->dividerView()->alpha(), 1);

    // With no room to share the views keep their frames.
    view->setSidebarFolderMaxHeight(0);
    view->setFrame(gfx::Rect(0, 20, 285, 300));
    view->layoutIfNeeded();
    EXPECT_EQ(footer->frame(), gfx::Rect(-3, 740 - 60, 285, 60));

    // Lists given again are not doubled, and their group views follow them.
    view->setSidebarFolderMaxHeight(1024);
    view->setViews({header, first->view(), footer});
    int groups = 0;
    for (const auto& subview : view->subviews())
        groups += std::dynamic_pointer_cast<SideBarGroupView>(subview) ? 1 : 0;
    EXPECT_EQ(groups, 1);
}

TEST_F(SideBarViewsTest, TheMaskComesAndGoesAndReportsATap) {
    auto view = std::make_shared<iPadMasterView>();
    int taps = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(&taps, kMasterViewAlphaMaskTappedNotification, nullptr,
                                                         [&taps](const fnd::Notification&) { ++taps; });
    fnd::NotificationCenter::defaultCenter().post(kShowMasterViewAlphaMaskNotification);
    clock.advance(iPadMasterView::kMaskDuration + 0.05);
    EXPECT_DOUBLE_EQ(view->maskView()->alpha(), iPadMasterView::kMaskAlpha);
    EXPECT_TRUE(view->maskView()->isUserInteractionEnabled());
    view->maskView()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
    fnd::NotificationCenter::defaultCenter().post(kHideMasterViewAlphaMaskNotification);
    EXPECT_FALSE(view->maskView()->isUserInteractionEnabled());
    clock.advance(iPadMasterView::kMaskDuration + 0.05);
    EXPECT_DOUBLE_EQ(view->maskView()->alpha(), 0);
    fnd::NotificationCenter::defaultCenter().removeObserver(&taps);
}

TEST_F(SideBarViewsTest, RowsTakeTheirPlaceInTheListAndATapIsRemembered) {
    auto controller = list(3, 1);
    auto table = controller->tableView();
    table->setFrame(gfx::Rect(0, 0, 251, 300));
    table->reloadData();
    auto top = std::dynamic_pointer_cast<SideBarFolderCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    auto middle = std::dynamic_pointer_cast<SideBarFolderCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    auto bottom = std::dynamic_pointer_cast<SideBarFolderCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(top && middle && bottom);
    EXPECT_EQ(top->reuseIdentifier(), "TBFolderCell-top");
    EXPECT_EQ(middle->reuseIdentifier(), "TBFolderCell-middle");
    EXPECT_EQ(bottom->reuseIdentifier(), "TBFolderCell-bottom");
    EXPECT_FALSE(top->divider()) << "the first row has no line above it";
    EXPECT_TRUE(middle->divider());
    EXPECT_EQ(middle->label()->text(), "Folder 1");

    controller->tableViewDidSelectRowAtIndexPath(*table, ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(delegates_.back()->selected, std::vector<std::uint32_t>{1});
    EXPECT_DOUBLE_EQ(controller->lastSelectedYPosition(), 44 + 22);

    // A single row is a top row.
    auto single = list(1, 2);
    single->tableView()->setFrame(gfx::Rect(0, 0, 251, 100));
    single->tableView()->reloadData();
    auto only = single->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(only);
    EXPECT_EQ(only->reuseIdentifier(), "TBFolderCell-top");
}

TEST_F(SideBarViewsTest, AHeaderShowsItsIconOnlyWhenWideEnough) {
    auto icon = gfx::Image::make(gfx::Bitmap::make(20, 20));
    SideBarButton button({}, {icon, icon});
    EXPECT_EQ(button.sizeThatFits({250, 999}), gfx::Size(250, 40));
    button.setFrame(gfx::Rect(0, 0, 250, 40));
    button.layoutIfNeeded();
    EXPECT_EQ(button.iconView()->alpha(), 1);
    EXPECT_EQ(button.popOverRect(), button.iconRect());
    button.setFrame(gfx::Rect(0, 0, 90, 40));
    button.layoutIfNeeded();
    EXPECT_EQ(button.iconView()->alpha(), 0);
    button.setSelected(true);
    EXPECT_FALSE(button.selectedView()->isHidden());
    button.setSelected(false);
    EXPECT_TRUE(button.selectedView()->isHidden());
}

} // namespace
