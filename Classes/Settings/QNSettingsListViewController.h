#pragma once
// A plain single-choice list: one row per text, a check mark on the chosen one, and every tap
// (the chosen row's too) reported to the target with this screen.
//
// Main thread only.

#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/TableViewController.h"

#include <string>
#include <vector>

class QNSettingsListViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    static constexpr const char* kCellIdentifier = "Cell";

    explicit QNSettingsListViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~QNSettingsListViewController() override;

    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> items) { items_ = std::move(items); }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index) { selectedIndex_ = index; }
    // Sent with this screen after each choice; the target is held weakly.
    const fnd::TargetAction& action() const { return action_; }
    void setAction(fnd::TargetAction action) { action_ = std::move(action); }

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<std::string> items_;
    int selectedIndex_ = 0;
    fnd::TargetAction action_;
};
