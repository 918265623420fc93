#include "External/libraries/HXUI/Settings/DisplayCell.h"

#include <cmath>

FND_DEFINE_CLASS(DisplayCell, "DisplayCell", ui::TableViewCell, c) {
    c.factory();
}

using ui::Rect;

DisplayCell::DisplayCell(Rect frame, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setFrame(frame);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    nameLabel_ = std::make_shared<ui::Label>(frame);
    nameLabel_->setFont(gfx::Font::boldSystemFont(18));
    nameLabel_->setTextColor(gfx::Color::black());
    nameLabel_->setHighlightedTextColor(gfx::Color::black());
    nameLabel_->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(nameLabel_);
}

DisplayCell::~DisplayCell() = default;

void DisplayCell::setView(const ui::View::Ptr& view) {
    if (view_ && view_ != view && view_->superview() == contentView()) view_->removeFromSuperview();
    view_ = view;
    if (view_) contentView()->addSubview(view_);
    setNeedsLayout();
}

void DisplayCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    nameLabel_->setHighlighted(selected);
}

void DisplayCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const Rect c = contentView()->bounds();
    nameLabel_->setFrame(Rect(c.x() + 8, 12, c.width(), 20));
    if (!view_) return;
    if (view_->isKindOfClass("UIPageControl")) {
        Rect f = view_->frame();
        view_->setFrame(Rect(f.x(), f.y(), 160, f.height()));
    }
    const Rect f = view_->frame();
    view_->setFrame(
        Rect(c.width() - f.width() - 8, std::round((c.height() - f.height()) / 2), f.width(), f.height()));
}
