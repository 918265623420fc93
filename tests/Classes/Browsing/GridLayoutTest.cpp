#include "Classes/Browsing/GridLayout.h"
#include "Classes/Browsing/GridLayoutDelegate.h"
#include "Classes/Browsing/GridRowBackgroundView.h"
#include "Platform/UIKit/CollectionView.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

// Items by size, each either top-aligned (0) or left on the row's centre line (1).
class Items : public ui::CollectionViewDataSource,
              public ui::CollectionViewDelegateFlowLayout,
              public GridLayoutDelegate {
public:
    struct Item {
        gfx::Size size;
        int align;
    };
    std::vector<Item> items;

    int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override { return int(items.size()); }
    std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& cv,
                                                                                 const ui::IndexPath& ip) override {
        return cv.dequeueReusableCellWithReuseIdentifier("Cell", ip);
    }
    std::optional<gfx::Size> collectionViewSizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                  const ui::IndexPath& ip) override {
        return items[std::size_t(ip.row)].size;
    }
    std::optional<gfx::EdgeInsets> collectionViewInsetForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                        int) override {
        return gfx::EdgeInsets{6, 6, 0, 6};
    }
    std::optional<double> collectionViewMinimumInteritemSpacingForSectionAtIndex(ui::CollectionView&,
                                                                                 ui::CollectionViewLayout&,
                                                                                 int) override {
        return 1.0;
    }
    int collectionViewVerticalAlignForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewLayout&,
                                                      const ui::IndexPath& ip) override {
        return items[std::size_t(ip.row)].align;
    }
};

class GridLayoutTest : public testsupport::InterfaceTest {
protected:
    void SetUp() override {
        layout = std::make_shared<GridLayout>();
        layout->registerClassForDecorationViewOfKind<GridRowBackgroundView>(GridRowBackgroundView::kKind);
        cv = std::make_shared<ui::CollectionView>(gfx::Rect(0, 0, 320, 480), layout);
        cv->registerClassForCellWithReuseIdentifier<ui::CollectionViewCell>("Cell");
        cv->setDataSource(items);
        cv->setDelegate(items);
    }
    std::map<int, gfx::Rect> cellFrames(const ui::CollectionViewLayout::AttributesList& list) {
        std::map<int, gfx::Rect> out;
        for (const auto& a : list)
            if (!a->representedElementKind()) out[a->indexPath().item()] = a->frame();
        return out;
    }
    std::vector<gfx::Rect> backgrounds(const ui::CollectionViewLayout::AttributesList& list) {
        std::vector<gfx::Rect> out;
        for (const auto& a : list)
            if (a->representedElementKind() == std::string(GridRowBackgroundView::kKind)) {
                EXPECT_EQ(a->zIndex(), -1);
                out.push_back(a->frame());
            }
        return out;
    }

    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<GridLayout> layout;
    std::shared_ptr<ui::CollectionView> cv;
};

TEST_F(GridLayoutTest, RowsTakeTheirTallestCellTopAlignFoldersCentrePhotosAndGetABackground) {
    // A folder, a photo and a tall photo in one row; a video alone in the next.
    items->items = {{{100, 80}, 0}, {{78, 60}, 1}, {{78, 120}, 1}, {{200, 50}, 0}, {{78, 78}, 1}};
    cv->layoutIfNeeded();
    auto list = layout->layoutAttributesForElementsInRect(gfx::Rect(0, 0, 320, 480));
    auto frames = cellFrames(list);
    EXPECT_EQ(frames[0], gfx::Rect(6, 6, 100, 80)) << "the folder sits at the row's top";
    EXPECT_EQ(frames[1], gfx::Rect(107, 36, 78, 60)) << "the photo stays on the centre line";
    EXPECT_EQ(frames[2], gfx::Rect(186, 6, 78, 120));
    EXPECT_EQ(frames[3], gfx::Rect(6, 136, 200, 50));
    EXPECT_EQ(frames[4], gfx::Rect(207, 136, 78, 78));
    const auto bands = backgrounds(list);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0], gfx::Rect(0, 6, 320, 130)) << "10 points taller than the row";
    EXPECT_EQ(bands[1], gfx::Rect(0, 136, 320, 88));
    EXPECT_EQ(layout->rowDefinitions()->count(ui::IndexPath{0, 0}), 1u);
    EXPECT_EQ(layout->rowDefinitions()->count(ui::IndexPath{0, 3}), 1u);
    // The collection shows the bands behind the cells.
    EXPECT_EQ(cv->visibleDecorationViewsOfKind(GridRowBackgroundView::kKind).size(), 2u);
    // An unknown row's band is a 10-point strip at the top.
    EXPECT_EQ(layout->layoutAttributesForDecorationViewOfKind("any", {0, 99})->frame(), gfx::Rect(0, 0, 320, 10));
}

TEST_F(GridLayoutTest, ACellPastTheContentWidthIsLeftOutButCountsForItsRow) {
    items->items = {{{78, 78}, 1}, {{400, 40}, 1}, {{78, 78}, 1}};
    cv->layoutIfNeeded();
    auto list = layout->layoutAttributesForElementsInRect(gfx::Rect(0, 0, 320, 480));
    auto frames = cellFrames(list);
    EXPECT_EQ(frames.count(1), 0u);
    EXPECT_EQ(frames.count(0), 1u);
    EXPECT_EQ(frames.count(2), 1u);
    const auto bands = backgrounds(list);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1], gfx::Rect(0, 94, 320, 50));
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 1}), nullptr);
    EXPECT_NE(cv->cellForItemAtIndexPath({0, 2}), nullptr);
}

TEST_F(GridLayoutTest, ShownCellsAreRoundedOutwardsAndBoundsChangesInvalidateOnlyWhenAsked) {
    items->items = {{{78.5, 78.25}, 1}, {{78, 78}, 1}};
    cv->layoutIfNeeded();
    auto frames = cellFrames(layout->layoutAttributesForElementsInRect(gfx::Rect(0, 0, 320, 480)));
    EXPECT_EQ(frames[0], gfx::Rect(6, 6, 79, 79));
    EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange(gfx::Rect(0, 50, 320, 480)));
    EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange(gfx::Rect(0, 0, 480, 320)));
    layout->setShouldInvalidateBounds(true);
    EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange(gfx::Rect(0, 50, 320, 480)));
}

} // namespace
