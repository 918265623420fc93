#pragma once
// The layout attributes of a grid row's background decoration.

#include "Platform/UIKit/CollectionViewLayoutAttributes.h"

class GridBackgroundDecorationLayoutAttributes : public ui::CollectionViewLayoutAttributes {
    FND_OBJECT()
public:
    Ptr copy() const override;
};
