#include "Classes/Browsing/CollectionHeaderFooter.h"

FND_DEFINE_CLASS(CollectionHeaderFooter, "CollectionHeaderFooter", ui::CollectionReusableView, c) {
    c.factory();
}

CollectionHeaderFooter::CollectionHeaderFooter(gfx::Rect frame) : CollectionReusableView(frame) {
    setBackgroundColor(std::nullopt);
}

void CollectionHeaderFooter::setView(ui::View::Ptr view) {
    view_ = std::move(view);
    if (!view_) return;
    view_->setFrame(bounds());
    addSubview(view_);
}

void CollectionHeaderFooter::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    if (view_) view_->setFrame(bounds());
}
