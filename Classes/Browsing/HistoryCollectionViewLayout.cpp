#include "Classes/Browsing/HistoryCollectionViewLayout.h"

#include "External/libraries/Core/DeviceType.h"

#include <algorithm>
#include <numbers>

FND_DEFINE_CLASS(HistoryCollectionViewLayout, "HistoryCollectionViewLayout", ui::CollectionViewFlowLayout, c) {
    c.factory();
}

HistoryCollectionViewLayout::Tilt HistoryCollectionViewLayout::tilt() {
    return DeviceType::isiPadUI() ? kPadTilt : kPhoneTilt;
}

void HistoryCollectionViewLayout::applyTilt(ui::CollectionViewLayoutAttributes& a, double o, double W,
                                            const Tilt& k) {
    const double x = a.frame().x();
    const double w = a.frame().width();
    double t = 0;
    double direction = 0;
    if (x < o - k.edgeMargin) {
        t = std::min((o - k.edgeMargin - x) / k.fadeDistance, 1.0);
        direction = 1;
    } else if (x + w > o + W + k.edgeMargin) {
        t = std::min((x + w - (o + W + k.edgeMargin)) / k.fadeDistance, 1.0);
        direction = -1;
    }
    if (direction == 0) {
        a.setTransform3D(gfx::Transform3D::identity());
        a.setAlpha(1.0);
        return;
    }
    const double degrees = direction * k.largestAngle * t;
    gfx::Transform3D transform;
    transform.m34 = kPerspective;
    transform = transform.translated(direction * k.shift * t, 0, kDepth * t);
    transform = transform.rotated(degrees / 180.0 * std::numbers::pi, 0, 1, 0);
    a.setTransform3D(transform);
    a.setAlpha(std::max(1.0 - 0.5 * t, 0.5));
}

bool HistoryCollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const ui::Rect&) {
    return true;
}

ui::CollectionViewLayoutAttributes::Ptr
HistoryCollectionViewLayout::layoutAttributesForItemAtIndexPath(const ui::IndexPath& indexPath) {
    auto attributes = CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(indexPath);
    auto* view = collectionView();
    if (!attributes || !view) return attributes;
    applyTilt(*attributes, view->contentOffset().x, view->frame().width(), tilt());
    return attributes;
}

ui::CollectionViewLayout::AttributesList HistoryCollectionViewLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) {
    auto list = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    for (auto& attributes : list) {
        if (attributes->representedElementCategory() != ui::CollectionElementCategory::Cell) continue;
        if (auto tilted = layoutAttributesForItemAtIndexPath(attributes->indexPath())) attributes = tilted;
    }
    return list;
}
