#pragma once
// A cell showing one control alone, flush with the row's right edge (a segmented control).
// Main thread only.

#include "Platform/UIKit/TableViewCell.h"

class ControlCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    explicit ControlCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         std::string reuseIdentifier = {});
    ~ControlCell() override;

    const ui::View::Ptr& view() const { return view_; }
    void setView(const ui::View::Ptr& view);

protected:
    void layoutSubviews() override;

private:
    ui::View::Ptr view_;
};
