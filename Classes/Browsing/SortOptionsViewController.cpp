#include "Classes/Browsing/SortOptionsViewController.h"

#include "Classes/Browsing/SortOptionsView.h"
#include "Classes/Browsing/SortOptionsViewCell.h"
#include "Platform/UIKit/Label.h"

#include <algorithm>

FND_DEFINE_CLASS(SortOptionsViewController, "SortOptionsViewController", ui::ViewController, c) {
    c.factory();
}

SortOptionsViewController::SortOptionsViewController() = default;

SortOptionsViewController::~SortOptionsViewController() {
    if (sortOptionsView_) {
        sortOptionsView_->tableView()->setDataSource({});
        sortOptionsView_->tableView()->setDelegate(nullptr);
    }
}

void SortOptionsViewController::loadView() {
    sortOptionsView_ = std::make_shared<SortOptionsView>(gfx::Rect(0, 0, kWidth, kRowHeight * optionsArray_.size()));
    setView(sortOptionsView_);
}

std::shared_ptr<SortOptionsView> SortOptionsViewController::sortOptionsView() {
    view();
    return sortOptionsView_;
}

void SortOptionsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto table = sortOptionsView_->tableView();
    table->setDataSource(weakSelf<SortOptionsViewController>());
    table->setDelegate(sharedSelf<SortOptionsViewController>());
    table->reloadData();
}

void SortOptionsViewController::viewDidUnload() {
    // Gone with the popover: nothing is reported after this.
    options_.clear();
    optionsArray_.clear();
    delegate_.reset();
    ui::ViewController::viewDidUnload();
}

void SortOptionsViewController::setOptions(std::vector<SortOption::Ptr> options) {
    options_ = std::move(options);
    optionsArray_ = options_;
    std::stable_sort(optionsArray_.begin(), optionsArray_.end(),
                     [](const SortOption::Ptr& a, const SortOption::Ptr& b) {
                         return b->compare(*a) == fnd::text::Ordering::Descending;
                     });
    if (sortOptionsView_) sortOptionsView_->tableView()->reloadData();
}

int SortOptionsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(optionsArray_.size());
}

std::shared_ptr<ui::TableViewCell> SortOptionsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SortOptionsViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<SortOptionsViewCell>(kCellIdentifier);
    if (indexPath.row < 0 || indexPath.row >= int(optionsArray_.size())) return cell;
    const auto& option = optionsArray_[indexPath.row];
    cell->textLabel()->setText(option->titleAscending());
    cell->setIsActive(option->sortMode() == sortMode_);
    cell->setIsAscending(sortOrder_ == 1);
    cell->setShowsDirection(option->canChangeDirection());
    return cell;
}

std::optional<double> SortOptionsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath&) {
    return kRowHeight;
}

void SortOptionsViewController::tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                                         const ui::IndexPath& indexPath) {
    if (auto* sortCell = dynamic_cast<SortOptionsViewCell*>(&cell))
        sortCell->tableViewWillDisplayAtIndexPath(tableView, indexPath);
}

void SortOptionsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    selectOptionAtIndex(indexPath.row);
}

void SortOptionsViewController::selectOptionAtIndex(int row) {
    if (row < 0 || row >= int(optionsArray_.size())) return;
    const auto& option = optionsArray_[row];
    const int mode = option->sortMode();
    int order = sortOrder_;
    if (mode != sortMode_)
        order = 1;
    else if (option->canChangeDirection())
        order = sortOrder_ == 1 ? 0 : 1;
    if (mode == sortMode_ && order == sortOrder_) return;
    sortMode_ = mode;
    sortOrder_ = order;
    // The delegate may correct the order it shows (a mode change keeps the screen's order).
    if (auto d = delegate_.lock()) d->sortControllerDidChangeMode(*this, mode, order);
    if (sortOptionsView_) sortOptionsView_->tableView()->reloadData();
}
