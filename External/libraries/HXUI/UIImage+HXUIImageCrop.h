#pragma once
// A crop of an image to a rectangle in points, at the image's own scale.

#include "Platform/Graphics/Image.h"

// A new image of rect's size at the image's scale, with alpha, showing that part of the image
// (rect's origin at the image's top left).
gfx::Image::Ptr cropToRect(const gfx::Image& image, const gfx::Rect& rect);
