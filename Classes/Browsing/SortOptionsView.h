#pragma once
// The view of the sort popover: one borderless table filling it.
//
// Main thread only.

#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class SortOptionsView : public ui::View {
    FND_OBJECT()
public:
    explicit SortOptionsView(gfx::Rect frame = {});

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<ui::TableView> table) { tableView_ = std::move(table); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::TableView> tableView_;
};
