#pragma once
// Copies of bitmaps resampled for drawing at one size, so that a picture shown at the same size
// frame after frame (a photo fitted to the screen) is resampled once rather than on every frame.
// One size is kept per bitmap, from the second request in a row for that size on (a picture drawn
// once is not worth keeping twice), and dropped with the bitmap or when its pixels are rewritten
// (Bitmap::markDirty). Any thread.

#include "Platform/Graphics/Bitmap.h"

#include <functional>
#include <memory>

namespace gfx {

class ResampledBitmaps {
public:
    // The bitmap resampled to width × height as `make` draws it; null while no copy is kept.
    static std::shared_ptr<const Bitmap> find(const Bitmap& bitmap, int width, int height,
                                              const std::function<std::shared_ptr<Bitmap>()>& make);
    // For Bitmap: its pixels changed, or it is going away.
    static void forget(const Bitmap* bitmap);
};

} // namespace gfx
