#pragma once
// The cell of the picture grids that pick from a set of pictures (the photo-library picker, the
// login icon picker): a plain grid item.

#include "Classes/Browsing/GridItemView.h"

class AssetPickerGridItemView : public GridItemView {
    FND_OBJECT()
public:
    using GridItemView::GridItemView;
    ~AssetPickerGridItemView() override;
};
