#pragma once
// Where a layer puts its contents picture in its bounds, for code that must know beforehand the
// size a picture will be drawn at.

#include "Platform/Graphics/Layer.h"

namespace gfx {

// Where contents of `natural` size go in `bounds` under `gravity`, as a layer draws them.
Rect gravityRect(const Rect& bounds, Size natural, ContentsGravity gravity);

} // namespace gfx
