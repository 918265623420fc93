#pragma once
// How an image view draws a picture set on it, to make ready elsewhere (off the main thread) what
// the picture's first drawing there would do.

#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Layer.h"

#include <functional>

namespace ui {

class ImageView;

struct ImageDrawing {
    gfx::Rect bounds;
    gfx::ContentsGravity gravity = gfx::ContentsGravity::Resize;
    double contentsScale = 1; // the view's layer's
    double screenScale = 1;   // its window's screen's, or the device's while it is in no window
    // For a view whose frame follows the picture it shows (a frame fitted around the picture's
    // shape): the bounds it takes for a picture of that size in points, callable on any thread.
    // Unset: `bounds`, whatever the picture.
    std::function<gfx::Rect(gfx::Size picture)> boundsFor;

    // The view's now (main thread).
    static ImageDrawing of(const ImageView& view);
    // Any thread: shrinks a still, upright picture now into the copy that its first drawing in
    // the view would make, kept for that drawing (gfx::ResampledBitmaps::prepareShrunk). False
    // when that drawing would not shrink it.
    bool prepare(const gfx::Image& image) const;
};

} // namespace ui
