#pragma once
// What a picture of the screen must show of a view: where the view lies in it, whether the view is
// on screen at all, and how many colours its area holds (a screen drawn blank, or a view that was
// never added, leaves one or two). Header-only, for test programs that link the interface library.

#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace testsupport {

// The view's bounds in its window's coordinates: the screen's, in an upright frame.
inline gfx::Rect areaOnScreen(const ui::View& view) {
    return view.convertRectToView(view.bounds(), nullptr);
}

// In a window that shows, neither it nor a view above it hidden or transparent, and some of its
// area inside the window.
inline bool showsOnScreen(const ui::View& view) {
    const auto window = view.window();
    if (!window) return false;
    for (const ui::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    const gfx::Rect area = areaOnScreen(view);
    const gfx::Rect screen = window->bounds();
    return area.maxX() > screen.minX() && area.minX() < screen.maxX() && area.maxY() > screen.minY() &&
           area.minY() < screen.maxY() && area.width() > 0 && area.height() > 0;
}

// The pixel columns [x0, x1) and rows [y0, y1) an area (points) covers, cut to the picture.
struct PixelRange {
    int x0, x1, y0, y1;
};
inline PixelRange pixelRange(const gfx::Image& image, const gfx::Rect& area) {
    const double s = image.scale();
    const auto& bitmap = *image.bitmap();
    return {std::max(0, int(area.minX() * s)), std::min(bitmap.width(), int(area.maxX() * s)),
            std::max(0, int(area.minY() * s)), std::min(bitmap.height(), int(area.maxY() * s))};
}

// Distinct colours within the area (points) of the picture, each channel cut to sixteen levels so
// that the edges of one flat colour count once.
inline int coloursIn(const gfx::Image& image, const gfx::Rect& area) {
    const auto& bitmap = *image.bitmap();
    const auto [x0, x1, y0, y1] = pixelRange(image, area);
    std::set<int> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const gfx::Pixel p = bitmap.pixel(x, y);
            colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
        }
    return int(colours.size());
}

// Pixels within the area that stand out from its most common colour by at least `apart` in
// brightness (0-1): the strokes and letters a reader sees. A picture drawn in the colour it lies on
// has none.
inline int pixelsStandingOut(const gfx::Image& image, const gfx::Rect& area, double apart) {
    const auto& bitmap = *image.bitmap();
    const auto [x0, x1, y0, y1] = pixelRange(image, area);
    const auto brightness = [](const gfx::Pixel& p) { return (0.299 * p.r + 0.587 * p.g + 0.114 * p.b) / 255; };
    std::map<int, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++counts[int(brightness(bitmap.pixel(x, y)) * 255)];
    if (counts.empty()) return 0;
    const auto ground = std::ranges::max_element(counts, {}, [](const auto& c) { return c.second; })->first / 255.0;
    int standing = 0;
    for (const auto& [level, count] : counts)
        if (std::abs(level / 255.0 - ground) >= apart) standing += count;
    return standing;
}

} // namespace testsupport
