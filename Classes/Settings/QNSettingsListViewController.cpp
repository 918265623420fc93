#include "Classes/Settings/QNSettingsListViewController.h"

#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(QNSettingsListViewController, "QNSettingsListViewController", ui::TableViewController, c) {
    c.factory();
}

QNSettingsListViewController::QNSettingsListViewController(ui::TableViewStyle style) : ui::TableViewController(style) {}

QNSettingsListViewController::~QNSettingsListViewController() = default;

int QNSettingsListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(items_.size()); }

std::shared_ptr<ui::TableViewCell>
QNSettingsListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    const bool inList = indexPath.row >= 0 && indexPath.row < int(items_.size());
    cell->textLabel()->setText(inList ? items_[std::size_t(indexPath.row)] : std::string());
    cell->setCheckmarkColor(HXThemeManager::defaultManager().checkmarkColor());
    cell->setAccessoryType(indexPath.row == selectedIndex_ ? ui::TableViewCellAccessoryType::Checkmark
                                                           : ui::TableViewCellAccessoryType::None);
    return cell;
}

void QNSettingsListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    selectedIndex_ = indexPath.row;
    tableView.reloadData();
    action_.invoke(this);
}
