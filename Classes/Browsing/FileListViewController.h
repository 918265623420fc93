#pragma once
// The list content controller: a table with one row per item, its thumbnail and its name.
// This is the plain list the browsing screens start from; the cells' badges, editing, reordering
// and the count footer come with the list's own work.
//
// Main thread only.

#include "Classes/Browsing/FileListViewControllerDelegate.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Platform/UIKit/TableView.h"

#include <memory>

class FileListViewController : public MediaContentViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
    FND_OBJECT()
public:
    static constexpr const char* kCellIdentifier = "FileListCell";

    explicit FileListViewController(FileList files = {});
    ~FileListViewController() override;

    std::shared_ptr<FileListViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FileListViewControllerDelegate> d) { delegate_ = std::move(d); }
    // The table (loads the view).
    std::shared_ptr<ui::TableView> tableView();
    // Set while the screen refreshes the rows, so that the search bar keeps its place.
    bool preventHeaderScroll() const { return preventHeaderScroll_; }
    void setPreventHeaderScroll(bool prevent) { preventHeaderScroll_ = prevent; }

    // --- MediaContentViewController ----------------------------------------------------------

    void reloadData() override;
    void didAddFile(const std::shared_ptr<File>& file, int index, std::function<void()> update,
                    std::function<void()> done) override;
    void didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>& indexPaths, std::function<void()> done) override;
    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) override;
    void updatedFile(const std::shared_ptr<File>& file) override;
    std::shared_ptr<File> firstVisibleFile() override;
    fnd::Range visibleRange() override;
    // Nothing for an item that is not listed.
    using MediaContentViewController::scrollToFile;
    void scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) override;
    fnd::Point scrollOffset() const override;
    void setScrollOffset(fnd::Point offset, bool animated) override;
    fnd::EdgeInsets contentInset() const override;
    void setContentInset(const fnd::EdgeInsets& inset) override;
    fnd::Size contentSize() const override;
    double currentPosition() const override { return scrollOffset().y; }
    std::shared_ptr<ui::ScrollView> contentScrollView() const override { return tableView_; }

    // --- Table ---------------------------------------------------------------------------------------

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView& scrollView, fnd::Point velocity, fnd::Point& target) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    void loadView() override;
    // Fills a row for the item.
    virtual void configureCell(ui::TableViewCell& cell, const std::shared_ptr<File>& file);

private:
    void endScrolling();

    std::weak_ptr<FileListViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableView_;
    bool preventHeaderScroll_ = false;
};
