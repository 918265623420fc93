#pragma once
// The list content controller's view: a plain table without separators filling it. A change of
// size keeps the list's scroll position. A touch that ends on it is reported through touchesEnded.

#include "Platform/UIKit/TableView.h"

#include <functional>
#include <memory>

class FileListView : public ui::View {
    FND_OBJECT()
public:
    explicit FileListView(gfx::Rect frame = {});

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    std::function<void()> touchesEndedHandler;

    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::TableView> tableView_;
};
