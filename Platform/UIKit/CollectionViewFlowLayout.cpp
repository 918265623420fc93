#include "Platform/UIKit/CollectionViewFlowLayout.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::CollectionViewFlowLayout, "UICollectionViewFlowLayout", ui::CollectionViewLayout, c) {
    c.factory();
    c.setter("setMinimumLineSpacing:", &ui::CollectionViewFlowLayout::setMinimumLineSpacing);
    c.setter("setMinimumInteritemSpacing:", &ui::CollectionViewFlowLayout::setMinimumInteritemSpacing);
    c.setter("setItemSize:", &ui::CollectionViewFlowLayout::setItemSize);
    c.setter("setSectionInset:", &ui::CollectionViewFlowLayout::setSectionInset);
}

namespace ui {

CollectionViewFlowLayout::CollectionViewFlowLayout() = default;

CollectionViewFlowLayout::~CollectionViewFlowLayout() = default;

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
    scrollDirection_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::setItemSize(Size size) {
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    minimumLineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
    minimumInteritemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const gfx::EdgeInsets& inset) {
    sectionInset_ = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size) {
    headerReferenceSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size) {
    footerReferenceSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout() {
    entries_.clear();
    items_.clear();
    headers_.clear();
    footers_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv) return;
    const bool v = vertical();
    const Rect b = cv->bounds();
    const double breadth = v ? b.width() : b.height();
    preparedBreadth_ = breadth;
    auto* flow = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate().get());
    auto delegate = cv->delegate(); // kept alive for the pass

    // Work in (along, across) coordinates: along the scroll direction and across it.
    auto rect = [v](double along, double across, double alongSize, double acrossSize) {
        return v ? Rect(across, along, acrossSize, alongSize) : Rect(along, across, alongSize, acrossSize);
    };
    double along = 0;
    const int sections = cv->numberOfSections();
    items_.resize(std::size_t(sections));
    for (int s = 0; s < sections; ++s) {
        const gfx::EdgeInsets in =
            (flow ? flow->collectionViewInsetForSectionAtIndex(*cv, *this, s) : std::nullopt).value_or(sectionInset_);
        const double lineSpacing =
            (flow ? flow->collectionViewMinimumLineSpacingForSectionAtIndex(*cv, *this, s) : std::nullopt)
                .value_or(minimumLineSpacing_);
        const double itemSpacing =
            (flow ? flow->collectionViewMinimumInteritemSpacingForSectionAtIndex(*cv, *this, s) : std::nullopt)
                .value_or(minimumInteritemSpacing_);
        const double leadIn = v ? in.top : in.left, leadOut = v ? in.bottom : in.right;
        const double crossStart = v ? in.left : in.top, crossEnd = breadth - (v ? in.right : in.bottom);

        auto addSupplementary = [&](const char* kind, Size size) -> std::ptrdiff_t {
            const double extent = v ? size.height : size.width;
            if (extent <= 0) return -1;
            auto a = CollectionViewLayoutAttributes::forSupplementaryView(kind, IndexPath{s, 0});
            a->setFrame(rect(along, 0, extent, breadth));
            entries_.push_back({a, along, along + extent});
            along += extent;
            return std::ptrdiff_t(entries_.size()) - 1;
        };
        headers_.push_back(addSupplementary(
            CollectionElementKindSectionHeader,
            (flow ? flow->collectionViewReferenceSizeForHeaderInSection(*cv, *this, s) : std::nullopt)
                .value_or(headerReferenceSize_)));

        along += leadIn;
        const int count = cv->numberOfItemsInSection(s);
        auto& itemEntries = items_[std::size_t(s)];
        itemEntries.reserve(std::size_t(count));
        std::size_t lineFirst = entries_.size();
        double lineThickness = 0, cross = crossStart;
        auto closeLine = [&] {
            // The line's items share its centre line; its extent is set on each.
            for (std::size_t i = lineFirst; i < entries_.size(); ++i) {
                auto& a = *entries_[i].attributes;
                const Rect f = a.frame();
                const double thickness = v ? f.height() : f.width();
                const double at = along + (lineThickness - thickness) / 2;
                a.setFrame(v ? Rect(f.x(), at, f.width(), f.height()) : Rect(at, f.y(), f.width(), f.height()));
                entries_[i].lineStart = along;
                entries_[i].lineEnd = along + lineThickness;
            }
            along += lineThickness;
        };
        for (int i = 0; i < count; ++i) {
            const IndexPath ip{s, i};
            Size size = (flow ? flow->collectionViewSizeForItemAtIndexPath(*cv, *this, ip) : std::nullopt)
                            .value_or(itemSize_);
            size = {std::max(0.0, size.width), std::max(0.0, size.height)};
            const double width = v ? size.width : size.height;   // across
            const double thickness = v ? size.height : size.width; // along
            const bool lineHasItems = entries_.size() > lineFirst;
            if (lineHasItems && cross + itemSpacing + width > crossEnd) {
                closeLine();
                along += lineSpacing;
                lineFirst = entries_.size();
                lineThickness = 0;
                cross = crossStart;
            } else if (lineHasItems) {
                cross += itemSpacing;
            }
            auto a = CollectionViewLayoutAttributes::forCell(ip);
            a->setFrame(rect(along, cross, thickness, width));
            entries_.push_back({a, along, along});
            itemEntries.push_back(entries_.size() - 1);
            cross += width;
            lineThickness = std::max(lineThickness, thickness);
        }
        if (entries_.size() > lineFirst) closeLine();
        along += leadOut;

        footers_.push_back(addSupplementary(
            CollectionElementKindSectionFooter,
            (flow ? flow->collectionViewReferenceSizeForFooterInSection(*cv, *this, s) : std::nullopt)
                .value_or(footerReferenceSize_)));
    }
    contentSize_ = v ? Size{breadth, along} : Size{along, breadth};
}

CollectionViewLayout::AttributesList CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& r) {
    AttributesList out;
    const double lo = vertical() ? r.minY() : r.minX();
    const double hi = vertical() ? r.maxY() : r.maxX();
    // Line extents only grow along the list, so the first line that reaches the rectangle is
    // found by halving.
    auto it = std::partition_point(entries_.begin(), entries_.end(),
                                   [lo](const Entry& e) { return e.lineEnd <= lo; });
    for (; it != entries_.end() && it->lineStart < hi; ++it) {
        if (it->lineEnd <= lo) continue; // an empty line exactly at the edge
        out.push_back(it->attributes->copy());
    }
    return out;
}

CollectionViewLayoutAttributes::Ptr CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath& ip) {
    if (ip.section < 0 || ip.section >= int(items_.size())) return nullptr;
    const auto& section = items_[std::size_t(ip.section)];
    if (ip.row < 0 || ip.row >= int(section.size())) return nullptr;
    return entries_[section[std::size_t(ip.row)]].attributes->copy();
}

CollectionViewLayoutAttributes::Ptr CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& ip) {
    const std::vector<std::ptrdiff_t>* list = kind == CollectionElementKindSectionHeader   ? &headers_
                                              : kind == CollectionElementKindSectionFooter ? &footers_
                                                                                           : nullptr;
    if (!list || ip.section < 0 || ip.section >= int(list->size())) return nullptr;
    const std::ptrdiff_t e = (*list)[std::size_t(ip.section)];
    return e < 0 ? nullptr : entries_[std::size_t(e)].attributes->copy();
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) {
    return (vertical() ? newBounds.width() : newBounds.height()) != preparedBreadth_;
}

} // namespace ui
