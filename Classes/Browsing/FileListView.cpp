#include "Classes/Browsing/FileListView.h"

FND_DEFINE_CLASS(FileListView, "FileListView", ui::View, c) {
    c.factory();
}

FileListView::FileListView(gfx::Rect frame) : View(frame) {
    tableView_ = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    addSubview(tableView_);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleHeight);
}

void FileListView::layoutSubviews() {
    const gfx::Point offset = tableView_->contentOffset();
    tableView_->setFrame(bounds());
    tableView_->setContentOffset(offset);
    View::layoutSubviews();
}

void FileListView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    if (touchesEndedHandler) touchesEndedHandler();
    View::touchesEnded(touches, event);
}
