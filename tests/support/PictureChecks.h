#pragma once
// Checks of decoded video pictures against the clips of MediaClips.h: which second a picture
// shows, where its white band lies, and how far it is from the picture ffmpeg gives.
// Header-only, for test programs that link the graphics library.

#include "Platform/Graphics/Bitmap.h"
#include "support/MediaClips.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testsupport {

inline int colourDistance(const gfx::Pixel& p, const RGB& c) {
    return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b);
}

// The second (of 0..seconds-1) whose colour is nearest to the pixel at (x, y).
inline int secondShownAt(const gfx::Bitmap& bitmap, int x, int y, int seconds) {
    gfx::Pixel p = bitmap.pixel(x, y);
    int best = -1, bestDistance = 1 << 30;
    for (int s = 0; s < seconds; ++s) {
        int d = colourDistance(p, secondColour(s));
        if (d < bestDistance) best = s, bestDistance = d;
    }
    return best;
}

inline bool isWhite(const gfx::Pixel& p) {
    return p.r > 220 && p.g > 220 && p.b > 220;
}

// The mean difference per colour sample between the bitmap and packed RGB bytes of its size;
// 255 when the sizes differ.
inline double meanDifference(const gfx::Bitmap& bitmap, const std::vector<std::uint8_t>& rgb) {
    const std::size_t w = std::size_t(bitmap.width()), h = std::size_t(bitmap.height());
    if (rgb.size() != w * h * 3) return 255;
    std::vector<std::uint8_t> ours = bitmap.bytes(gfx::BitmapLayout::RGB24);
    double sum = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i)
        sum += std::abs(int(ours[i]) - int(rgb[i]));
    return sum / double(rgb.size());
}

} // namespace testsupport
