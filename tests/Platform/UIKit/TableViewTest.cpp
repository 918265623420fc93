#include "Platform/UIKit/TableView.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ui;

namespace {

using TableStrings = std::vector<std::string>;

// Rows named by their text, in sections; counts what the table asks of it.
class TableRows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<TableStrings> sections{{}};
    int cellsMade = 0;
    int cellsAsked = 0;
    int heightsAsked = 0;
    TableStrings calls;
    std::optional<std::string> deleteTitle;
    bool editable = true;
    TableViewCellEditingStyle editingStyle = TableViewCellEditingStyle::Delete;
    bool refuseSelection = false;
    std::map<int, double> headerHeights;
    std::map<int, std::string> headerTitles;
    std::map<int, std::string> footerTitles;

    int numberOfSectionsInTableView(TableView&) override { return int(sections.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int s) override {
        return int(sections[std::size_t(s)].size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t,
                                                                  const IndexPath& ip) override {
        ++cellsAsked;
        auto cell = t.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
            ++cellsMade;
        }
        cell->textLabel()->setText(sections[std::size_t(ip.section)][std::size_t(ip.row)]);
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
        auto it = headerTitles.find(s);
        return it == headerTitles.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int s) override {
        auto it = footerTitles.find(s);
        return it == footerTitles.end() ? std::nullopt : std::optional(it->second);
    }
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    void tableViewCommitEditingStyle(TableView& t, TableViewCellEditingStyle style,
                                     const IndexPath& ip) override {
        calls.push_back("commit " + std::to_string(int(style)) + " " + std::to_string(ip.row));
        auto& rows = sections[std::size_t(ip.section)];
        rows.erase(rows.begin() + ip.row);
        t.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Right);
    }

    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override {
        ++heightsAsked;
        return std::nullopt;
    }
    std::optional<double> tableViewHeightForHeaderInSection(TableView&, int s) override {
        auto it = headerHeights.find(s);
        return it == headerHeights.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("will select " + std::to_string(ip.row));
        if (refuseSelection) return std::nullopt;
        return ip;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("did select " + std::to_string(ip.row));
    }
    void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("accessory " + std::to_string(ip.row));
    }
    TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, const IndexPath&) override {
        return editingStyle;
    }
    std::optional<std::string>
    tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) override {
        return deleteTitle;
    }

    static TableStrings numbered(int n, const std::string& prefix = "row ") {
        TableStrings out;
        for (int i = 0; i < n; ++i)
            out.push_back(prefix + std::to_string(i));
        return out;
    }
};

class TableViewTest : public testsupport::InterfaceTest {
protected:
    TableViewTest() {
        window = makeWindow();
        table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
    }

    // Every cell in sight shows the text of the row it is at, and the table holds no other cells.
    void expectConsistent() {
        auto cells = table->visibleCells();
        auto paths = table->indexPathsForVisibleRows();
        ASSERT_EQ(cells.size(), paths.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto& ip = paths[i];
            ASSERT_LT(std::size_t(ip.section), rows->sections.size());
            ASSERT_LT(std::size_t(ip.row), rows->sections[std::size_t(ip.section)].size());
            EXPECT_EQ(cells[i]->textLabel()->text(),
                      rows->sections[std::size_t(ip.section)][std::size_t(ip.row)])
                << ip.section << "/" << ip.row;
            EXPECT_EQ(cells[i]->frame(), table->rectForRowAtIndexPath(ip));
            EXPECT_EQ(table->indexPathForCell(cells[i].get()), ip);
        }
        std::size_t inTree = 0;
        for (const auto& v : table->subviews())
            inTree += v->isKindOfClass("UITableViewCell");
        EXPECT_EQ(inTree, cells.size());
        auto expected = table->indexPathsForRowsInRect(table->bounds());
        EXPECT_EQ(paths, expected);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<TableRows> rows = std::make_shared<TableRows>();
    backend::Headless headless;
};

} // namespace

TEST_F(TableViewTest, TenThousandRowsMakeCellsOnlyForTheRowsInSightAndReuseThemWhileDragging) {
    rows->sections = {TableRows::numbered(10000)};
    table->reloadData();
    EXPECT_EQ(rows->heightsAsked, 10000);
    EXPECT_EQ(table->contentSize().height, 10000 * 44);
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 11u) << "480 points of 44-point rows: rows 0 to 10";
    EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
    EXPECT_EQ(visible.back(), (IndexPath{0, 10}));
    EXPECT_EQ(rows->cellsMade, 11);
    expectConsistent();

    for (int i = 0; i < 5; ++i) {
        headless.drag({160, 400}, {160, 100}, 15, 0.5);
        clock.advance(0.3); // still decelerating: the cells follow every step
        expectConsistent();
        clock.advance(5);
    }
    EXPECT_GT(table->contentOffset().y, 5 * 300);
    expectConsistent();
    EXPECT_LE(rows->cellsMade, 13) << "cells are reused as rows scroll out and in";
    EXPECT_GT(rows->cellsAsked, 60);
}

TEST_F(TableViewTest, AnimatedInsertAndDeleteKeepCellsAndRowsTogether) {
    rows->sections = {TableRows::numbered(20, "a"), TableRows::numbered(3, "b")};
    table->reloadData();
    auto firstCell = table->cellForRowAtIndexPath({0, 0});

    // Delete two rows with the left animation; the leaving cells stay in the tree until it ends.
    auto& a = rows->sections[0];
    a.erase(a.begin() + 3);
    a.erase(a.begin() + 1);
    table->deleteRowsAtIndexPaths({{0, 1}, {0, 3}}, TableViewRowAnimation::Left);
    EXPECT_EQ(table->numberOfRowsInSection(0), 18);
    auto cells = table->visibleCells();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), firstCell) << "a row that stays keeps its cell";
    std::size_t inTree = 0;
    for (const auto& v : table->subviews())
        inTree += v->isKindOfClass("UITableViewCell");
    EXPECT_EQ(inTree, cells.size() + 2);
    clock.advance(1);
    expectConsistent();

    // Insert at the top with the right animation, then a whole new section.
    a.insert(a.begin(), "new 0");
    a.insert(a.begin() + 2, "new 2");
    table->insertRowsAtIndexPaths({{0, 0}, {0, 2}}, TableViewRowAnimation::Right);
    auto arriving = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(arriving);
    EXPECT_GT(arriving->layer()->presentationLayer()->position().x, 320) << "slides in from the right";
    clock.advance(1);
    expectConsistent();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), firstCell);

    rows->sections.insert(rows->sections.begin(), TableStrings{"s0", "s1"});
    table->insertSections({0}, TableViewRowAnimation::Fade);
    clock.advance(1);
    expectConsistent();
    rows->sections.erase(rows->sections.begin() + 1);
    table->deleteSections({1}, TableViewRowAnimation::Automatic);
    clock.advance(1);
    expectConsistent();
    EXPECT_EQ(table->numberOfSections(), 2);

    // A data source that disagrees with the update is a programming error.
    rows->sections[0].push_back("extra");
    EXPECT_THROW(table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::None), fnd::AssertionFailure);
}

TEST_F(TableViewTest, SwipeShowsTheDeleteConfirmationAndItsTapCommits) {
    rows->sections = {TableRows::numbered(8)};
    rows->deleteTitle = "Unregister";
    table->reloadData();

    // Row 2 spans 88 to 132.
    headless.drag({250, 110}, {120, 112}, 6, 0.12);
    auto cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 2}));
    auto button = cell->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ControlStateNormal), "Unregister");
    EXPECT_LT(cell->contentView()->frame().maxX(), button->frame().minX() + 1) << "the content makes room";
    EXPECT_EQ(table->contentOffset().y, 0) << "a sideways swipe does not scroll";

    Point centre = button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr);
    headless.tap(centre);
    EXPECT_EQ(rows->calls, (TableStrings{"commit 1 2"}));
    clock.advance(1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
    expectConsistent();
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());

    // A tap elsewhere puts the confirmation away without selecting; rows that cannot be deleted
    // offer none.
    headless.drag({250, 110}, {120, 112}, 6, 0.12);
    ASSERT_TRUE(table->rowShowingDeleteConfirmation());
    rows->calls.clear();
    headless.tap({100, 300});
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    EXPECT_TRUE(rows->calls.empty());
    rows->editingStyle = TableViewCellEditingStyle::None;
    headless.drag({250, 110}, {120, 112}, 6, 0.12);
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    rows->editingStyle = TableViewCellEditingStyle::Delete;
    rows->editable = false;
    headless.drag({250, 110}, {120, 112}, 6, 0.12);
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());

    // The default title.
    rows->editable = true;
    rows->deleteTitle.reset();
    headless.drag({250, 110}, {120, 112}, 6, 0.12);
    ASSERT_TRUE(table->rowShowingDeleteConfirmation());
    EXPECT_EQ(
        table->cellForRowAtIndexPath({0, 2})->deleteConfirmationButton()->titleForState(ControlStateNormal),
        "Delete");
}

TEST_F(TableViewTest, TapsSelectRowsUnlessRefusedOrDragged) {
    rows->sections = {TableRows::numbered(30)};
    table->reloadData();
    headless.tap({100, 100}); // row 2
    EXPECT_EQ(rows->calls, (TableStrings{"will select 2", "did select 2"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    rows->calls.clear();
    rows->refuseSelection = true;
    headless.tap({100, 150});
    EXPECT_EQ(rows->calls, (TableStrings{"will select 3"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    rows->calls.clear();
    rows->refuseSelection = false;
    headless.drag({100, 300}, {100, 150}, 10, 0.3);
    EXPECT_TRUE(rows->calls.empty()) << "a drag scrolls instead of selecting";
    EXPECT_FALSE(table->cellForRowAtIndexPath(*table->indexPathsForVisibleRows().begin())->isHighlighted());

    table->deselectRowAtIndexPath({0, 2}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // The list refreshes while the finger is down: lifting it still selects the row, unless the
    // row went away with the refresh.
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
    rows->calls.clear();
    headless.touchesDown({{100, 100}});
    table->reloadData();
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
    headless.touchesUp();
    EXPECT_EQ(rows->calls, (TableStrings{"will select 2", "did select 2"}));
    rows->calls.clear();
    headless.touchesDown({{100, 250}}); // row 5
    rows->sections = {TableRows::numbered(3)};
    table->reloadData();
    headless.touchesUp();
    EXPECT_TRUE(rows->calls.empty());
}

TEST_F(TableViewTest, SectionsHeadersAndRowGeometry) {
    rows->sections = {TableRows::numbered(3), TableRows::numbered(2), TableRows::numbered(1)};
    rows->headerTitles = {{0, "First"}, {2, "Third"}};
    rows->headerHeights = {{2, -1}}; // the table's own
    table->reloadData();
    // Plain: titled headers 22, untitled none.
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 0, 320, 22));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect(0, 22, 320, 44));
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect(0, 22 + 132, 320, 44));
    EXPECT_EQ(table->rectForHeaderInSection(2), Rect(0, 22 + 132 + 88, 320, 22));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 22 + 132 + 50}), (IndexPath{1, 1}));
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, 5})) << "a header is no row";
    auto header = table->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 22));

    // Grouped: margins around every section, titled headers taller, cells inset.
    auto grouped = std::make_shared<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Grouped);
    rows->headerHeights.clear();
    grouped->setDataSource(rows);
    grouped->setDelegate(rows);
    window->addSubview(grouped);
    grouped->reloadData();
    EXPECT_EQ(grouped->rectForHeaderInSection(0).height(), 46);
    EXPECT_EQ(grouped->rectForHeaderInSection(1).height(), 10);
    EXPECT_EQ(grouped->rectForFooterInSection(0).height(), 10);
    EXPECT_EQ(grouped->cellForRowAtIndexPath({0, 0})->frame(), Rect(10, 46, 300, 44));

    // Scrolling a row into place, with the inset a bar would take.
    rows->sections = {TableRows::numbered(100)};
    rows->headerTitles.clear();
    table->setContentInset({64, 0, 0, 0});
    table->reloadData();
    table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 50 * 44 - 64);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 48}))
        << "rows under the inset still show";
    table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::Middle, false);
    EXPECT_EQ(table->contentOffset().y, 50 * 44 + 22 - 240);
    table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, true);
    clock.advance(1);
    EXPECT_EQ(table->contentOffset().y, 100 * 44 - 480);
    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, -64);
}

TEST_F(TableViewTest, GroupedFootersWrapAndEveryRowFollowsANewWidth) {
    auto grouped = std::make_shared<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Grouped);
    rows->sections = {TableRows::numbered(2), TableRows::numbered(1)};
    rows->footerTitles = {{0, "One line."},
                          {1, "A footer long enough to need several lines at the phone's width, so that its "
                              "section ends below the whole text and nothing under it is covered."}};
    grouped->setDataSource(rows);
    grouped->setDelegate(rows);
    window->addSubview(grouped);
    grouped->reloadData();
    grouped->layoutIfNeeded();
    const double shortFooter = grouped->rectForFooterInSection(0).height();
    const double narrowLong = grouped->rectForFooterInSection(1).height();
    EXPECT_EQ(shortFooter, 36) << "one line keeps the platform's height";
    EXPECT_GT(narrowLong, 2 * shortFooter);

    // Wider (a form sheet, a turn): fewer lines, and the cells made before span the new width.
    grouped->setFrame(Rect(0, 0, 540, 480));
    grouped->layoutIfNeeded();
    EXPECT_LT(grouped->rectForFooterInSection(1).height(), narrowLong);
    EXPECT_GT(grouped->rectForFooterInSection(1).height(), shortFooter);
    for (const auto& cell : grouped->visibleCells()) {
        auto at = grouped->indexPathForCell(cell.get());
        ASSERT_TRUE(at);
        const Rect row = grouped->rectForRowAtIndexPath(*at);
        EXPECT_EQ(cell->frame(), Rect(10, row.y(), 520, row.height())) << "inset by the grouped margins";
    }
    EXPECT_EQ(grouped->contentSize().width, 540);
}

TEST_F(TableViewTest, CellsLayOutTheirStylesAndAccessories) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "x");
    cell->setFrame(Rect(0, 0, 320, 44));
    cell->textLabel()->setText("Name");
    cell->detailTextLabel()->setText("Value");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    EXPECT_LT(cell->contentView()->frame().width(), 300) << "the accessory narrows the content";
    auto detail = cell->detailTextLabel()->frame();
    EXPECT_NEAR(detail.maxX(), cell->contentView()->bounds().width() - 10, 1e-9) << "value on the right";
    EXPECT_EQ(cell->textLabel()->frame().x(), 10);
    EXPECT_FALSE(std::make_shared<TableViewCell>()->detailTextLabel()) << "the default style has no detail";

    auto sub = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
    sub->setFrame(Rect(0, 0, 320, 60));
    sub->textLabel()->setText("Title");
    sub->detailTextLabel()->setText("Below");
    sub->layoutIfNeeded();
    EXPECT_LT(sub->textLabel()->frame().maxY(), sub->detailTextLabel()->frame().minY() + 1);

    // Selection shows the selected background unless the style is none.
    cell->setSelected(true);
    ASSERT_TRUE(cell->selectedBackgroundView());
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    cell->setSelected(false);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelected(true);
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());

    // A check mark is the platform's dark blue unless the cell is given a colour for it.
    auto checked = std::make_shared<TableViewCell>();
    checked->setFrame(Rect(0, 0, 320, 44));
    checked->setBackgroundColor(gfx::Color::whiteColor());
    checked->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    auto inColour = [&](gfx::Pixel colour) {
        return testsupport::countPixels(*testsupport::picture(*checked), Rect(0, 0, 320, 44),
                                        [&](gfx::Pixel p) { return testsupport::closeTo(p, colour); });
    };
    EXPECT_GT(inColour({51, 82, 135, 255}), 10);
    checked->setCheckmarkColor(gfx::Color::rgb8(47, 196, 167));
    EXPECT_EQ(inColour({51, 82, 135, 255}), 0);
    EXPECT_GT(inColour({47, 196, 167, 255}), 10);

    // The detail disclosure button reaches the table's delegate with the row.
    rows->sections = {TableRows::numbered(5)};
    table->reloadData();
    auto row3 = table->cellForRowAtIndexPath({0, 3});
    row3->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
    row3->layoutIfNeeded();
    auto button = row3->accessoryButton();
    ASSERT_TRUE(button);
    headless.tap(button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr));
    EXPECT_EQ(rows->calls, (TableStrings{"accessory 3"}));
}
