#include "Platform/Graphics/AffineResample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace gfx;

namespace {

// A bitmap of noisy pixels (neighbours differ a lot, so a misplaced sample shows); premultiplied
// when it has alpha, and with junk in the unused byte when it has none.
std::shared_ptr<Bitmap> noise(int w, int h, bool alpha) {
    auto bm = Bitmap::make(w, h, alpha ? BitmapLayout::ARGB32 : BitmapLayout::RGBXLittle);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bm->mutableData() + std::size_t(y) * bm->stride());
        for (int x = 0; x < w; ++x) {
            auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
            const std::uint32_t a = next(); // junk when opaque
            std::uint32_t v = a << 24;
            for (int shift = 0; shift < 24; shift += 8)
                v |= (alpha ? next() % (a + 1) : next()) << shift;
            row[x] = v;
        }
    }
    bm->markDirty();
    return bm;
}

// The bitmap's pixel, edges continued, its alpha full when it has none.
std::uint32_t texel(const Bitmap& bm, int x, int y) {
    x = std::clamp(x, 0, bm.width() - 1), y = std::clamp(y, 0, bm.height() - 1);
    std::uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(bm.surface()) + std::size_t(y) * bm.stride() + std::size_t(x) * 4, 4);
    return bm.hasAlpha() ? v : v | 0xff000000u;
}

// Bilinear sampling in doubles, scaled by alpha.
double reference(const Bitmap& bm, double u, double v, int shift, double alpha) {
    const double fx = std::floor(u), fy = std::floor(v);
    const double wx = u - fx, wy = v - fy;
    auto c = [&](int dx, int dy) { return double((texel(bm, int(fx) + dx, int(fy) + dy) >> shift) & 0xff); };
    const double top = c(0, 0) * (1 - wx) + c(1, 0) * wx, bottom = c(0, 1) * (1 - wx) + c(1, 1) * wx;
    return (top * (1 - wy) + bottom * wy) * alpha;
}

} // namespace

// Samples match bilinear sampling of the turned, scaled bitmap (within the weights' 1/128 steps)
// everywhere the picture can show, the edges continued past the bitmap, with or without alpha;
// pixels the bitmap cannot reach are left alone.
TEST(AffineResample, SamplesTheTurnedBitmapBilinearly) {
    struct Case {
        const char* what;
        double angle, scale, alpha;
        bool hasAlpha;
    } cases[] = {
        {"upright, same size", 0, 1, 1, false},
        {"a sixth of a turn, shrunk", 1.047, 0.6, 1, false},
        {"a quarter turn", 1.5708, 0.8, 1, true},
        {"slight turn, half see-through", 0.05, 0.9, 0.5, true},
        {"upside down, faint", 3.0, 0.7, 0.2, false},
    };
    auto opaque = noise(61, 47, false), seeThrough = noise(61, 47, true);
    const int w = 90, h = 80;
    const std::uint32_t untouched = 0x12345678u;
    for (const Case& c : cases) {
        const Bitmap& bm = c.hasAlpha ? *seeThrough : *opaque;
        // The bitmap's centre at the box's centre, turned and scaled about it.
        const AffineTransform toDevice = AffineTransform::makeTranslation(-30.5, -23.5)
                                             .concat(AffineTransform::makeRotation(c.angle))
                                             .concat(AffineTransform::makeScale(c.scale, c.scale))
                                             .concat(AffineTransform::makeTranslation(44, 41));
        const AffineTransform toSource = toDevice.inverted();
        std::vector<std::uint32_t> out(std::size_t(w) * h, untouched);
        ASSERT_TRUE(resampleAffine(bm, toSource, 0, 0, w, h, reinterpret_cast<std::uint8_t*>(out.data()), w * 4,
                                   c.alpha));
        int worst = 0, checked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Point p = toSource.apply(Point{x + 0.5, y + 0.5});
                const std::uint32_t got = out[std::size_t(y) * w + x];
                const bool far = p.x < -3 || p.y < -3 || p.x > bm.width() + 3 || p.y > bm.height() + 3;
                const bool within = p.x > -0.5 && p.y > -0.5 && p.x < bm.width() + 0.5 && p.y < bm.height() + 0.5;
                if (far) {
                    EXPECT_EQ(got, untouched) << c.what << " " << x << "," << y;
                }
                if (!within) continue;
                ++checked;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double want = reference(bm, p.x - 0.5, p.y - 0.5, shift, c.alpha);
                    worst = std::max(worst, int(std::lround(std::abs(double((got >> shift) & 0xff) - want))));
                }
            }
        EXPECT_GT(checked, 1000) << c.what;
        EXPECT_LE(worst, 5) << c.what; // 7-bit weights
    }
}

// Only 32-bit bitmaps can be sampled; an alpha plane is refused with nothing written.
TEST(AffineResample, RefusesAlphaOnlyBitmaps) {
    auto plane = Bitmap::make(8, 8, BitmapLayout::Alpha8);
    std::vector<std::uint32_t> out(16, 7);
    EXPECT_FALSE(resampleAffine(*plane, AffineTransform{}, 0, 0, 4, 4, reinterpret_cast<std::uint8_t*>(out.data()), 16));
    EXPECT_EQ(std::count(out.begin(), out.end(), 7u), 16);
}

// Painted over an image, the turned bitmap shows as clipped to its outline and laid over: pixels
// the outline wholly covers hold the sample over what was there, pixels it does not reach are as
// they were, and the edges lie between.
TEST(AffineResample, PaintsOverThroughTheSmoothedOutline) {
    auto bm = noise(61, 47, true);
    const int w = 90, h = 80;
    const std::uint32_t under = 0xff204060u;
    const AffineTransform toDevice = AffineTransform::makeTranslation(-30.5, -23.5)
                                         .concat(AffineTransform::makeRotation(0.7))
                                         .concat(AffineTransform::makeScale(0.8, 0.8))
                                         .concat(AffineTransform::makeTranslation(44, 41));
    const AffineTransform toSource = toDevice.inverted();
    const Rect outline(0, 0, 61, 47);
    std::vector<std::uint32_t> samples(std::size_t(w) * h), painted(std::size_t(w) * h, under);
    ASSERT_TRUE(resampleAffine(*bm, toSource, 0, 0, w, h, reinterpret_cast<std::uint8_t*>(samples.data()),
                               w * 4, 0.6));
    ASSERT_TRUE(paintAffineOver(*bm, toSource, outline, 0.6, 0, 0, w, h,
                                reinterpret_cast<std::uint8_t*>(painted.data()), w * 4, true));
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Point p = toSource.apply(Point{x + 0.5, y + 0.5});
            const double margin = std::min({p.x, p.y, 61 - p.x, 47 - p.y}) * 0.8; // device pixels
            const std::uint32_t got = painted[std::size_t(y) * w + x], s = samples[std::size_t(y) * w + x];
            if (margin > 1) {
                ++inside;
                std::uint32_t want = 0xff000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int t = int((under >> shift) & 0xff) * (255 - int(s >> 24)) + 128;
                    want |= std::uint32_t(std::min(255, int((s >> shift) & 0xff) + ((t + (t >> 8)) >> 8)))
                            << shift;
                }
                ASSERT_EQ(got, want) << x << "," << y;
            } else if (margin < -1) {
                ++outside;
                ASSERT_EQ(got, under) << x << "," << y;
            } else {
                ASSERT_EQ(got >> 24, 0xffu) << "the image stays opaque";
            }
        }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}
