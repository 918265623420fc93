#pragma once
// Pictures of views: a view on its own, and the part of the application's screen a view covers.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"

// A picture of the view, the size of its frame, at the screen's scale, not opaque. Null for an
// empty view.
gfx::Image::Ptr renderToImage(const ui::View& view);
// The root view of the application's first window drawn whole, then cut to the rectangle this
// view covers in it. Null when there is no window with a root view, or nothing to draw.
gfx::Image::Ptr renderToImageAsSubrectOfWindow(const ui::View& view);
