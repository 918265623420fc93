#include "Classes/Frame/iPad/SideBarFoldersViewController.h"

#include "Classes/Frame/iPad/SideBarFolderCell.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(SideBarFoldersViewController, "SideBarFoldersViewController", ui::TableViewController, c) {
    c.factory();
}

namespace {

gfx::Image::Ptr themeImage(std::string_view name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageForConstant(name) : nullptr;
}

} // namespace

SideBarFoldersViewController::SideBarFoldersViewController() : ui::TableViewController(ui::TableViewStyle::Plain) {}

double SideBarFoldersViewController::cellHeight() {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    const double h = theme ? theme->floatForConstant(kCellHeightConstant) : 0;
    return h > 0 ? h : kDefaultCellHeight;
}

void SideBarFoldersViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(gfx::Color::clear());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setIndicatorStyle(ui::ScrollViewIndicatorStyle::White);
    table->setRowHeight(cellHeight());
}

void SideBarFoldersViewController::viewWillAppear(bool animated) {
    ui::TableViewController::viewWillAppear(animated);
    tableView()->reloadData();
}

int SideBarFoldersViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    auto d = folderDelegate();
    return d ? int(d->numberOfRowsForSideBarFolder(*this)) : 0;
}

std::optional<double> SideBarFoldersViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath&) {
    return cellHeight();
}

std::shared_ptr<ui::TableViewCell> SideBarFoldersViewController::createCellWithIdentifier(const std::string& identifier) {
    auto cell = std::make_shared<SideBarFolderCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<ui::TableViewCell> SideBarFoldersViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const int rows = tableViewNumberOfRowsInSection(tableView, 0);
    const int row = indexPath.row;
    const std::string identifier =
        std::string("TBFolderCell-") + (row == 0 ? "top" : row == rows - 1 ? "bottom" : "middle");
    auto cell = std::dynamic_pointer_cast<SideBarFolderCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::static_pointer_cast<SideBarFolderCell>(createCellWithIdentifier(identifier));
    auto d = folderDelegate();
    cell->label()->setText(d ? d->titleForIndex(std::uint32_t(row), *this).value_or("") : "");
    const std::int32_t status = d ? d->folderStatusForIndex(std::uint32_t(row), *this) : 0;
    auto& indicator = cell->indicatorImageView();
    indicator->setHidden(status == SideBarFolderViewControllerDelegate::StatusNone);
    if (status != SideBarFolderViewControllerDelegate::StatusNone) {
        auto image = themeImage(status == SideBarFolderViewControllerDelegate::StatusCloud       ? "SidebarCloudImage"
                                : status == SideBarFolderViewControllerDelegate::StatusCloudBusy ? "SidebarCloudBusyImage"
                                                                                                 : "SidebarConversionBusyImage");
        if (image != indicator->image()) {
            indicator->setImage(image);
            cell->setNeedsLayout();
        }
    }
    return cell;
}

double SideBarFoldersViewController::middleOfRow(int row) {
    auto table = tableView();
    const gfx::Rect r = table->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    return r.y() + r.height() / 2 - table->contentOffset().y;
}

void SideBarFoldersViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    lastSelectedYPosition_ = middleOfRow(indexPath.row);
    if (auto d = folderDelegate()) d->selectedIndex(std::uint32_t(indexPath.row), *this);
    tableView.deselectRowAtIndexPath(indexPath, true);
    tableView.reloadData();
}
