#include "Classes/Browsing/SafeMediaViewController.h"

#include "Classes/Frame/SegmentedViewController.h"
#include "Classes/LayeredNavigationController/LayerController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "Classes/Model/Folder.h"
#include "Platform/UIKit/Application.h"
#include "Classes/Model/MediaFile.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(SafeMediaViewController, "SafeMediaViewController", ui::TableViewController, c) {
    c.factory();
    c.method("setFolder:", &SafeMediaViewController::setFolder);
    c.method("setFileSystemTypes:", &SafeMediaViewController::setFileSystemTypes);
    c.method("setCurrentUIPosition:", &SafeMediaViewController::setCurrentUIPosition);
    c.method("reloadData", &SafeMediaViewController::reloadData);
    c.method("setSegmentedViewController:", &SafeMediaViewController::setSegmentedViewController);
}

SafeMediaViewController::SafeMediaViewController() = default;

SafeMediaViewController::SafeMediaViewController(std::shared_ptr<Folder> folder) : folder_(std::move(folder)) {}

SafeMediaViewController::~SafeMediaViewController() = default;

void SafeMediaViewController::setFolder(std::shared_ptr<Folder> folder) {
    folder_ = std::move(folder);
    if (isViewLoaded()) reloadData();
}

std::vector<std::shared_ptr<MediaFile>> SafeMediaViewController::loadItems() {
    if (!folder_) return {};
    folder_->loadAllSubItems();
    return folder_->mediaSubItems();
}

void SafeMediaViewController::reloadData() {
    items_ = loadItems();
    if (!isViewLoaded()) return;
    tableView()->reloadData();
    if (currentUIPosition_ > 0) tableView()->setContentOffset({0, currentUIPosition_});
    currentUIPosition_ = 0;
}

void SafeMediaViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(ui::look::color("BackgroundColor"));
    table->setSeparatorColor(ui::look::color("SeparatorColor"));
    table->setRowHeight(ui::look::metric("ButtonHeight"));
}

void SafeMediaViewController::viewWillAppear(bool animated) {
    ui::TableViewController::viewWillAppear(animated);
    reloadData();
}

void SafeMediaViewController::viewDidLayoutSubviews() {
    ui::TableViewController::viewDidLayoutSubviews();
    // A layer's bar and a segmented header lie over the list: its rows start below them, and
    // the layer's toolbar covers its foot.
    gfx::EdgeInsets inset;
    if (auto item = layeredNavigationItem(*this); item && item->hasChrome()) {
        inset.top = ui::Application::sharedApplication().statusBarHeight() + LayerController::kBarHeight;
        inset.bottom = LayerController::kBarHeight;
    }
    if (auto segmented = segmentedViewController_.lock(); segmented && !segmented->headerHidden())
        inset.top += segmented->headerHeight();
    auto table = tableView();
    if (table->contentInset() == inset) return;
    const bool atTop = table->contentOffset().y <= -table->contentInset().top;
    table->setContentInset(inset);
    if (atTop) table->setContentOffset({0, -inset.top});
}

int SafeMediaViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(items_.size());
}

std::shared_ptr<ui::TableViewCell> SafeMediaViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                           const ui::IndexPath& path) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "item");
    cell->setBackgroundColor(ui::look::color("SurfaceColor"));
    auto label = cell->textLabel();
    label->setTextColor(ui::look::color("TextColor"));
    label->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeTitle")));
    if (path.row >= 0 && path.row < static_cast<int>(items_.size()))
        label->setText(items_[static_cast<std::size_t>(path.row)]->title().value_or(""));
    if (path.row < static_cast<int>(items_.size()) &&
        std::dynamic_pointer_cast<Folder>(items_[static_cast<std::size_t>(path.row)]))
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

std::shared_ptr<ui::ViewController> SafeMediaViewController::screenForFolder(const std::shared_ptr<Folder>& folder) {
    auto screen = std::make_shared<SafeMediaViewController>(folder);
    screen->setFileSystemTypes(fileSystemTypes_);
    screen->setTitle(folder->title().value_or(""));
    return screen;
}

void SafeMediaViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(items_.size())) return;
    auto folder = std::dynamic_pointer_cast<Folder>(items_[static_cast<std::size_t>(path.row)]);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (folder && nav) nav->pushViewController(screenForFolder(folder), true);
}
