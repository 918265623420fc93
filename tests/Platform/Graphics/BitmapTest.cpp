#include "Platform/Graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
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
