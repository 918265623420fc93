#include "Platform/UIKit/TableViewController.h"

#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(ui::TableViewController, "UITableViewController", ui::ViewController, c) {
    c.factory();
    c.method("initWithStyle:", &ui::TableViewController::initWithStyle);
}

namespace ui {

TableViewController::TableViewController(TableViewStyle style) : style_(style) {}

TableViewController::~TableViewController() = default;

void TableViewController::initWithStyle(TableViewStyle style) {
    if (!isViewLoaded()) style_ = style;
}

std::shared_ptr<TableView> TableViewController::tableView() {
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>(Screen::mainScreen()->applicationFrame(), style_);
    table->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    auto self = sharedSelf<TableViewController>();
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setView(table);
}

int TableViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return 0;
}

std::shared_ptr<TableViewCell> TableViewController::tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) {
    return nullptr;
}

} // namespace ui
