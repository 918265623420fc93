#pragma once
// A view that a popover points at can name the part of itself the arrow should touch (a bar
// button's icon rather than its whole frame). The popover controller asks for it when the view
// adopts this interface and uses the view's bounds otherwise.

#include "Platform/Foundation/Geometry.h"

class PopoverControllerSourceViewProtocol {
public:
    virtual ~PopoverControllerSourceViewProtocol() = default;

    // The rectangle to point at, in the view's own coordinates.
    virtual fnd::Rect popOverRect() const = 0;
    // The same rectangle; the platform boxes it as a value object, C++ needs no box.
    fnd::Rect popOverRectValue() const { return popOverRect(); }
};
