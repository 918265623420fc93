#include "Platform/UIKit/CollectionView.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/UIKit/CollectionViewFlowLayout.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class Cell : public CollectionViewCell {
public:
    explicit Cell(Rect frame) : CollectionViewCell(frame) { ++made; }
    static inline int made = 0;
    int item = -1;
};

class Header : public CollectionReusableView {
public:
    explicit Header(Rect frame) : CollectionReusableView(frame) {}
};

// Items of given sizes in sections; records what it is asked and told.
class Items : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    std::vector<std::vector<Size>> sections{{}};
    std::optional<gfx::EdgeInsets> inset;
    std::optional<double> interitem;
    Size header, footer;
    std::vector<IndexPath> selected;
    bool refuse = false;

    int numberOfSectionsInCollectionView(CollectionView&) override { return int(sections.size()); }
    int collectionViewNumberOfItemsInSection(CollectionView&, int s) override {
        return int(sections[std::size_t(s)].size());
    }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                             const IndexPath& ip) override {
        auto cell = std::dynamic_pointer_cast<Cell>(cv.dequeueReusableCellWithReuseIdentifier("Cell", ip));
        cell->item = ip.row;
        return cell;
    }
    std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        CollectionView& cv, const std::string& kind, const IndexPath& ip) override {
        return cv.dequeueReusableSupplementaryViewOfKind(kind, "Header", ip);
    }
    std::optional<Size> collectionViewSizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&,
                                                             const IndexPath& ip) override {
        return sections[std::size_t(ip.section)][std::size_t(ip.row)];
    }
    std::optional<gfx::EdgeInsets> collectionViewInsetForSectionAtIndex(CollectionView&, CollectionViewLayout&,
                                                                        int) override {
        return inset;
    }
    std::optional<double> collectionViewMinimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                                 CollectionViewLayout&, int) override {
        return interitem;
    }
    std::optional<Size> collectionViewReferenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&,
                                                                      int) override {
        return header;
    }
    std::optional<Size> collectionViewReferenceSizeForFooterInSection(CollectionView&, CollectionViewLayout&,
                                                                      int) override {
        return footer;
    }
    bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { return !refuse; }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        selected.push_back(ip);
    }
};

class CollectionViewTest : public testsupport::InterfaceTest {
protected:
    void SetUp() override {
        Cell::made = 0;
        layout = std::make_shared<CollectionViewFlowLayout>();
        cv = std::make_shared<CollectionView>(Rect(0, 0, 320, 480), layout);
        cv->registerClassForCellWithReuseIdentifier<Cell>("Cell");
        cv->registerClassForSupplementaryViewOfKind<Header>(CollectionElementKindSectionHeader, "Header");
        cv->registerClassForSupplementaryViewOfKind<Header>(CollectionElementKindSectionFooter, "Header");
        cv->setDataSource(items);
        cv->setDelegate(items);
    }
    void fill(int count, Size size = {100, 100}) { items->sections = {std::vector<Size>(std::size_t(count), size)}; }
    Rect frameOf(int item) { return cv->layoutAttributesForItemAtIndexPath({0, item})->frame(); }

    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> cv;
};

TEST_F(CollectionViewTest, FlowLayoutFillsRowsFromTheLeftWithHeaderAndFooter) {
    fill(7);
    items->inset = gfx::EdgeInsets{6, 6, 0, 6};
    items->interitem = 1;
    items->header = {320, 44};
    items->footer = {320, 100};
    cv->reloadData();
    // 6 + 100 + 1 + 100 + 1 + 100 fits in 314: three a row, rows 10 apart, left-over room at the end.
    EXPECT_EQ(frameOf(0), Rect(6, 50, 100, 100));
    EXPECT_EQ(frameOf(2), Rect(208, 50, 100, 100));
    EXPECT_EQ(frameOf(3), Rect(6, 160, 100, 100));
    EXPECT_EQ(frameOf(6), Rect(6, 270, 100, 100));
    auto header = layout->layoutAttributesForSupplementaryViewOfKind(CollectionElementKindSectionHeader, {0, 0});
    auto footer = layout->layoutAttributesForSupplementaryViewOfKind(CollectionElementKindSectionFooter, {0, 0});
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 44));
    EXPECT_EQ(footer->frame(), Rect(0, 370, 320, 100));
    EXPECT_EQ(cv->contentSize(), Size(320, 470));
}

TEST_F(CollectionViewTest, ItemsOfALineShareItsCentreAndAnOversizedItemSticksOut) {
    items->sections = {{{100, 120}, {100, 60}, {400, 50}, {50, 50}}};
    items->interitem = 1;
    cv->reloadData();
    EXPECT_EQ(frameOf(0), Rect(0, 0, 100, 120));
    EXPECT_EQ(frameOf(1), Rect(101, 30, 100, 60));
    EXPECT_EQ(frameOf(2), Rect(0, 130, 400, 50)); // alone on its line, past the width
    EXPECT_EQ(frameOf(3), Rect(0, 190, 50, 50));
}

TEST_F(CollectionViewTest, HorizontalFlowFillsColumnsFromTheTop) {
    layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    fill(5, {100, 200});
    cv->reloadData();
    EXPECT_EQ(frameOf(0), Rect(0, 0, 100, 200));
    EXPECT_EQ(frameOf(1), Rect(0, 210, 100, 200));
    EXPECT_EQ(frameOf(2), Rect(110, 0, 100, 200));
    EXPECT_EQ(cv->contentSize(), Size(320, 480));
}

TEST_F(CollectionViewTest, OnlyCellsOnScreenExistAndScrolledAwayOnesAreReused) {
    fill(300);
    cv->layoutIfNeeded();
    const auto first = cv->visibleCells().size();
    EXPECT_EQ(first, 15u); // five rows of three reach into 480 points
    for (int y = 0; y < 3000; y += 37) {
        cv->setContentOffset({0, double(y)});
        cv->layoutIfNeeded();
    }
    EXPECT_LE(Cell::made, 21);
    auto cell = std::dynamic_pointer_cast<Cell>(cv->cellForItemAtIndexPath({0, 84}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->item, 84);
    EXPECT_EQ(cv->indexPathForCell(cell.get()), IndexPath({0, 84}));
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 0}), nullptr);
}

TEST_F(CollectionViewTest, PointsFindTheirItemAndNothingBetweenItems) {
    fill(6);
    cv->reloadData();
    EXPECT_EQ(cv->indexPathForItemAtPoint({150, 150}), IndexPath({0, 4}));
    EXPECT_EQ(cv->indexPathForItemAtPoint({105, 50}), std::nullopt);
    EXPECT_EQ(cv->indexPathForItemAtPoint({50, 105}), std::nullopt);
}

TEST_F(CollectionViewTest, UpdatesThatAgreeAnimateAndCompleteAndOthersAreRefusedWithTheirReason) {
    fill(4);
    cv->layoutIfNeeded();
    auto fourth = cv->cellForItemAtIndexPath({0, 3});
    int completions = 0;
    auto err = cv->performBatchUpdates(
        [&] {
            items->sections[0].insert(items->sections[0].begin(), Size{100, 100});
            cv->insertItemsAtIndexPaths({{0, 0}});
        },
        [&](bool) { ++completions; });
    EXPECT_EQ(err, std::nullopt);
    EXPECT_EQ(cv->numberOfItemsInSection(0), 5);
    EXPECT_EQ(completions, 0);
    clock.advance(0.31);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 4}), fourth) << "a cell follows its item";
    EXPECT_EQ(std::dynamic_pointer_cast<Cell>(cv->cellForItemAtIndexPath({0, 0}))->item, 0) << "the new item's cell";

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"insert without a new item", [&] { cv->insertItemsAtIndexPaths({{0, 1}}); }, "invalid number of items"},
        {"delete past the end",
         [&] {
             items->sections[0].pop_back();
             cv->deleteItemsAtIndexPaths({{0, 9}});
         },
         "which does not exist"},
        {"a new item told of nothing", [&] { items->sections[0].push_back({1, 1}); }, "invalid number of items"},
    };
    for (const auto& c : cases) {
        fill(5);
        cv->reloadData();
        auto reason = cv->performBatchUpdates(c.change, [&](bool) { ++completions; });
        ASSERT_TRUE(reason.has_value()) << c.what;
        EXPECT_NE(reason->find(c.reason), std::string::npos) << c.what << ": " << *reason;
        EXPECT_EQ(cv->numberOfItemsInSection(0), 5) << c.what;
        clock.advance(1);
    }
    EXPECT_EQ(completions, 1);
}

TEST_F(CollectionViewTest, DeletingMovesTheFollowingCellsUp) {
    fill(6);
    cv->layoutIfNeeded();
    auto fourth = cv->cellForItemAtIndexPath({0, 3});
    items->sections[0].erase(items->sections[0].begin());
    EXPECT_EQ(cv->deleteItemsAtIndexPaths({{0, 0}}), std::nullopt);
    clock.advance(0.31);
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 2}), fourth);
    EXPECT_EQ(fourth->frame(), Rect(220, 0, 100, 100));
}

TEST_F(CollectionViewTest, ScrollingToAnItemCentresIt) {
    fill(60);
    cv->reloadData();
    cv->scrollToItemAtIndexPath({0, 30}, CollectionViewScrollPositionCenteredVertically, false);
    // Item 30 is on row 10 (y 1100..1200): its centre is the view's.
    EXPECT_DOUBLE_EQ(cv->contentOffset().y, 1150 - 240);
    cv->scrollToItemAtIndexPath({0, 0}, CollectionViewScrollPositionCenteredVertically, false);
    EXPECT_DOUBLE_EQ(cv->contentOffset().y, 0); // held within the content
}

// A layout of its own: every item its own row, a decoration behind each, a 3-D turn on odd items.
class Rows : public CollectionViewLayout {
public:
    Size collectionViewContentSize() const override {
        return {320, 50.0 * collectionView()->numberOfItemsInSection(0)};
    }
    AttributesList layoutAttributesForElementsInRect(const Rect& r) override {
        AttributesList out;
        for (int i = 0; i < collectionView()->numberOfItemsInSection(0); ++i) {
            if (i * 50 >= r.maxY() || i * 50 + 50 <= r.minY()) continue;
            auto d = layoutAttributesForDecorationViewOfKind("Band", {0, i});
            out.push_back(d);
            out.push_back(layoutAttributesForItemAtIndexPath({0, i}));
        }
        return out;
    }
    CollectionViewLayoutAttributes::Ptr layoutAttributesForItemAtIndexPath(const IndexPath& ip) override {
        auto a = CollectionViewLayoutAttributes::forCell(ip);
        a->setFrame(Rect(10, ip.row * 50, 300, 40));
        if (ip.row % 2) {
            a->setTransform3D(gfx::Transform3D::makeRotation(0.5, 0, 1, 0));
            a->setAlpha(0.75);
        }
        return a;
    }
    CollectionViewLayoutAttributes::Ptr layoutAttributesForDecorationViewOfKind(const std::string& kind,
                                                                              const IndexPath& ip) override {
        auto a = CollectionViewLayoutAttributes::forDecorationView(kind, ip);
        a->setFrame(Rect(0, ip.row * 50, 320, 50));
        a->setZIndex(-1);
        return a;
    }
};

TEST_F(CollectionViewTest, ALayoutOfItsOwnPlacesDecorationsBehindCellsWithTransformAndAlpha) {
    auto rows = std::make_shared<Rows>();
    rows->registerClassForDecorationViewOfKind<CollectionReusableView>("Band");
    cv->setCollectionViewLayout(rows);
    fill(20);
    cv->reloadData();
    cv->layoutIfNeeded();
    auto bands = cv->visibleDecorationViewsOfKind("Band");
    ASSERT_EQ(bands.size(), 10u);
    auto cell = cv->cellForItemAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->alpha(), 0.75);
    EXPECT_FALSE(cell->layer()->transform().isIdentity());
    EXPECT_EQ(cell->bounds().size, Size(300, 40));
    const auto& subviews = cv->subviews();
    auto index = [&](const View::Ptr& v) { return std::find(subviews.begin(), subviews.end(), v) - subviews.begin(); };
    for (const auto& band : bands)
        EXPECT_LT(index(band), index(cell));
    // A kind without a class shows nothing.
    auto bare = std::make_shared<Rows>();
    cv->setCollectionViewLayout(bare);
    cv->layoutIfNeeded();
    EXPECT_TRUE(cv->visibleDecorationViewsOfKind("Band").empty());
    EXPECT_EQ(cv->visibleCells().size(), 10u);
}

TEST_F(CollectionViewTest, ATapSelectsTheItemUnlessTheDelegateRefuses) {
    auto window = makeWindow();
    window->addSubview(cv);
    fill(6);
    cv->layoutIfNeeded();
    testsupport::Finger finger(window);
    finger.tap({150, 150});
    EXPECT_EQ(items->selected, std::vector<IndexPath>({{0, 4}}));
    EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 4})->isSelected());
    items->refuse = true;
    finger.tap({50, 50});
    EXPECT_EQ(items->selected.size(), 1u);
    EXPECT_EQ(cv->indexPathsForSelectedItems(), std::vector<IndexPath>({{0, 4}}));
}

TEST_F(CollectionViewTest, DequeuingAnUnregisteredIdentifierIsAnError) {
    EXPECT_THROW(cv->dequeueReusableCellWithReuseIdentifier("Nope", {0, 0}), fnd::AssertionFailure);
}

} // namespace
