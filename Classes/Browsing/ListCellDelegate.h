#pragma once
// What a list row tells its list: its tag mark or the button over its thumbnail was tapped.

class ListCell;

class ListCellDelegate {
public:
    virtual ~ListCellDelegate() = default;
    virtual void listCellWasTagged(ListCell& cell) = 0;
    virtual void listCellSelectedThumbnail(ListCell& cell) = 0;
};
