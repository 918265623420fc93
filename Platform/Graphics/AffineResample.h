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

// Lays the bitmap, sampled as resampleAffine samples it, scaled by `alpha` and by the part of each
// pixel's square its `outline` (a rectangle of the bitmap's pixel space) covers once mapped onto
// the device, over the device pixels of the box at (x, y): `target` is the box's top left pixel
// of a 32-bit premultiplied image (`targetStride` bytes a row; alpha kept full when
// `opaqueTarget`), blended as Cairo's OVER. The edges come out smoothed as Cairo smooths a
// clip, so this stands for clipping to the outline and painting. False, with nothing drawn, for
// a bitmap resampleAffine refuses or an outline that maps onto nothing.
bool paintAffineOver(const Bitmap& bitmap, const AffineTransform& deviceToSource, const Rect& outline,
                     double alpha, int x, int y, int width, int height, std::uint8_t* target,
                     int targetStride, bool opaqueTarget);

} // namespace gfx
