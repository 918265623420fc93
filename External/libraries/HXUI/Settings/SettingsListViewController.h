#pragma once
// The list of values a choice row offers, one section with a check mark on the chosen row. Every
// tap moves the mark and tells the target (also a tap on the row already checked; the row decides
// what a repeated choice means). Main thread only.

#include "External/libraries/HXUI/Settings/SettingsListItem.h"
#include "Platform/Foundation/TargetAction.h"
#include "Platform/UIKit/TableViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class SettingsListViewController : public ui::TableViewController {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<SettingsListViewController>;
    // A value: a choice, or a text shown unchanged.
    using Entry = std::variant<SettingsListItem::Ptr, std::string>;
    // Lets the target restyle a row's cell for its value (null for a text value).
    using CellFormat = std::function<void(ui::TableViewCell& cell, const SettingsListItem::Ptr& item)>;

    // Always a grouped table, laid out under the bars.
    explicit SettingsListViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~SettingsListViewController() override;

    const std::vector<Entry>& items() const { return items_; }
    void setItems(std::vector<Entry> items) { items_ = std::move(items); }
    void setItems(const std::vector<SettingsListItem::Ptr>& items);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index) { selectedIndex_ = index; }
    const fnd::TargetAction& action() const { return action_; }
    // Sent with this screen after every tap.
    void setAction(fnd::TargetAction action) { action_ = std::move(action); }
    const std::optional<std::string>& footerText() const { return footerText_; }
    // Stores the footer and reloads the table at once.
    void setFooterText(std::optional<std::string> text);
    const CellFormat& cellFormat() const { return cellFormat_; }
    void setCellFormat(CellFormat format) { cellFormat_ = std::move(format); }

    void initWithStyle(ui::TableViewStyle style) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<Entry> items_;
    int selectedIndex_ = 0;
    fnd::TargetAction action_;
    std::optional<std::string> footerText_;
    CellFormat cellFormat_;
};
