#include "Classes/Import/Browser/BrowserHistoryViewController.h"

#include "Classes/Import/Browser/BrowserDB.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(BrowserHistoryViewController, "BrowserHistoryViewController", ui::TableViewController, c) {}

BrowserHistoryViewController::BrowserHistoryViewController(ui::TableViewStyle style) : ui::TableViewController(style) {
    setContentSizeForViewInPopover(ui::Size{315, 350});
}

void BrowserHistoryViewController::setSearchTerm(const std::string& text) {
    data_.clear();
    if (!text.empty() && browserDB_) data_ = browserDB_->findItemsByString(text);
    if (isViewLoaded()) tableView()->reloadData();
}

int BrowserHistoryViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(data_.size());
}

std::shared_ptr<ui::TableViewCell> BrowserHistoryViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < data_.size()) {
        cell->textLabel()->setText(data_[row]->title());
        cell->detailTextLabel()->setText(data_[row]->absoluteString());
    }
    return cell;
}

void BrowserHistoryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= data_.size()) return;
    if (auto d = delegate()) d->historyViewDidSelect(data_[row]);
}
