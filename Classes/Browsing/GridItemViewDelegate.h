#pragma once
// What a thumbnail of the recycling grid tells its grid; every operation is optional.

class GridItemView;

class GridItemViewDelegate {
public:
    virtual ~GridItemViewDelegate() = default;
    virtual void itemSelected(GridItemView& item) { (void)item; }
    virtual void itemSelectedLongPress(GridItemView& item) { (void)item; }
    virtual void deleteItem(GridItemView& item) { (void)item; }
    virtual void editItem(GridItemView& item) { (void)item; }
};
