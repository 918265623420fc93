#pragma once
// A cell with a bold name at the left and a view at the right. Main thread only.

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"

class DisplayCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    explicit DisplayCell(ui::Rect frame = ui::Rect(0, 0, 320, 44), std::string reuseIdentifier = {});
    ~DisplayCell() override;

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const ui::View::Ptr& view() const { return view_; }
    void setView(const ui::View::Ptr& view);

    void setSelected(bool selected, bool animated) override;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> nameLabel_;
    ui::View::Ptr view_;
};
