#pragma once
// One row of a side bar folder list: the folder picture, the title and a status picture at the
// right end; every row but the first has a divider line along its top.
//
// Main thread only.

#include "Classes/Frame/iPad/SideBarCellDividerView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"

#include <memory>

class SideBarFolderCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    SideBarFolderCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setLabelFont(gfx::Font::Ptr font) { label_->setFont(std::move(font)); }
    void setLabelTextColor(gfx::Color color);
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::ImageView>& indicatorImageView() const { return indicatorImageView_; }
    const std::shared_ptr<SideBarCellDividerView>& divider() const { return divider_; }
    const gfx::EdgeInsets& labelPadding() const { return labelPadding_; }
    void setLabelPadding(const gfx::EdgeInsets& padding) {
        labelPadding_ = padding;
        setNeedsLayout();
    }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<SideBarCellDividerView> divider_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::ImageView> indicatorImageView_;
    std::shared_ptr<ui::Label> label_;
    gfx::EdgeInsets labelPadding_{0, 12, 5, 100};
    gfx::Color labelTextColor_ = gfx::Color::white(0.83);
};
