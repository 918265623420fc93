#include "Platform/UIKit/CollectionViewLayoutAttributes.h"

FND_DEFINE_CLASS(ui::CollectionViewLayoutAttributes, "UICollectionViewLayoutAttributes", fnd::Object, c) {
    c.factory();
}

namespace ui {

CollectionViewLayoutAttributes::Ptr CollectionViewLayoutAttributes::copy() const {
    auto c = std::make_shared<CollectionViewLayoutAttributes>();
    c->assign(*this);
    return c;
}

void CollectionViewLayoutAttributes::assign(const CollectionViewLayoutAttributes& o) {
    indexPath_ = o.indexPath_;
    category_ = o.category_;
    kind_ = o.kind_;
    frame_ = o.frame_;
    transform3D_ = o.transform3D_;
    alpha_ = o.alpha_;
    zIndex_ = o.zIndex_;
    hidden_ = o.hidden_;
}

void CollectionViewLayoutAttributes::setElement(CollectionElementCategory category, std::optional<std::string> kind,
                                                IndexPath indexPath) {
    category_ = category;
    kind_ = std::move(kind);
    indexPath_ = indexPath;
}

void CollectionViewLayoutAttributes::setCenter(gfx::Point center) {
    frame_.origin = {center.x - frame_.width() / 2, center.y - frame_.height() / 2};
}

void CollectionViewLayoutAttributes::setSize(gfx::Size size) {
    gfx::Point c = center();
    frame_.size = size;
    setCenter(c);
}

} // namespace ui
