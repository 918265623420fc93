#pragma once
// The grid cell whose thumbnail takes the picture's own shape (photos): the ring (0.4 of the
// smaller of the width and 0.8 of the height) centred on the thumbnail, the status picture on the
// picture's top-right corner, and the tag mark exactly over the picture.

#include "Classes/Browsing/CollectionCell.h"

class ShapedCollectionCell : public CollectionCell {
    FND_OBJECT()
public:
    explicit ShapedCollectionCell(gfx::Rect frame = {});

protected:
    void initThumbnailView() override;
    void layoutSubviews() override;
};
