#pragma once
// A cell that shows an arbitrary view: placed at its own size at the top left, or centred
// (alignment 4) under the top padding. Without normal styling the cell draws nothing of its own.
// Main thread only.

#include "Platform/UIKit/TableViewCell.h"

class ItemViewCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    static constexpr int kAlignmentCenter = 4;

    explicit ItemViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          std::string reuseIdentifier = {}, bool normalStyling = false);
    ~ItemViewCell() override;

    bool normalStyling() const { return normalStyling_; }
    void setNormalStyling(bool on) { normalStyling_ = on; }
    const gfx::EdgeInsets& contentPadding() const { return contentPadding_; }
    void setContentPadding(const gfx::EdgeInsets& padding);
    int viewAlignment() const { return viewAlignment_; }
    void setViewAlignment(int alignment);
    const ui::View::Ptr& view() const { return view_; }
    void setView(ui::View::Ptr view);

protected:
    void willMoveToSuperview(const ui::View::Ptr& newSuperview) override;
    void layoutSubviews() override;

private:
    bool normalStyling_;
    gfx::EdgeInsets contentPadding_{};
    int viewAlignment_ = 0;
    ui::View::Ptr view_;
};
