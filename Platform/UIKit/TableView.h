#pragma once
// A table: a vertical scroll view of rows in sections, each section with an optional header and
// footer. The data source says how many sections and rows there are and makes the cell of each
// row; the delegate may size rows, headers and footers, supply header and footer views, and hears
// of selection, display and editing.
//
// Only the rows in sight have cells: as the table scrolls, cells that leave it are kept by reuse
// identifier and handed out again by dequeueReusableCellWithIdentifier. Row heights are asked for
// every row when the data is (re)loaded, so the content size and the place of every row are
// known without making cells.
//
// Inserting and deleting rows or sections reads the data source's new counts, which must agree
// with the change (an assertion otherwise); the rows in sight move to their new places, with the
// animation kind given, and the cells of rows that stay keep their content.
//
// Heights the delegate answers with a negative value (-1) mean the table's own. The table's own
// header height is 22 in the plain style for a titled section (0 without title or view); in the
// grouped style 10, or 46 with a title. Footers likewise (grouped titled: 36).
//
// While the table edits, rows the data source lets move show a reorder handle at their right edge.
// A finger on the handle lifts the row and drags it; the rows in its way make room. The place it
// would land is the row under the finger (the last row when below them all), which the delegate may
// change (tableViewTargetIndexPathForMove). On release the data source moves the row in its model
// (tableViewMoveRowAtIndexPath) and the table shows the row at its new place. The list does not
// scroll while a row is dragged.
//
// A swipe across an editable row whose editing style is delete shows the cell's delete
// confirmation (the delegate may title it; "Delete" otherwise); its tap commits the deletion
// through the data source. Tapping anywhere else hides it.
//
// Main thread only.

#include "Platform/UIKit/IndexPath.h"
#include "Platform/UIKit/ScrollView.h"
#include "Platform/UIKit/TableViewCell.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

class SwipeGestureRecognizer;
class TableView;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewRowAnimation {
    Fade = 0,
    Right = 1,
    Left = 2,
    Top = 3,
    Bottom = 4,
    None = 5,
    Middle = 6,
    Automatic = 100
};
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView& tableView) {
        (void)tableView;
        return 1;
    }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual bool tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return true;
    }
    virtual bool tableViewCanMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return false;
    }
    virtual void tableViewCommitEditingStyle(TableView& tableView, TableViewCellEditingStyle style,
                                             const IndexPath& indexPath) {
        (void)tableView;
        (void)style;
        (void)indexPath;
    }
    virtual void tableViewMoveRowAtIndexPath(TableView& tableView, const IndexPath& from,
                                             const IndexPath& to) {
        (void)tableView;
        (void)from;
        (void)to;
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Heights: none (or a negative value) means the table's own.
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& tableView,
                                                                   const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual View::Ptr tableViewViewForHeaderInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual View::Ptr tableViewViewForFooterInSection(TableView& tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual void tableViewWillDisplayCell(TableView& tableView, TableViewCell& cell,
                                          const IndexPath& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    // Around the making of the cells of rows that come into sight (a reload, a layout, a scroll):
    // the rows about to get cells, before the data source is asked for the first; then the same
    // rows with the cells made for them, once every one was made and placed (each call of the
    // first is followed by one of the second). Only the outermost making calls them: cells made
    // while the delegate is being told belong to the same rows.
    virtual void tableViewWillMakeCells(TableView& tableView, const std::vector<IndexPath>& rows) {
        (void)tableView;
        (void)rows;
    }
    virtual void
    tableViewDidMakeCells(TableView& tableView,
                          const std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>>& cells) {
        (void)tableView;
        (void)cells;
    }
    // The row to select instead, or none to refuse.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& tableView,
                                                                       const IndexPath& indexPath) {
        (void)tableView;
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView& tableView,
                                                                   const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return TableViewCellEditingStyle::Delete;
    }
    // Where a dragged row lands, given the place under the finger.
    virtual IndexPath tableViewTargetIndexPathForMove(TableView& tableView, const IndexPath& from,
                                                      const IndexPath& proposed) {
        (void)tableView;
        (void)from;
        return proposed;
    }
    virtual std::optional<std::string>
    tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                               const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
};

class TableView : public ScrollView {
    FND_OBJECT()
public:
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    gfx::Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(gfx::Color color);
    // The colour of the section footers' titles; none: the style's own, which reads on a light
    // ground only. Themes with a dark ground set theirs. Footers made from then on take it.
    const std::optional<gfx::Color>& footerTextColor() const { return footerTextColor_; }
    void setFooterTextColor(std::optional<gfx::Color> color) { footerTextColor_ = std::move(color); }
    View::Ptr backgroundView() const { return backgroundView_; }
    void setBackgroundView(const View::Ptr& view);
    // Views above the first section and below the last, as wide as the table and as tall as their
    // own frames; they scroll with the rows.
    View::Ptr tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const View::Ptr& view);
    View::Ptr tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const View::Ptr& view);

    // Data.
    void reloadData();
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Updates: the data source must already answer the new counts.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // Moves a row (the data source has moved it already).
    void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);

    // Geometry, in the table's content space.
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect) const;

    // The rows in sight (from the offset and the bounds) and their cells.
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    View::Ptr headerViewForSection(int section);

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    void setEditing(bool editing, bool animated);
    // The row whose delete confirmation shows, if any.
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return confirming_; }

    const std::shared_ptr<SwipeGestureRecognizer>& swipeToDeleteRecognizer() const { return swipe_; }

    // The row being dragged by its handle, and where it would land now.
    std::optional<IndexPath> reorderingRow() const { return reordering_ ? std::optional(reordering_->from) : std::nullopt; }
    std::optional<IndexPath> reorderingTarget() const {
        return reordering_ ? std::optional(reordering_->target) : std::nullopt;
    }
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    void layoutSubviews() override;

private:
    struct Section {
        double top = 0; // of the header
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops; // from the section's first row; one more than rows (the end)
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        double rowsTop() const { return top + headerHeight; }
        int rows() const { return int(rowTops.size()) - 1; }
        double bottom() const { return rowsTop() + rowTops.back() + footerHeight; }
    };
    struct Update {
        std::vector<int> deletedSections, insertedSections;
        std::vector<IndexPath> deletedRows, insertedRows; // deleted: old paths; inserted: new ones
        std::vector<IndexPath> reloadedRows;
    };

    void buildGeometry();
    Section measureSection(int section);
    // A grouped footer's height for its text, wrapped to the table's width.
    double groupedFooterHeight(const std::string& title) const;
    void tile(bool animateNew = false, TableViewRowAnimation animation = TableViewRowAnimation::None);
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void applyUpdate(const Update& update, TableViewRowAnimation animation);
    void placeSupplementaryViews();
    View::Ptr makeHeaderFooter(int section, bool header);
    Rect cellFrame(const IndexPath& indexPath) const;
    void swiped();
    bool beginReorder(Point point);
    void moveReorder(Point point);
    void endReorder(bool cancelled);
    // Shows the rows in sight as they would be with the dragged row at its target.
    void placeReorderedCells();
    void updateReorderControls();
    void showDeleteConfirmation(const IndexPath& indexPath);
    void hideDeleteConfirmation();
    void ensureLoaded();

    TableViewStyle style_;
    // The width the sections were measured at: grouped footers wrap to it.
    double measuredWidth_ = -1;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_{0.88, 0.88, 0.88};
    std::optional<gfx::Color> footerTextColor_;
    View::Ptr backgroundView_;
    View::Ptr tableHeaderView_;
    View::Ptr tableFooterView_;

    std::vector<Section> sections_;
    bool loaded_ = false;
    double sectionsBottom_ = 0; // where the table footer view goes
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_; // the rows in sight
    int makingCells_ = 0; // tile() calls making cells, nested ones included
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
    std::map<int, View::Ptr> headers_, footers_;

    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_; // the row under a finger that may select it
    bool editing_ = false;
    std::optional<IndexPath> confirming_;
    std::shared_ptr<SwipeGestureRecognizer> swipe_;
    struct Reorder {
        IndexPath from, target;
        std::shared_ptr<TableViewCell> cell;
        double grabY = 0; // the finger's distance from the row's top
    };
    std::optional<Reorder> reordering_;
};

} // namespace ui
