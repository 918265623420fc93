#pragma once
// A controller whose view is a table: it makes the table in the style it was given, and is the
// table's data source and delegate. Subclasses answer the table's questions by overriding the
// data source and delegate operations; the base answers none (no rows).
//
// Main thread only.

#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

namespace ui {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    FND_OBJECT()
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);
    ~TableViewController() override;

    TableViewStyle tableViewStyle() const { return style_; }
    // Chooses the table's style for a controller made plainly (by class name); it has no effect
    // once the view is loaded.
    virtual void initWithStyle(TableViewStyle style);
    // The view as a table (the view is loaded first).
    std::shared_ptr<TableView> tableView();

    // TableViewDataSource: nothing to show.
    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                  const IndexPath& indexPath) override;

protected:
    // A table of the main screen's application frame, resizing with its superview.
    void loadView() override;

private:
    TableViewStyle style_;
};

} // namespace ui
