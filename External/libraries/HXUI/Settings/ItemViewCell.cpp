#include "External/libraries/HXUI/Settings/ItemViewCell.h"

#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"

FND_DEFINE_CLASS(ItemViewCell, "ItemViewCell", ui::TableViewCell, c) {
    c.factory();
}

using ui::Rect;

ItemViewCell::ItemViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier, bool normalStyling)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), normalStyling_(normalStyling) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (!normalStyling_) {
        setBackgroundView(std::make_shared<ui::View>(bounds()));
        backgroundView()->setBackgroundColor(gfx::Color::clear());
        setBackgroundColor(gfx::Color::clear());
        contentView()->setBackgroundColor(gfx::Color::clear());
    }
}

ItemViewCell::~ItemViewCell() = default;

void ItemViewCell::setContentPadding(const gfx::EdgeInsets& padding) {
    contentPadding_ = padding;
    setNeedsLayout();
}

void ItemViewCell::setViewAlignment(int alignment) {
    viewAlignment_ = alignment;
    setNeedsLayout();
}

void ItemViewCell::setView(ui::View::Ptr view) {
    if (view_ && view_ != view && view_->superview().get() == this) view_->removeFromSuperview();
    view_ = std::move(view);
    if (view_ && superview()) addSubview(view_);
    setNeedsLayout();
}

void ItemViewCell::willMoveToSuperview(const ui::View::Ptr& newSuperview) {
    ui::TableViewCell::willMoveToSuperview(newSuperview);
    if (newSuperview && view_ && view_->superview().get() != this) addSubview(view_);
}

void ItemViewCell::layoutSubviews() {
    if (normalStyling_) ui::TableViewCell::layoutSubviews();
    if (!view_) return;
    const Rect f = view_->frame();
    if (viewAlignment_ == kAlignmentCenter)
        view_->setFrame(RectMakeRounded((bounds().width() - f.width()) / 2, contentPadding_.top, f.width(), f.height()));
    else
        view_->setFrame(Rect(0, 0, f.width(), f.height()));
}
