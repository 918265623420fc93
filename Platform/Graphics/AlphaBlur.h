#pragma once
// Blurring an 8-bit alpha plane in place, as shadows are blurred: three box passes across and
// down, each a window of 2 × radius + 1 pixels, approximate a Gaussian blur of about that radius.

#include <cstdint>

namespace gfx {

void blurAlpha(std::uint8_t* data, int width, int height, int stride, int radius);

// The same blur, answered from the planes blurred lately: a plane of the same size, radius and
// bytes as one of them gets that one's result, copied, so a shadow that did not change is not
// blurred again on every frame. A result is a function of the plane's bytes alone, so nothing
// kept can go stale. Any thread; the kept planes take a few tens of megabytes at most.
void blurAlphaKept(std::uint8_t* data, int width, int height, int stride, int radius);

// How many blurs were answered from the kept planes; forgetting drops them all.
std::uint64_t keptBlurHits();
void forgetKeptBlurs();

} // namespace gfx
