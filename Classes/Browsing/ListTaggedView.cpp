#include "Classes/Browsing/ListTaggedView.h"

FND_DEFINE_CLASS(ListTaggedView, "ListTaggedView", ui::ImageView, c) {
    c.factory();
    c.setter("setBackgroundImage:", &ListTaggedView::setBackgroundImage);
    c.setter("setOnIconImage:", &ListTaggedView::setOnIconImage);
    c.setter("setOffIconImage:", &ListTaggedView::setOffIconImage);
}

ListTaggedView::ListTaggedView(gfx::Rect frame) : ImageView(frame) {
    iconView_ = std::make_shared<ui::ImageView>();
    addSubview(iconView_);
    iconView_->setHidden(true);
}

void ListTaggedView::setOnIconImage(gfx::Image::Ptr image) {
    onIconImage_ = std::move(image);
    setIsOn(isOn_);
}

void ListTaggedView::setOffIconImage(gfx::Image::Ptr image) {
    offIconImage_ = std::move(image);
    setIsOn(isOn_);
}

void ListTaggedView::setIsTaggable(bool taggable) {
    isTaggable_ = taggable;
    iconView_->setHidden(!taggable);
    setNeedsLayout();
}

void ListTaggedView::setIsOn(int on) {
    isOn_ = on;
    const gfx::Image::Ptr& icon = on != 0 ? onIconImage_ : offIconImage_;
    if (iconView_->image() != icon) iconView_->setImage(icon);
    // An item untagged after its folder was leaves the half strength behind.
    iconView_->setAlpha(on == 2 ? 0.5 : 1.0);
    setNeedsLayout();
}

void ListTaggedView::layoutSubviews() {
    ImageView::layoutSubviews();
    const gfx::Rect b = bounds();
    const gfx::Size s = iconView_->image() ? iconView_->image()->size() : gfx::Size{};
    iconView_->setFrame(gfx::Rect((b.width() - s.width) * 0.5, (b.height() - s.height) * 0.5, s.width, s.height));
}
