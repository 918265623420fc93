#include "Platform/Graphics/AlphaBlur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace gfx;

namespace {

// A plane of w × h with a padded stride: a soft-edged block, its bytes varied by `seed`.
std::vector<std::uint8_t> blurTestPlane(int w, int h, int stride, int seed) {
    std::vector<std::uint8_t> p(std::size_t(stride) * h, 0);
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
            p[std::size_t(y) * stride + x] = std::uint8_t(128 + (x * 7 + y * 3 + seed) % 128);
    return p;
}

std::vector<std::uint8_t> blurredOnce(std::vector<std::uint8_t> p, int w, int h, int stride, int radius) {
    blurAlpha(p.data(), w, h, stride, radius);
    return p;
}

} // namespace

// A kept result is only ever the blur of the very same bytes: planes that differ in one byte, in
// their radius or in their size each get their own blur, and the padding past a row is left alone.
TEST(AlphaBlur, KeptResultsAreTheBlurOfTheSameBytes) {
    forgetKeptBlurs();
    struct Case {
        const char* what;
        int w, h, stride, radius, seed;
        int lastByte; // set on the plane's last pixel when not negative
        bool likeFirst; // the first case's bytes under another stride: kept from the start
    };
    const Case cases[] = {
        {"a plane", 40, 30, 40, 3, 0, -1, false},
        {"its last byte changed", 40, 30, 40, 3, 0, 9, false},
        {"another radius", 40, 30, 40, 4, 0, -1, false},
        {"other bytes", 40, 30, 40, 3, 1, -1, false},
        {"the same bytes in wider rows", 40, 30, 44, 3, 0, -1, true},
        {"turned sides", 30, 40, 32, 3, 0, -1, false},
        {"a single row", 57, 1, 60, 2, 0, -1, false},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
            auto plane = blurTestPlane(c.w, c.h, c.stride, c.seed);
            if (c.lastByte >= 0) plane[std::size_t(c.h - 1) * c.stride + c.w - 1] = std::uint8_t(c.lastByte);
            for (int y = 0; y < c.h; ++y)
                for (int x = c.w; x < c.stride; ++x)
                    plane[std::size_t(y) * c.stride + x] = 0xee;
            const auto expected = blurredOnce(plane, c.w, c.h, c.stride, c.radius);
            const std::uint64_t hits = keptBlurHits();
            blurAlphaKept(plane.data(), c.w, c.h, c.stride, c.radius);
            EXPECT_EQ(plane, expected);
            EXPECT_EQ(keptBlurHits(), hits + (round || c.likeFirst ? 1 : 0))
                << (round || c.likeFirst ? "answered from what was kept" : "a new plane is blurred");
        }
    }
    forgetKeptBlurs();
    auto plane = blurTestPlane(40, 30, 40, 0);
    const std::uint64_t hits = keptBlurHits();
    blurAlphaKept(plane.data(), 40, 30, 40, 3);
    EXPECT_EQ(keptBlurHits(), hits) << "nothing is kept once forgotten";
}
