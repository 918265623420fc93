#include "Platform/UIKit/CollectionReusableView.h"

FND_DEFINE_CLASS(ui::CollectionReusableView, "UICollectionReusableView", ui::View, c) {
    c.factory();
}

namespace ui {

CollectionReusableView::CollectionReusableView(Rect frame) : View(frame) {}

CollectionReusableView::~CollectionReusableView() = default;

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& a) {
    // The frame goes on without the transform, which then acts about the element's centre.
    layer()->setTransform(gfx::Transform3D::identity());
    setFrame(a.frame());
    layer()->setTransform(a.transform3D());
    setAlpha(a.alpha());
    setHidden(a.isHidden());
}

} // namespace ui
