#pragma once
// The list content controller: one row per item in a table of one section, the screen's search bar
// (when it shows one) above the rows and the count view from the delegate below them. Each row is
// a list cell of the item's kind, filled from the item; the table's taps, long presses, tag
// taps, swipe-to-delete and moves become calls on the delegate (the browsing screen).
//
// Rows can be moved only in the custom sort order (sort mode 4), while multi-selection shows
// their handles. A long press swallows the selection the same touch would make, and one within
// 50 points of a row's right edge in multi-selection is left to the reorder handle. Touches are
// ignored for 0.35 s after a row is inserted.
//
// Main thread only.

#include "Classes/Browsing/FileListViewControllerDelegate.h"
#include "Classes/Browsing/ListCellDelegate.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/SortOption.h"
#include "Platform/UIKit/TableView.h"

#include <memory>
#include <optional>
#include <vector>

class FileListView;
class ListCell;
namespace ui {
class GestureRecognizer;
}

class FileListViewController : public MediaContentViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ListCellDelegate {
    FND_OBJECT()
public:
    // The custom order, the one sort mode in which rows move.
    static constexpr int kCustomSortMode = SortOption::ModeCustom;
    static constexpr double kReorderHandleZone = 50.0;
    static constexpr double kInsertScrollDuration = 0.25;
    static constexpr double kInsertIgnoreTouches = 0.35;
    // The height a theme's zero row height stands for.
    static constexpr double kZeroHeightFallback = 200.0;

    explicit FileListViewController(FileList files = {});
    ~FileListViewController() override;

    std::shared_ptr<FileListViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FileListViewControllerDelegate> d) { delegate_ = std::move(d); }
    // The table (loads the view).
    std::shared_ptr<ui::TableView> tableView();
    // Set while the screen refreshes the rows, so that the search bar keeps its place.
    bool preventHeaderScroll() const { return preventHeaderScroll_; }
    void setPreventHeaderScroll(bool prevent) { preventHeaderScroll_ = prevent; }
    int sortMode() const { return sortMode_; }
    void setSortMode(int mode) { sortMode_ = mode; }
    bool thumbnailSelectsWhenEditing() const { return thumbnailSelectsWhenEditing_; }
    void setThumbnailSelectsWhenEditing(bool on) { thumbnailSelectsWhenEditing_ = on; }
    double depthIndentWidth() const { return depthIndentWidth_; }

    // The row height of an item's kind (the theme's; 200 for a zero height); the photo row's for
    // none. The heights are read from the theme once per reload and theme, not once per row.
    double rowHeightForFile(const std::shared_ptr<File>& file) const;

    // --- MediaContentViewController ----------------------------------------------------------

    void reloadData() override;
    void refreshTotalCountView() override;
    ui::View::Ptr totalCountView() override { return totalCountView_; }
    void setIsTagging(bool tagging, bool animated) override;
    using MediaContentViewController::setIsTagging;
    void didAddFile(const std::shared_ptr<File>& file, int index, std::function<void()> update,
                    std::function<void()> done) override;
    void didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>& indexPaths, std::function<void()> done) override;
    void didDeleteFile(const std::shared_ptr<File>& file, int index) override;
    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) override;
    std::optional<ui::ImageDrawing> thumbnailDrawing() override;
    void updatedFile(const std::shared_ptr<File>& file) override;
    void updateFileTagged(const std::shared_ptr<File>& file, bool animated) override;
    std::shared_ptr<File> firstVisibleFile() override;
    fnd::Range visibleRange() override;
    // Nothing for an item that is not listed.
    using MediaContentViewController::scrollToFile;
    void scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) override;
    void scrollToIndexPath(const ui::IndexPath& indexPath, bool animated) override;
    void scrollToHideTableHeader() override;
    void scrollToShowAllContent() override;
    // The scroll indicators keep to the same insets (loads the view).
    void setContentInset(const fnd::EdgeInsets& inset) override;
    std::shared_ptr<ui::ScrollView> contentScrollView() const override { return tableView_; }

    // --- Table ---------------------------------------------------------------------------------------

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool tableViewCanMoveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    void tableViewMoveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& from,
                                     const ui::IndexPath& to) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    // The new rows' thumbnails load together (FileListViewControllerDelegate::fileListWillFillCells).
    void tableViewWillMakeCells(ui::TableView& tableView, const std::vector<ui::IndexPath>& rows) override;
    void tableViewDidMakeCells(
        ui::TableView& tableView,
        const std::vector<std::pair<ui::IndexPath, std::shared_ptr<ui::TableViewCell>>>& cells) override;
    void tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                  const ui::IndexPath& indexPath) override;
    std::optional<ui::IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView& scrollView, fnd::Point velocity, fnd::Point& target) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    // --- Rows --------------------------------------------------------------------------------------

    void listCellWasTagged(ListCell& cell) override;
    void listCellSelectedThumbnail(ListCell& cell) override;
    // A long press on a row (only its beginning counts).
    void cellSelectedLongPress(ui::GestureRecognizer& recognizer);
    // Fills a row from the item.
    virtual void updateCell(ListCell& cell, const std::shared_ptr<File>& file);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;
    std::shared_ptr<MediaContentViewControllerDelegate> contentDelegate() const override {
        return delegate();
    }

    double depthIndentWidth_ = 20.0;

private:
    std::shared_ptr<ListCell> makeCell(const std::shared_ptr<File>& file);
    double headerHeight() const;
    void showSearchBarForItems();

    std::weak_ptr<FileListViewControllerDelegate> delegate_;
    // The theme's row height of each kind of item, and the theme they were read from.
    struct RowHeights {
        const void* theme = nullptr;
        double photo = 0, video = 0, folder = 0, conversion = 0;
    };
    const RowHeights& themeRowHeights() const;
    static double rowHeightForFile(const std::shared_ptr<File>& file, const RowHeights& heights);

    mutable std::optional<RowHeights> rowHeights_;
    // Every row's height while the table reloads, one per item in order; empty otherwise.
    std::vector<double> reloadedRowHeights_;
    std::shared_ptr<FileListView> fileListView_;
    std::shared_ptr<ui::TableView> tableView_;
    ui::View::Ptr totalCountView_;
    int sortMode_ = 0;
    bool thumbnailSelectsWhenEditing_ = false;
    bool preventHeaderScroll_ = false;
    bool longTapped_ = false;
};
