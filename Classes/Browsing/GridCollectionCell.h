#pragma once
// The grid cell with the texts under a thumbnail of fixed shape (folders, videos, conversions):
// the name under the thumbnail, the detail line under the name (after the watched mark when it
// shows one), the ring centred on the thumbnail (0.6 of its smaller side), and the badge and the
// status picture centred on the picture's top-right corner.

#include "Classes/Browsing/CollectionCell.h"

class GridCollectionCell : public CollectionCell {
    FND_OBJECT()
public:
    explicit GridCollectionCell(gfx::Rect frame = {});

protected:
    void layoutSubviews() override;
    void layoutSubviewsDefault();
};
