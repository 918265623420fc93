#pragma once
// The grid's flow layout: it groups the laid-out cells into rows, puts each row's cells at its top
// or on its centre line as the delegate answers (GridLayoutDelegate), and adds one background
// decoration per row, the full width of the collection and 10 points taller than the row's
// tallest cell, behind the cells. A cell that would stick out past the content's width is left
// out (it still counts for its row); the cells shown are rounded outwards to whole points.
//
// Row geometry is kept by the index path of the row's first item, so that asking for a row's
// decoration later is a lookup.

#include "Classes/Browsing/GridRowDefinition.h"
#include "Platform/UIKit/CollectionViewFlowLayout.h"

#include <map>
#include <optional>

class GridLayout : public ui::CollectionViewFlowLayout {
    FND_OBJECT()
public:
    static constexpr double kRowBackgroundExtraHeight = 10.0;

    GridLayout();

    bool shouldInvalidateBounds() const { return shouldInvalidateBounds_; }
    void setShouldInvalidateBounds(bool on) { shouldInvalidateBounds_ = on; }
    // None until the first pass over the elements.
    const std::optional<std::map<ui::IndexPath, GridRowDefinition>>& rowDefinitions() const { return rowDefinitions_; }

    bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) override;
    AttributesList layoutAttributesForElementsInRect(const gfx::Rect& rect) override;
    ui::CollectionViewLayoutAttributes::Ptr layoutAttributesForDecorationViewOfKind(const std::string& kind,
                                                                                  const ui::IndexPath& indexPath) override;
    // Stores the row and answers its decoration.
    ui::CollectionViewLayoutAttributes::Ptr decorationForRow(int row, double height, double rowY);
    void verticalAlignAttributes(const AttributesList& cells, double rowHeight);

private:
    std::optional<std::map<ui::IndexPath, GridRowDefinition>> rowDefinitions_;
    bool shouldInvalidateBounds_ = false;
};
