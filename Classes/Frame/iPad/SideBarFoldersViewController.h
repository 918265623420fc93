#pragma once
// One folder list of the iPad side bar: a plain table without separators whose rows come from
// the side bar controller (the folder delegate). It remembers where the last tapped row's middle
// lies, for the detail pane's arrow.
//
// Main thread only.

#include "Classes/Frame/iPad/SideBarFolderViewControllerDelegate.h"
#include "Platform/UIKit/TableViewController.h"

#include <memory>

class SideBarFoldersViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    static constexpr const char* kCellHeightConstant = "TBSideBarFoldersViewController_CellHeight";
    // Row height when the theme names none.
    static constexpr double kDefaultCellHeight = 44;

    SideBarFoldersViewController();

    std::shared_ptr<SideBarFolderViewControllerDelegate> folderDelegate() const { return folderDelegate_.lock(); }
    void setFolderDelegate(std::weak_ptr<SideBarFolderViewControllerDelegate> d) { folderDelegate_ = std::move(d); }
    double lastSelectedYPosition() const { return lastSelectedYPosition_; }
    void setLastSelectedYPosition(double y) { lastSelectedYPosition_ = y; }
    // The middle of the row in the list's own coordinates, its scroll offset taken off.
    double middleOfRow(int row);
    static double cellHeight();
    std::shared_ptr<ui::TableViewCell> createCellWithIdentifier(const std::string& identifier);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::weak_ptr<SideBarFolderViewControllerDelegate> folderDelegate_;
    double lastSelectedYPosition_ = 0;
};
