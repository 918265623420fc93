#pragma once
// Reading rendered interface pictures in tests: a view's picture after a layout pass, and pixels
// by point. Header-only, for test programs that link the interface library.

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"

#include <cstdlib>
#include <memory>

namespace testsupport {

// The view laid out and drawn as shown now.
inline gfx::Image::Ptr picture(ui::View& view) {
    view.layoutIfNeeded();
    return view.snapshot();
}

// The pixel under a point of the picture (points times its scale).
inline gfx::Pixel pixelAt(const gfx::Image& image, double x, double y) {
    return image.bitmap()->pixel(int(x * image.scale()), int(y * image.scale()));
}

inline bool closeTo(gfx::Pixel p, gfx::Pixel q, int tolerance = 8) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

// How many pixels of the picture within the rectangle (points) satisfy the test.
template <class F> int countPixels(const gfx::Image& image, const gfx::Rect& r, F test) {
    int n = 0;
    double s = image.scale();
    for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
        for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x)
            n += test(image.bitmap()->pixel(x, y)) ? 1 : 0;
    return n;
}

// A picture of one colour, `size` points at `scale`.
inline gfx::Image::Ptr solidImage(gfx::Size size, const gfx::Color& color, double scale = 1) {
    auto c = gfx::Context::makeImage(size, false, scale);
    c->setFillColor(color);
    c->fillRect(gfx::Rect(0, 0, size.width, size.height));
    return c->makeImage();
}

} // namespace testsupport
