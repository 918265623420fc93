#include "Classes/Browsing/GridListView.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/TotalCountView.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/NotificationCenter.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// Items of one size; counts the views it makes and hears what the grid tells it.
class Pictures : public GridListViewDelegate {
public:
    int count = 40;
    gfx::Size size{79, 79};
    int made = 0;
    bool selectable = true;
    std::vector<std::string> calls;

    int numberOfItemsInListView(GridListView&) override { return count; }
    gfx::Size listViewSizeForItemAtIndex(GridListView&, int) override { return size; }
    std::shared_ptr<GridItemView> listViewItemForIndex(GridListView& grid, int) override {
        auto item = grid.dequeueReusableCellWithIdentifier("Picture");
        if (!item) {
            item = std::make_shared<GridItemView>(gfx::Rect(0, 0, size.width, size.height), "Picture");
            ++made;
        }
        return item;
    }
    bool listViewCanSelectItemAtIndex(GridListView&, int) override { return selectable; }
    void listViewDidSelectItemAtIndex(GridListView&, int index) override {
        calls.push_back("select " + std::to_string(index));
    }
    void listViewDidLongSelectItemAtIndex(GridListView&, int index) override {
        calls.push_back("long " + std::to_string(index));
    }
};

class GridListViewTest : public testsupport::InterfaceTest {
protected:
    void SetUp() override {
        Relaymark::resetForTesting();
        window = makeWindow();
        grid = std::make_shared<GridListView>(gfx::Rect(0, 0, 320, 480));
        grid->setDelegate(pictures);
        window->addSubview(grid);
    }
    void TearDown() override { Relaymark::resetForTesting(); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<GridListView> grid;
    std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
};

TEST_F(GridListViewTest, ItemsFillRowsCentredWithTheLeftOverWidthOnBothSides) {
    struct Case {
        double side;
        int perRow;
        double firstX;
    };
    for (const auto& c : std::vector<Case>{{79, 4, 2}, {80, 4, 0}, {100, 3, 10}}) {
        pictures->size = {c.side, c.side};
        grid->reloadData();
        EXPECT_EQ(grid->itemsPerRow(), c.perRow) << c.side;
        EXPECT_EQ(grid->frameForView(nullptr, 0), gfx::Rect(c.firstX, 0, c.side, c.side)) << c.side;
        EXPECT_EQ(grid->frameForView(nullptr, c.perRow + 1), gfx::Rect(c.firstX + c.side, c.side, c.side, c.side));
    }
}

TEST_F(GridListViewTest, OnlyTheRowsOnScreenAndOneMoreHaveViewsAndScrollingLessThanARowAddsNone) {
    pictures->count = 400;
    grid->layoutIfNeeded();
    // 480 / 79 rows on screen: itemsToShow = 4 * (1 + 6.07) = 28, and the window holds 30.
    EXPECT_EQ(grid->itemsToShow(), 28);
    EXPECT_EQ(grid->visibleItems().size(), 30u);
    const int made = pictures->made;
    grid->scrollView()->setContentOffset({0, 60});
    EXPECT_EQ(pictures->made, made);
    EXPECT_EQ(grid->visibleItems().size(), 30u);
    EXPECT_EQ(grid->currentRowIndex(), 0);
    // Far down, the views come back from the queue.
    for (double y = 0; y < 4000; y += 50)
        grid->scrollView()->setContentOffset({0, y});
    EXPECT_LE(pictures->made, 34);
    EXPECT_EQ(grid->itemAtIndex(0), nullptr);
    auto item = grid->itemAtIndex(200);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->frame(), grid->frameForView(item.get(), 200));
    EXPECT_FALSE(item->isHidden());
}

TEST_F(GridListViewTest, ContentHeightCountsAPartRowAndTheFooterAndNothingFitsWithoutDividing) {
    pictures->count = 10;
    grid->setPaddingBottom(5);
    grid->layoutIfNeeded();
    // (10 + 4) / 4 rows of 79 is shorter than the grid: its height + 10, then 70 and the padding.
    EXPECT_DOUBLE_EQ(grid->scrollView()->contentSize().height, 480 + 10 + 70 + 5);
    pictures->count = 40;
    grid->reloadData();
    EXPECT_DOUBLE_EQ(grid->scrollView()->contentSize().height, 79.0 * 44 / 4 + 70 + 5);
    for (gfx::Size bad : {gfx::Size{0, 0}, gfx::Size{400, 50}, gfx::Size{-5, 20}}) {
        pictures->size = bad;
        grid->reloadData();
        EXPECT_EQ(grid->itemsPerRow(), 0);
        EXPECT_TRUE(grid->visibleItems().empty());
        EXPECT_DOUBLE_EQ(grid->scrollView()->contentSize().height, 480 + 10 + 70 + 5);
        EXPECT_EQ(grid->frameForView(nullptr, 3), gfx::Rect());
        grid->scrollView()->setContentOffset({0, 40});
    }
}

TEST_F(GridListViewTest, ATapSelectsAndAHoldOfTheLongPressTimeLongSelects) {
    grid->layoutIfNeeded();
    testsupport::Finger finger(window);
    finger.tap({100, 20});
    EXPECT_EQ(pictures->calls, (std::vector<std::string>{"select 1"}));
    struct Case {
        std::optional<double> property;
        double hold;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, 0.5}, {0.25, 0.5}, {0.3, 0.3}, {1.2, 1.2}}) {
        fnd::Dictionary properties;
        if (c.property) properties["longPressTime"] = fnd::Value(*c.property);
        Relaymark::sharedInstance().setApplicationProperties(properties);
        pictures->calls.clear();
        finger.down({20, 100});
        clock.advance(c.hold - 0.01);
        EXPECT_TRUE(pictures->calls.empty()) << c.hold;
        clock.advance(0.02);
        finger.up();
        EXPECT_EQ(pictures->calls, (std::vector<std::string>{"long 4"})) << c.hold;
    }
    // Lifting the finger outside the item gives nothing; a refused index neither.
    pictures->calls.clear();
    finger.down({20, 20});
    finger.move({200, 300});
    finger.up();
    pictures->selectable = false;
    finger.tap({20, 20});
    EXPECT_TRUE(pictures->calls.empty());
}

TEST_F(GridListViewTest, BetweenTheResizeNotificationsTheGridHoldsStill) {
    pictures->count = 400;
    grid->layoutIfNeeded();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(MediaContentViewController::kUIResizeStart);
    grid->scrollView()->setContentOffset({0, 1000});
    EXPECT_EQ(grid->currentRowIndex(), 0);
    grid->setFrame(gfx::Rect(0, 0, 500, 480));
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->itemsPerRow(), 4);
    center.post(MediaContentViewController::kUIResizeEnd);
    EXPECT_EQ(grid->itemsPerRow(), 6);
    EXPECT_EQ(grid->currentRowIndex(), 12);
}

} // namespace
