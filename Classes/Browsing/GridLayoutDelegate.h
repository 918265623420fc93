#pragma once
// The grid layout's question to the collection view's delegate: 0 puts an item at the top of its
// row; any other answer leaves it on the row's centre line. The collection view's delegate adopts
// it beside the flow layout's delegate protocol.

#include "Platform/UIKit/CollectionViewFlowLayout.h"

class GridLayoutDelegate {
public:
    virtual ~GridLayoutDelegate() = default;
    virtual int collectionViewVerticalAlignForItemAtIndexPath(ui::CollectionView& collectionView,
                                                              ui::CollectionViewLayout& layout,
                                                              const ui::IndexPath& indexPath) = 0;
};
