#include "External/libraries/HXUI/HXStackBarLegendItemView.h"

#include <algorithm>

FND_DEFINE_CLASS(HXStackBarLegendItemView, "HXStackBarLegendItemView", ui::View, c) {
    c.factory();
}

HXStackBarLegendItemView::HXStackBarLegendItemView(gfx::Rect frame)
    : View(frame), labelView_(std::make_shared<ui::Label>()), subLabelView_(std::make_shared<ui::Label>()),
      legendImageView_(std::make_shared<ui::ImageView>()) {
    for (const auto& label : {labelView_, subLabelView_}) {
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextColor(gfx::Color::whiteColor());
        label->setNumberOfLines(2);
    }
    labelView_->setFont(gfx::Font::boldSystemFont(12));
    subLabelView_->setFont(gfx::Font::systemFont(12));
    subLabelView_->setLineBreakMode(gfx::LineBreakMode::Clip);
    addSubview(legendImageView_);
    addSubview(labelView_);
    addSubview(subLabelView_);
}

void HXStackBarLegendItemView::layoutSubviews() {
    const double w = bounds().width();
    const double h = bounds().height();
    const gfx::Size room{std::max(w - 19, 0.0), h};
    const double labelHeight = std::min(labelView_->sizeThatFits(room).height, h);
    labelView_->setFrame(gfx::Rect(19, 0, room.width, labelHeight));
    const double subHeight = std::min(subLabelView_->sizeThatFits(room).height, h);
    subLabelView_->setFrame(gfx::Rect(19, labelHeight, room.width, subHeight));
    legendImageView_->setFrame(gfx::Rect(0, 0, 15, 15));
}
