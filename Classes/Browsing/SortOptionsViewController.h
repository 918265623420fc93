#pragma once
// The sort popover: one row per option a screen offers, the active one marked with its direction.
// A tap on another option switches mode (reported with order 1); a tap on the active option flips
// the order when the option has a direction, else changes nothing. Changes go to the delegate.
//
// Main thread only.

#include "Classes/Browsing/SortOption.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class SortOptionsView;
class SortOptionsViewController;

// What the popover tells the screen that opened it.
class SortOptionsViewControllerDelegate {
public:
    virtual ~SortOptionsViewControllerDelegate() = default;
    virtual void sortControllerDidChangeMode(SortOptionsViewController& controller, int mode, int order) = 0;
};

class SortOptionsViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kRowHeight = 45;
    static constexpr double kWidth = 250;
    static constexpr const char* kCellIdentifier = "SortOption";

    SortOptionsViewController();
    ~SortOptionsViewController() override;

    // Keeps the options, listed by ascending mode.
    void setOptions(std::vector<SortOption::Ptr> options);
    const std::vector<SortOption::Ptr>& options() const { return options_; }
    const std::vector<SortOption::Ptr>& optionsArray() const { return optionsArray_; }
    int sortMode() const { return sortMode_; }
    void setSortMode(int mode) { sortMode_ = mode; }
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    std::shared_ptr<SortOptionsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SortOptionsViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<SortOptionsView> sortOptionsView();

    // The row of the option for `mode` tapped (what a touch on the row does).
    void selectOptionAtIndex(int row);

    void viewDidLoad() override;
    void viewDidUnload() override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
    void tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                  const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    void loadView() override;

private:
    std::shared_ptr<SortOptionsView> sortOptionsView_;
    std::vector<SortOption::Ptr> options_;
    std::vector<SortOption::Ptr> optionsArray_;
    int sortMode_ = 0;
    int sortOrder_ = 0;
    std::weak_ptr<SortOptionsViewControllerDelegate> delegate_;
};
