#pragma once
// Encoded forms of an image: JPEG at a quality and PNG. The pixels are written upright (an
// image's orientation is applied, so every reader shows it the same way). Empty on failure.

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

namespace gfx {

// quality 0..1 (0.75 is the usual for photos). Alpha is dropped.
fnd::Data jpegRepresentation(const Image& image, double quality);
fnd::Data pngRepresentation(const Image& image);

} // namespace gfx
