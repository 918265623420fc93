#pragma once
// A view a themed popover points at can name the part of itself the arrow should touch.

#include "Platform/Foundation/Geometry.h"

class HXPopoverControllerSourceViewProtocol {
public:
    virtual ~HXPopoverControllerSourceViewProtocol() = default;
    // In the view's own coordinates.
    virtual fnd::Rect popOverRect() const = 0;
    fnd::Rect popOverRectValue() const { return popOverRect(); }
};
