#include "Platform/UIKit/CollectionViewCell.h"

FND_DEFINE_CLASS(ui::CollectionViewCell, "UICollectionViewCell", ui::CollectionReusableView, c) {
    c.factory();
}

namespace ui {

CollectionViewCell::CollectionViewCell(Rect frame) : CollectionReusableView(frame) {
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setBackgroundColor(std::nullopt);
    contentView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::setBackgroundView(const View::Ptr& view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) {
        view->setFrame(bounds());
        insertSubviewAtIndex(view, 0);
    }
    updateBackgrounds();
}

void CollectionViewCell::setSelectedBackgroundView(const View::Ptr& view) {
    if (view == selectedBackgroundView_) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    if (view) {
        view->setFrame(bounds());
        insertSubviewBelowSubview(view, contentView_);
    }
    updateBackgrounds();
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds() {
    const bool lit = selected_ || highlighted_;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!lit);
    if (backgroundView_) backgroundView_->setHidden(lit && selectedBackgroundView_);
}

void CollectionViewCell::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    const Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

} // namespace ui
