#pragma once
// Geometry for drawing: the Foundation value types under their drawing names, and the rectangle
// arithmetic that layout and drawing code shares. Rectangles with a negative size are read through
// their standardised form, as the platform does.

#include "Platform/Foundation/Geometry.h"

#include <utility>

namespace gfx {

using Point = fnd::Point;
using Size = fnd::Size;
using Rect = fnd::Rect;
using EdgeInsets = fnd::EdgeInsets;

// The "null" rectangle that an empty intersection answers (infinite origin, zero size).
Rect nullRect();
bool isNull(const Rect& r);

// The same rectangle with a non-negative width and height.
Rect standardize(const Rect& r);
// Shrinks by dx on the left and right and dy on the top and bottom (grows for negative values).
// A result with a negative width or height is the null rectangle.
Rect inset(const Rect& r, double dx, double dy);
// Insets each edge by its own amount.
Rect inset(const Rect& r, const EdgeInsets& insets);
Rect offset(const Rect& r, double dx, double dy);
// The smallest rectangle holding both; a null rectangle is ignored.
Rect unionRect(const Rect& a, const Rect& b);
// The common part, or the null rectangle when they do not overlap.
Rect intersection(const Rect& a, const Rect& b);
bool intersects(const Rect& a, const Rect& b);
bool containsRect(const Rect& outer, const Rect& inner);
// The smallest rectangle on whole numbers that holds r (origin floored, far edges ceiled).
Rect integral(const Rect& r);

enum class RectEdge { MinX, MinY, MaxX, MaxY };
// Cuts `amount` off r from the given edge: {slice, remainder}. The amount is clamped to r's size.
std::pair<Rect, Rect> divide(const Rect& r, double amount, RectEdge edge);

} // namespace gfx
