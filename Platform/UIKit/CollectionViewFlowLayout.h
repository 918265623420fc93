#pragma once
// The flow layout: each section's items in lines across the collection view, one line after
// another along the scroll direction, with the section's header before its items and its footer
// after them.
//
// Vertical scrolling (the default) fills rows from the left; horizontal scrolling fills columns
// from the top. The line-filling rule: a line starts at the section's leading inset, each item
// follows the one before it at the minimum inter-item spacing, and an item that would cross the
// trailing inset starts the next line; the items of a line share its centre line across the
// scroll direction and the line is as thick as its largest item. Left-over room stays at the end
// of the line (it is not spread between the items). An item larger than the line alone still
// takes a line of its own and sticks out past the trailing inset. Lines follow each other at the
// minimum line spacing.
//
// Headers and footers span the collection view across the scroll direction and take their
// reference size along it (height when vertical, width when horizontal); a zero size shows none.
//
// Sizes, insets, spacings and reference sizes come from the collection view's delegate when it
// is a CollectionViewDelegateFlowLayout that answers them, else from the layout's properties.

#include "Platform/UIKit/CollectionView.h"
#include "Platform/UIKit/CollectionViewLayout.h"

#include <optional>
#include <vector>

namespace ui {

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// The flow layout's questions to the collection view's delegate; none (the default) means the
// layout's own value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<Size> collectionViewSizeForItemAtIndexPath(CollectionView& collectionView,
                                                                     CollectionViewLayout& layout,
                                                                     const IndexPath& indexPath) {
        (void)collectionView, (void)layout, (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<gfx::EdgeInsets> collectionViewInsetForSectionAtIndex(CollectionView& collectionView,
                                                                                CollectionViewLayout& layout,
                                                                                int section) {
        (void)collectionView, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewMinimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                                    CollectionViewLayout& layout,
                                                                                    int section) {
        (void)collectionView, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<double>
    collectionViewMinimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView, CollectionViewLayout& layout,
                                                           int section) {
        (void)collectionView, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<Size> collectionViewReferenceSizeForHeaderInSection(CollectionView& collectionView,
                                                                              CollectionViewLayout& layout,
                                                                              int section) {
        (void)collectionView, (void)layout, (void)section;
        return std::nullopt;
    }
    virtual std::optional<Size> collectionViewReferenceSizeForFooterInSection(CollectionView& collectionView,
                                                                              CollectionViewLayout& layout,
                                                                              int section) {
        (void)collectionView, (void)layout, (void)section;
        return std::nullopt;
    }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
    FND_OBJECT()
public:
    CollectionViewFlowLayout();
    ~CollectionViewFlowLayout() override;

    CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(CollectionViewScrollDirection direction);
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    gfx::EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const gfx::EdgeInsets& inset);
    Size headerReferenceSize() const { return headerReferenceSize_; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return footerReferenceSize_; }
    void setFooterReferenceSize(Size size);

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    AttributesList layoutAttributesForElementsInRect(const Rect& rect) override;
    CollectionViewLayoutAttributes::Ptr layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) override;
    CollectionViewLayoutAttributes::Ptr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                 const IndexPath& indexPath) override;
    // When the collection view's size across the scroll direction changes.
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) override;

private:
    // One element with the extent of its line along the scroll direction.
    struct Entry {
        CollectionViewLayoutAttributes::Ptr attributes;
        double lineStart = 0, lineEnd = 0;
    };
    bool vertical() const { return scrollDirection_ == CollectionViewScrollDirection::Vertical; }

    CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;
    Size itemSize_{50, 50};
    double minimumLineSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    gfx::EdgeInsets sectionInset_;
    Size headerReferenceSize_;
    Size footerReferenceSize_;

    // The prepared layout, in order (for each section: header, items, footer).
    std::vector<Entry> entries_;
    std::vector<std::vector<std::size_t>> items_; // per section, the entry of each item
    std::vector<std::ptrdiff_t> headers_, footers_; // per section, the entry or -1
    Size contentSize_;
    double preparedBreadth_ = -1; // the collection view's size across the scroll direction
};

} // namespace ui
