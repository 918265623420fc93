#pragma once
// The recycling grid's data source and delegate. The first five are always asked; the rest are
// optional.

#include "Platform/Foundation/Geometry.h"

#include <memory>

class GridItemView;
class GridListView;

class GridListViewDelegate {
public:
    virtual ~GridListViewDelegate() = default;

    virtual int numberOfItemsInListView(GridListView& grid) = 0;
    // Asked for index 0 only: every item has that size, margins included.
    virtual fnd::Size listViewSizeForItemAtIndex(GridListView& grid, int index) = 0;
    // An item filled for the index, usually taken with dequeueReusableCellWithIdentifier.
    virtual std::shared_ptr<GridItemView> listViewItemForIndex(GridListView& grid, int index) = 0;
    virtual bool listViewCanSelectItemAtIndex(GridListView& grid, int index) = 0;
    virtual void listViewDidSelectItemAtIndex(GridListView& grid, int index) = 0;

    virtual void listViewDidLongSelectItemAtIndex(GridListView& grid, int index) { (void)grid, (void)index; }
    virtual void listViewWasTouched(GridListView& grid) { (void)grid; }
    virtual void listViewDeleteItemAtIndex(GridListView& grid, int index) { (void)grid, (void)index; }
    virtual void listViewEditItemAtIndex(GridListView& grid, int index) { (void)grid, (void)index; }
};
