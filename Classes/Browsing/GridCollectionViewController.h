#pragma once
// The grid of the browsing screens, with the theme's cell size.

#include "Classes/Browsing/CollectionViewController.h"

class GridCollectionViewController : public CollectionViewController {
    FND_OBJECT()
public:
    using CollectionViewController::CollectionViewController;

    // The theme's "GridPhotoCellSize" when it has one.
    fnd::Size itemSize() const override;
};
