#pragma once
// Resampling a bitmap through a turned or slanted placement, as a spinning picture is drawn:
// bilinear samples taken at the centres of a box of device pixels, each mapped back into the
// bitmap. Cairo does the same through a general path, one pixel at a time in scalar code; this
// steps along each row in fixed point and, where the processor has AVX2, blends the neighbours of
// eight samples at once in 16-bit lanes.

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Bitmap.h"

#include <cstdint>

namespace gfx {

// Fills `out` (height rows of width 32-bit pixels, `stride` bytes apart), the device pixels of
// the box at (x, y), with the bitmap sampled at each pixel centre mapped through `deviceToSource`
// (device → the bitmap's pixels, whose centres lie at i + 0.5). Samples are bilinear with 7-bit
// weights; outside the bitmap its edge pixels continue. A bitmap without alpha comes out opaque,
// then every sample is scaled by `alpha` (premultiplied, as Cairo's ARGB32).
// Pixels whose square cannot reach the bitmap's rectangle are left as they are. The bitmap is 32
// bits a pixel (ARGB32 or RGB24 surface); false, with nothing written, for any other.
bool resampleAffine(const Bitmap& bitmap, const AffineTransform& deviceToSource, int x, int y, int width,
                    int height, std::uint8_t* out, int stride, double alpha = 1);

} // namespace gfx
