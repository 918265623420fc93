#pragma once
// Blurring an 8-bit alpha plane in place, as shadows are blurred: three box passes across and
// down, each a window of 2 × radius + 1 pixels, approximate a Gaussian blur of about that radius.

#include <cstdint>

namespace gfx {

void blurAlpha(std::uint8_t* data, int width, int height, int stride, int radius);

} // namespace gfx
