#include "Platform/Graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using gfx::Bitmap;
using gfx::BitmapLayout;

namespace {

// A bitmap whose pixel (x, y) has every byte set to value(x, y).
template <class Value>
std::shared_ptr<Bitmap> filled(int width, int height, BitmapLayout layout, Value value) {
    const int channels = layout == BitmapLayout::Alpha8 ? 1 : 4;
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                bytes[(std::size_t(y) * width + x) * channels + c] = value(x, y);
    return Bitmap::fromBytes(bytes.data(), width, height, std::size_t(width) * channels, layout);
}

} // namespace

TEST(Bitmap, ScalingKeepsFlatColoursInEveryDirectionAndLayout) {
    struct Case {
        int width, height, toWidth, toHeight;
    };
    const Case cases[] = {
        {512, 384, 480, 360},                 // a DCT-reduced photo down to its preview
        {97, 61, 13, 7},                      // large odd factors
        {5, 3, 17, 11},                       // growth
        {1, 1, 4, 4},         {300, 2, 7, 9}, // down one way, up the other
    };
    for (const auto& c : cases) {
        for (const auto layout : {BitmapLayout::RGBXLittle, BitmapLayout::ARGB32, BitmapLayout::Alpha8}) {
            auto source = filled(c.width, c.height, layout, [](int, int) { return 200; });
            ASSERT_TRUE(source);
            auto scaled = source->scaled(c.toWidth, c.toHeight);
            ASSERT_TRUE(scaled);
            ASSERT_EQ(scaled->width(), c.toWidth);
            ASSERT_EQ(scaled->height(), c.toHeight);
            const auto colour = source->pixel(0, 0);
            for (int y = 0; y < c.toHeight; ++y)
                for (int x = 0; x < c.toWidth; ++x)
                    ASSERT_EQ(scaled->pixel(x, y), colour)
                        << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight
                        << " layout " << int(layout) << " at " << x << "," << y;
        }
    }
}

TEST(Bitmap, ReductionsAverageTheAreaTheyCover) {
    // Black and white columns halved give grey away from the edges; white rows over black in
    // a quarter-size copy give the share of white each output row covers.
    auto columns = filled(64, 8, BitmapLayout::RGBXLittle, [](int x, int) { return x % 2 ? 255 : 0; });
    auto halved = columns->scaled(32, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 1; x < 31; ++x) {
            const auto p = halved->pixel(x, y);
            EXPECT_NEAR(p.r, 128, 1) << x << "," << y;
            EXPECT_EQ(p.r, p.g);
            EXPECT_EQ(p.g, p.b);
        }
    auto rows = filled(16, 400, BitmapLayout::Alpha8, [](int, int y) { return y < 100 ? 255 : 0; });
    auto quarter = rows->scaled(4, 100);
    EXPECT_EQ(quarter->pixel(2, 5).a, 255);
    EXPECT_EQ(quarter->pixel(2, 90).a, 0);
    // Output rows 24 and 25 straddle the edge at source row 100, as mirror images of each other.
    const int above = quarter->pixel(2, 24).a, below = quarter->pixel(2, 25).a;
    EXPECT_GT(above, below);
    EXPECT_NEAR(above + below, 255, 1);
}

TEST(Bitmap, ScalingMatchesATentFilterOverNoise) {
    // Every source pixel different, so a row or column taken from the wrong place shows; the
    // reference is the same tent filter worked out in floating point.
    const auto noise = [](int x, int y) {
        std::uint32_t v = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
        v ^= v >> 13;
        return int((v * 2246822519u) >> 24);
    };
    const auto taps = [](int src, int dst, int i) {
        const double scale = double(src) / dst, support = std::max(1.0, scale), centre = (i + 0.5) * scale;
        std::vector<std::pair<int, double>> weights;
        double sum = 0;
        for (int s = std::max(0, int(std::floor(centre - support))); s <= std::min(src - 1, int(std::ceil(centre + support))); ++s) {
            const double d = std::abs(s + 0.5 - centre) / support;
            if (d < 1) weights.emplace_back(s, 1 - d), sum += 1 - d;
        }
        for (auto& w : weights)
            w.second /= sum;
        return weights;
    };
    struct Case {
        int width, height, toWidth, toHeight;
    };
    const Case cases[] = {
        {97, 61, 13, 7}, {64, 48, 48, 36}, {5, 3, 17, 11}, {16, 400, 4, 100}, {40, 30, 20, 30}, {30, 40, 30, 57},
    };
    for (const auto& c : cases) {
        for (const auto layout : {BitmapLayout::RGBXLittle, BitmapLayout::Alpha8}) {
            auto scaled = filled(c.width, c.height, layout, noise)->scaled(c.toWidth, c.toHeight);
            ASSERT_TRUE(scaled);
            for (int y = 0; y < c.toHeight; ++y)
                for (int x = 0; x < c.toWidth; ++x) {
                    double expected = 0;
                    for (const auto& [sy, wy] : taps(c.height, c.toHeight, y))
                        for (const auto& [sx, wx] : taps(c.width, c.toWidth, x))
                            expected += wy * wx * noise(sx, sy);
                    const auto p = scaled->pixel(x, y);
                    ASSERT_NEAR(layout == BitmapLayout::Alpha8 ? p.a : p.r, expected, 1.0)
                        << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << " layout "
                        << int(layout) << " at " << x << "," << y;
                }
        }
    }
}

namespace {

int releasedWraps = 0;
void releaseWrapped(void* pixels) {
    ++releasedWraps;
    std::free(pixels);
}

} // namespace

TEST(Bitmap, AWrappedBufferIsShownInPlaceAndFreedOnceWithTheBitmap) {
    releasedWraps = 0;
    constexpr int w = 3, h = 2;
    constexpr std::size_t row = 16; // wider than the pixels: a decoder's padded rows
    auto* pixels = static_cast<std::uint8_t*>(std::calloc(row * h, 1));
    auto bitmap = Bitmap::wrap(pixels, w, h, row, BitmapLayout::RGBXLittle, releaseWrapped);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->stride(), int(row));
    // Written in place after wrapping (bytes B, G, R, X), the bitmap shows it.
    pixels[row + 2 * 4 + 0] = 30, pixels[row + 2 * 4 + 1] = 20, pixels[row + 2 * 4 + 2] = 10;
    bitmap->markDirty();
    EXPECT_EQ(bitmap->pixel(2, 1), (gfx::Pixel{10, 20, 30, 255}));
    EXPECT_EQ(releasedWraps, 0);
    bitmap.reset();
    EXPECT_EQ(releasedWraps, 1);

    // Rows shorter than the pixels, or a layout that is not 32-bit: refused, and the buffer freed.
    for (const auto& [rowBytes, layout] : {std::pair{std::size_t(8), BitmapLayout::ARGB32},
                                           std::pair{std::size_t(14), BitmapLayout::ARGB32},
                                           std::pair{row, BitmapLayout::RGB24}}) {
        releasedWraps = 0;
        EXPECT_FALSE(Bitmap::wrap(static_cast<std::uint8_t*>(std::calloc(row * h, 1)), w, h, rowBytes, layout,
                                  releaseWrapped));
        EXPECT_EQ(releasedWraps, 1);
    }
}
