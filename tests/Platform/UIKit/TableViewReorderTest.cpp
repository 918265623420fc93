#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableView.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class Names : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::string> rows{"a", "b", "c", "d", "e", "f", "g", "h"};
    std::set<std::string> fixed{"h"};
    std::optional<int> lastAllowedRow;
    std::vector<std::pair<IndexPath, IndexPath>> proposals;
    int selections = 0;

    int tableViewNumberOfRowsInSection(TableView&, int) override { return int(rows.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
        cell->textLabel()->setText(rows[std::size_t(ip.row)]);
        return cell;
    }
    bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath& ip) override {
        return !fixed.count(rows[std::size_t(ip.row)]);
    }
    void tableViewMoveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
        auto name = rows[std::size_t(from.row)];
        rows.erase(rows.begin() + from.row);
        rows.insert(rows.begin() + to.row, name);
    }
    IndexPath tableViewTargetIndexPathForMove(TableView&, const IndexPath& from, const IndexPath& proposed) override {
        proposals.emplace_back(from, proposed);
        if (lastAllowedRow && proposed.row > *lastAllowedRow) return IndexPath{proposed.section, *lastAllowedRow};
        return proposed;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) override { ++selections; }
};

class TableViewReorderTest : public testsupport::InterfaceTest {
protected:
    void SetUp() override {
        window = makeWindow();
        table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
        table->setDataSource(names);
        table->setDelegate(names);
        window->addSubview(table);
        table->reloadData();
        table->setEditing(true);
        table->layoutIfNeeded();
    }
    std::string textAt(int row) { return table->cellForRowAtIndexPath({0, row})->textLabel()->text(); }

    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Names> names = std::make_shared<Names>();
};

TEST_F(TableViewReorderTest, HandlesShowOnlyOnMovableRowsWhileEditing) {
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->reorderControlFrame().has_value());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 7})->reorderControlFrame().has_value());
    EXPECT_EQ(*table->cellForRowAtIndexPath({0, 0})->reorderControlFrame(), Rect(282, 0, 38, 44));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->contentView()->frame().maxX(), 282);
    table->setEditing(false);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->reorderControlFrame().has_value());
}

TEST_F(TableViewReorderTest, DraggingAHandleMovesTheRowWhereTheDelegateLetsIt) {
    testsupport::Finger finger(window);
    finger.down({300, 22});
    EXPECT_EQ(table->reorderingRow(), IndexPath({0, 0}));
    finger.move({300, 40});
    finger.move({300, 22 + 44 * 3});
    EXPECT_EQ(table->reorderingTarget(), IndexPath({0, 3}));
    clock.advance(0.3);
    // The rows in the way made room.
    EXPECT_DOUBLE_EQ(table->cellForRowAtIndexPath({0, 2})->frame().y(), 44);
    finger.up();
    clock.advance(0.5);
    EXPECT_EQ(names->rows, (std::vector<std::string>{"b", "c", "d", "a", "e", "f", "g", "h"}));
    EXPECT_EQ(textAt(3), "a");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->frame().y(), 132);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0) << "the list does not scroll under a dragged row";
    EXPECT_EQ(names->selections, 0);

    // The delegate keeps a row above the last; below every row the last row is proposed.
    names->lastAllowedRow = 5;
    finger.down({300, 22 + 44});
    finger.move({300, 430});
    EXPECT_EQ(names->proposals.back().second, IndexPath({0, 7}));
    finger.up();
    clock.advance(0.5);
    EXPECT_EQ(names->rows, (std::vector<std::string>{"b", "d", "a", "e", "f", "c", "g", "h"}));
}

TEST_F(TableViewReorderTest, AFingerOffTheHandleOrOnAFixedRowMovesNothing) {
    testsupport::Finger finger(window);
    finger.down({100, 22});
    EXPECT_FALSE(table->reorderingRow());
    finger.up();
    finger.down({300, 22 + 44 * 7});
    EXPECT_FALSE(table->reorderingRow());
    finger.up();
    // Dropped where it started: nothing moves.
    finger.down({300, 22});
    finger.move({300, 30});
    finger.up();
    clock.advance(0.5);
    EXPECT_EQ(names->rows.front(), "a");
    EXPECT_TRUE(names->proposals.empty() || names->proposals.back().second == IndexPath({0, 0}));
}

TEST_F(TableViewReorderTest, HeaderAndFooterViewsFrameTheRows) {
    auto header = std::make_shared<View>(Rect(0, 0, 100, 40));
    auto footer = std::make_shared<View>(Rect(0, 0, 100, 64));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    table->layoutIfNeeded();
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 40));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 40);
    EXPECT_EQ(footer->frame(), Rect(0, 40 + 8 * 44, 320, 64));
    EXPECT_DOUBLE_EQ(table->contentSize().height, 40 + 8 * 44 + 64);
    names->rows.resize(2);
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(footer->frame().y(), 40 + 2 * 44);
}

} // namespace
