#include "Classes/Browsing/SortOptionsView.h"

FND_DEFINE_CLASS(SortOptionsView, "SortOptionsView", ui::View, c) {
    c.factory();
}

SortOptionsView::SortOptionsView(gfx::Rect frame)
    : ui::View(frame), tableView_(std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Plain)) {
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setBackgroundView(std::make_shared<ui::View>());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    addSubview(tableView_);
}

void SortOptionsView::layoutSubviews() {
    ui::View::layoutSubviews();
    tableView_->setFrame(bounds());
}
