#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "External/libraries/HXUI/UIImage+HXUIImageCrop.h"

#include "Platform/Graphics/Bitmap.h"

#include <gtest/gtest.h>

using namespace gfx;

TEST(HXUIColorHex, TextsAndNumbers) {
    struct Case {
        const char* text;
        std::optional<std::array<int, 3>> rgb;
    } cases[] = {
        {"FFFFFF", std::array{255, 255, 255}},
        {"ffffff", std::array{255, 255, 255}},
        {"FF0000", std::array{255, 0, 0}},
        {"0x00FF00", std::array{0, 255, 0}},
        {" 0000ff;", std::array{0, 0, 255}},
        {"80", std::array{0, 0, 128}},
        {"12345678", std::array{0x34, 0x56, 0x78}},
        {"FFFFFFFFFF", std::array{255, 255, 255}},
        {"GG", std::nullopt},
        {"#FF0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto colour = colorWithHexString(c.text);
        ASSERT_EQ(colour.has_value(), c.rgb.has_value());
        if (!colour) continue;
        EXPECT_DOUBLE_EQ(colour->red(), (*c.rgb)[0] / 255.0);
        EXPECT_DOUBLE_EQ(colour->green(), (*c.rgb)[1] / 255.0);
        EXPECT_DOUBLE_EQ(colour->blue(), (*c.rgb)[2] / 255.0);
        EXPECT_DOUBLE_EQ(colour->alpha(), 1);
    }
    Color c = colorWithRGBHex(0x00FF8000);
    EXPECT_DOUBLE_EQ(c.red(), 1);
    EXPECT_NEAR(c.green(), 0.5020, 1e-4);
    EXPECT_DOUBLE_EQ(c.blue(), 0);
    EXPECT_EQ(colorWithRGBHex(0xAB000000), colorWithRGBHex(0)) << "the top byte is ignored";
}

TEST(HXUIImageCrop, TopLeftPixelIsTheRectanglesOrigin) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        int side = int(100 * scale);
        std::vector<std::uint8_t> rgb; // pixel (x, y) coloured (x, y, 0)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                rgb.insert(rgb.end(), {std::uint8_t(x), std::uint8_t(y), 0});
        auto img = Image::make(
            Bitmap::fromBytes(rgb.data(), side, side, std::size_t(side) * 3, BitmapLayout::RGB24), scale);
        auto crop = cropToRect(*img, Rect(10, 20, 30, 40));
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->size(), (Size{30, 40}));
        EXPECT_DOUBLE_EQ(crop->scale(), scale);
        Pixel p = crop->bitmap()->pixel(0, 0);
        EXPECT_EQ(p, (Pixel{std::uint8_t(10 * scale), std::uint8_t(20 * scale), 0, 255}));
        Pixel q = crop->bitmap()->pixel(int(29 * scale), int(39 * scale));
        EXPECT_EQ(q, (Pixel{std::uint8_t(39 * scale), std::uint8_t(59 * scale), 0, 255}));
    }
}
