#include "External/libraries/HXUI/Settings/ControlCell.h"

#include <cmath>

FND_DEFINE_CLASS(ControlCell, "ControlCell", ui::TableViewCell, c) {
    c.factory();
}

using ui::Rect;

ControlCell::ControlCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto clear = std::make_shared<ui::View>(bounds());
    clear->setBackgroundColor(gfx::Color::clear());
    setBackgroundView(clear);
    setBackgroundColor(gfx::Color::clear());
}

ControlCell::~ControlCell() = default;

void ControlCell::setView(const ui::View::Ptr& view) {
    if (view_ && view_ != view) view_->removeFromSuperview();
    view_ = view;
    if (view_) {
        view_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleRightMargin);
        contentView()->insertSubviewAtIndex(view_, 0);
    }
    setNeedsLayout();
}

void ControlCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!view_) return;
    const Rect content = contentView()->bounds();
    const Rect f = view_->frame();
    view_->setFrame(Rect(content.width() - f.width(), std::round((content.height() - f.height()) / 2), f.width(),
                         bounds().height() - 2));
}
