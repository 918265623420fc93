#include "Classes/Browsing/GridLayout.h"

#include "Classes/Browsing/GridBackgroundDecorationLayoutAttributes.h"
#include "Classes/Browsing/GridLayoutDelegate.h"
#include "Classes/Browsing/GridRowBackgroundView.h"

FND_DEFINE_CLASS(GridLayout, "GridLayout", ui::CollectionViewFlowLayout, c) {
    c.factory();
}

GridLayout::GridLayout() = default;

bool GridLayout::shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) {
    return shouldInvalidateBounds_ || CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(newBounds);
}

ui::CollectionViewLayout::AttributesList GridLayout::layoutAttributesForElementsInRect(const gfx::Rect& rect) {
    if (!rowDefinitions_) rowDefinitions_.emplace();
    AttributesList result;
    AttributesList row;
    double rowHeight = 0, rowTop = 0; // a top of 0 counts as not yet set
    int rowKey = 0;
    double previousY = 0, previousHeight = 0;
    const double contentWidth = collectionViewContentSize().width;
    auto closeRow = [&] {
        verticalAlignAttributes(row, rowHeight);
        if (auto decoration = decorationForRow(rowKey, rowHeight, rowTop)) result.push_back(decoration);
        row.clear();
        rowTop = 0;
    };
    for (auto& a : CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect)) {
        if (a->representedElementKind()) {
            result.push_back(a);
            continue;
        }
        const gfx::Rect f = a->frame();
        if (previousHeight > 0 && f.y() >= previousY + previousHeight) {
            closeRow();
            rowHeight = f.height();
        }
        if (row.empty()) rowKey = a->indexPath().item();
        row.push_back(a);
        if (f.maxX() <= contentWidth) {
            a->setFrame(gfx::integral(f));
            result.push_back(a);
        }
        if (rowTop == 0 || f.y() < rowTop) rowTop = f.y();
        if (f.height() > rowHeight) rowHeight = f.height();
        previousY = f.y();
        previousHeight = f.height();
    }
    if (!row.empty()) closeRow();
    return result;
}

ui::CollectionViewLayoutAttributes::Ptr GridLayout::decorationForRow(int row, double height, double rowY) {
    const ui::IndexPath ip{0, row};
    if (!rowDefinitions_) rowDefinitions_.emplace();
    (*rowDefinitions_)[ip] = GridRowDefinition{rowY, height};
    return layoutAttributesForDecorationViewOfKind(GridRowBackgroundView::kKind, ip);
}

ui::CollectionViewLayoutAttributes::Ptr GridLayout::layoutAttributesForDecorationViewOfKind(const std::string&,
                                                                                          const ui::IndexPath& ip) {
    auto a = ui::CollectionViewLayoutAttributes::forDecorationView<GridBackgroundDecorationLayoutAttributes>(
        GridRowBackgroundView::kKind, ip);
    const double width = collectionView() ? collectionView()->bounds().width() : 0;
    std::optional<GridRowDefinition> def;
    if (rowDefinitions_)
        if (auto it = rowDefinitions_->find(ip); it != rowDefinitions_->end()) def = it->second;
    a->setFrame(def ? gfx::Rect(0, def->rowMinY, width, def->rowHeight + kRowBackgroundExtraHeight)
                    : gfx::Rect(0, 0, width, kRowBackgroundExtraHeight));
    a->setZIndex(-1);
    return a;
}

void GridLayout::verticalAlignAttributes(const AttributesList& cells, double rowHeight) {
    auto* cv = collectionView();
    auto delegate = cv ? cv->delegate() : nullptr;
    auto* grid = dynamic_cast<GridLayoutDelegate*>(delegate.get());
    if (!grid) return;
    for (const auto& a : cells) {
        if (grid->collectionViewVerticalAlignForItemAtIndexPath(*cv, *this, a->indexPath()) != 0) continue;
        const gfx::Point c = a->center();
        a->setCenter({c.x, c.y - (rowHeight - a->size().height) * 0.5});
    }
}
