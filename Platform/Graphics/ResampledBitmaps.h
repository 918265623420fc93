#pragma once
// Copies of bitmaps resampled for drawing at one size, so that a picture shown at the same size
// frame after frame (a photo fitted to the screen) is resampled once rather than on every frame.
// One size is kept per bitmap, from the second request in a row for that size on (a picture drawn
// once is not worth keeping twice), and dropped with the bitmap or when its pixels are rewritten
// (Bitmap::markDirty). Any thread.
//
// Also kept: the bitmap halved once, twice, ... (each pixel the mean of four), for drawings that
// shrink it while turned or slanted, which Cairo would otherwise resample with a wide filter at
// every pixel of every frame.

#include "Platform/Graphics/Bitmap.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace gfx {

class ResampledBitmaps {
public:
    // The bitmap resampled to width × height as `make` draws it; null while no copy is kept.
    static std::shared_ptr<const Bitmap> find(const Bitmap& bitmap, int width, int height,
                                              const std::function<std::shared_ptr<Bitmap>()>& make);
    // The whole device pixels the bitmap covers drawn upright at `scaleX` × `scaleY` device pixels
    // per pixel, when a copy resampled at that size is worth making: not drawn as it is, and not a
    // small picture stretched across the screen, whose copy would cost far more memory than its
    // resampling costs time.
    static std::optional<std::pair<int, int>> sizeWorthACopy(const Bitmap& bitmap, double scaleX, double scaleY);
    // Makes now, on any thread, the copy that drawing the bitmap upright at `scaleX` × `scaleY`
    // device pixels per pixel would shrink it into (Bitmap::scaled) on its first drawing, and keeps
    // it for that drawing: a picture decoded off the main thread is shrunk there too. False,
    // making nothing, when such a drawing would not shrink it into whole device pixels.
    static bool prepareShrunk(const Bitmap& bitmap, double scaleX, double scaleY);
    // Keeps `copy` as the bitmap resampled at the copy's size.
    static void keep(const Bitmap& bitmap, std::shared_ptr<const Bitmap> copy);
    // The copy kept for the bitmap now, if any.
    static std::shared_ptr<const Bitmap> kept(const Bitmap& bitmap);
    // The bitmap halved `level` times (level >= 1), its sides rounded up (the last row or column
    // of an odd side is the mean of two); made on the first request and kept with the bitmap.
    // Null for alpha-only bitmaps or when the bitmap is too small to halve.
    static std::shared_ptr<const Bitmap> halved(const Bitmap& bitmap, int level);
    // For Bitmap: its pixels changed, or it is going away.
    static void forget(const Bitmap* bitmap);
};

} // namespace gfx
