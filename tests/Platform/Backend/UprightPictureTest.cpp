// A turned interface's screen comes back upright: every pixel of the portrait-up drawing lands
// once, where the person holding the device sees it, on pictures smaller and larger than the
// pieces the turn is done in.
#include "Platform/Backend/ScreenRenderer.h"
#include "Platform/Graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

using ui::InterfaceOrientation;

namespace {

// A picture whose every pixel says where it stands: red and green the column, blue the row.
gfx::Image::Ptr uprightSourcePicture(int w, int h) {
    auto bm = gfx::Bitmap::make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = 0xff000000u | std::uint32_t(x % 256) << 16 | std::uint32_t(x / 256) << 8 |
                                    std::uint32_t(y % 256);
            std::memcpy(bm->mutableData() + std::size_t(y) * bm->stride() + std::size_t(x) * 4, &v, 4);
        }
    bm->markDirty();
    return gfx::Image::make(bm);
}

} // namespace

TEST(UprightPicture, EveryPixelLandsWhereTheTurnTakesIt) {
    struct Case {
        InterfaceOrientation orientation;
        bool sideways;
        // Where the pixel at (u, v) of the upright picture was on the screen of w × h.
        std::function<std::pair<int, int>(int u, int v, int w, int h)> from;
    };
    const Case cases[] = {
        {InterfaceOrientation::LandscapeLeft, true, [](int u, int v, int w, int) { return std::pair{w - 1 - v, u}; }},
        {InterfaceOrientation::LandscapeRight, true, [](int u, int v, int, int h) { return std::pair{v, h - 1 - u}; }},
        {InterfaceOrientation::PortraitUpsideDown, false,
         [](int u, int v, int w, int h) { return std::pair{w - 1 - u, h - 1 - v}; }},
    };
    const std::pair<int, int> sizes[] = {{3, 2}, {130, 67}, {64, 256}};
    for (auto [w, h] : sizes) {
        const auto picture = uprightSourcePicture(w, h);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " turned " +
                         std::to_string(int(c.orientation)));
            const auto upright = backend::ScreenRenderer::upright(picture, c.orientation);
            const auto& bm = *upright->bitmap();
            ASSERT_EQ(bm.width(), c.sideways ? h : w);
            ASSERT_EQ(bm.height(), c.sideways ? w : h);
            int wrong = 0;
            for (int v = 0; v < bm.height(); ++v)
                for (int u = 0; u < bm.width(); ++u) {
                    const auto [x, y] = c.from(u, v, w, h);
                    const gfx::Pixel p = bm.pixel(u, v);
                    if (p.r != x % 256 || p.g != x / 256 || p.b != y % 256) ++wrong;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
    const auto picture = uprightSourcePicture(5, 4);
    EXPECT_EQ(backend::ScreenRenderer::upright(picture, InterfaceOrientation::Portrait), picture)
        << "an upright interface's picture is given back as it is";
}
