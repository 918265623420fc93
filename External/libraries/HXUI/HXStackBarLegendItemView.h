#pragma once
// One column of a usage bar's legend: a 15-point colour swatch, the segment's label in bold and
// its sub-label under it, both white on clear, at most two lines each.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>

class HXStackBarLegendItemView : public ui::View {
    FND_OBJECT()
public:
    explicit HXStackBarLegendItemView(gfx::Rect frame = {});

    const std::shared_ptr<ui::Label>& labelView() const { return labelView_; }
    const std::shared_ptr<ui::Label>& subLabelView() const { return subLabelView_; }
    const std::shared_ptr<ui::ImageView>& legendImageView() const { return legendImageView_; }

    void setLabelColor(gfx::Color color) { labelView_->setTextColor(color); }
    void setSubLabelColor(gfx::Color color) { subLabelView_->setTextColor(color); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> labelView_;
    std::shared_ptr<ui::Label> subLabelView_;
    std::shared_ptr<ui::ImageView> legendImageView_;
};
