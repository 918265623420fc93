#pragma once
// The "Security Log" screen: the login events the vault has recorded, newest first, each with
// the icon of its kind, and a legend of the five kinds below. An administrator sees the global
// log and every account's; anyone else the global log and their own account's.
//
// Main thread only.

#include "Classes/Model/LogEntry.h"
#include "Platform/UIKit/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LoggerTableViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    using Entries = std::vector<std::shared_ptr<LogEntry>>;

    explicit LoggerTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~LoggerTableViewController() override;

    const Entries& viewableLogs() const { return viewableLogs_; }

    // The picture of an event kind; none for a kind the log does not know.
    static std::optional<std::string> iconNameForStatus(std::int32_t loginStatus);
    // The legend's rows, in order: the kind and its text.
    static constexpr int kLegendRows = 5;
    static std::int32_t legendStatus(int row);
    static const char* legendText(int row);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;

private:
    // The global log, then the logs the current account may see, newest first.
    void loadLogs();

    Entries viewableLogs_;
};
