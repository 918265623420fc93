#include "Platform/UIKit/CollectionViewLayout.h"

#include "Platform/UIKit/CollectionView.h"

FND_DEFINE_CLASS(ui::CollectionViewLayout, "UICollectionViewLayout", fnd::Object, c) {
    c.factory();
}

namespace ui {

CollectionViewLayout::CollectionViewLayout() = default;

CollectionViewLayout::~CollectionViewLayout() = default;

CollectionViewLayout::AttributesList CollectionViewLayout::layoutAttributesForElementsInRect(const Rect&) {
    return {};
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayout::layoutAttributesForItemAtIndexPath(const IndexPath&) {
    return nullptr;
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(const std::string&,
                                                                                                    const IndexPath&) {
    return nullptr;
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayout::layoutAttributesForDecorationViewOfKind(const std::string&,
                                                                                                 const IndexPath&) {
    return nullptr;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect&) {
    return false;
}

void CollectionViewLayout::invalidateLayout() {
    invalid_ = true;
    if (collectionView_) collectionView_->setNeedsLayout();
}

void CollectionViewLayout::registerDecorationViewOfKind(const std::string& kind, ViewFactory factory) {
    if (factory)
        decorations_[kind] = std::move(factory);
    else
        decorations_.erase(kind);
}

CollectionViewLayout::ViewFactory CollectionViewLayout::decorationViewFactory(const std::string& kind) const {
    auto it = decorations_.find(kind);
    return it == decorations_.end() ? nullptr : it->second;
}

} // namespace ui
