#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "External/libraries/UIKit/UI Categories/UIImage+H568.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include "support/GfxFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gfx;

namespace {

Image::Ptr quadrants(int w, int h, int exif = 1, double scale = 1) {
    return Image::make(gfxtest::storedQuadrants(w, h, exif), scale, Image::orientationFromExif(exif));
}

// A picture whose pixel (x, y) is (x, y, 0): positions can be read back from colours.
Image::Ptr coordinates(int w, int h, double scale = 1) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {std::uint8_t(x), std::uint8_t(y), 0});
    return Image::make(Bitmap::fromBytes(rgb.data(), w, h, std::size_t(w) * 3, BitmapLayout::RGB24), scale);
}

} // namespace

TEST(UIImageExtension, ScaleAndRotateEdgeCases) {
    struct Case {
        int w, h, exif, maximum;
        int outW, outH;
    } cases[] = {
        {2048, 1536, 1, 1024, 1024, 768}, // landscape above the maximum
        {1536, 2048, 1, 1024, 770, 1025}, // portrait: one taller, width rounded up plus one
        {600, 800, 6, 1024, 800, 600},    // orientation "right": turned, not scaled
        {1200, 300, 1, 1024, 1200, 300},  // only the height counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Sides as stored: a turned picture is stored with its sides swapped.
        Image::Ptr img =
            Image::make(gfxtest::storedQuadrants(c.exif >= 5 ? c.h : c.w, c.exif >= 5 ? c.w : c.h, c.exif), 1,
                        Image::orientationFromExif(c.exif));
        ASSERT_EQ(img->pixelWidth(), c.w);
        Image::Ptr out = scaleAndRotate(img, c.maximum);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixelWidth(), c.outW);
        EXPECT_EQ(out->pixelHeight(), c.outH);
        EXPECT_EQ(out->orientation(), Image::Orientation::Up);
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*out->bitmap()));
    }
    Image::Ptr small = quadrants(800, 600);
    EXPECT_EQ(scaleAndRotate(small, 1024), small) << "nothing to do: the same image";
    EXPECT_EQ(scaleAndRotate(nullptr, 1024), nullptr);
}

TEST(UIImageExtension, EveryOrientationComesOutUpright) {
    // Not square, so a misplaced turn shows; the mirrored turned ones included.
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        Image::Ptr img = quadrants(60, 40, exif);
        Image::Ptr up = scaleAndRotate(img, 1024);
        ASSERT_TRUE(up);
        EXPECT_EQ(rawImageSize(*up), (Size{60, 40}));
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*up->bitmap()));
        Image::Ptr scaled = scaleAndRotate(quadrants(80, 120, exif), 60);
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*scaled->bitmap()));
        Image::Ptr decoded = decompressImage(*img);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->size(), (Size{60, 40}));
        EXPECT_EQ(decoded->orientation(), Image::Orientation::Up);
        EXPECT_EQ(decoded->bitmap()->layout(), BitmapLayout::RGBXLittle);
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*decoded->bitmap()));
    }
    auto withAlpha = Context::makeImage(Size{4, 4}, false, 2)->makeImage();
    auto decoded = decompressImage(*withAlpha);
    EXPECT_EQ(decoded->bitmap()->layout(), BitmapLayout::RGBALittle);
    EXPECT_DOUBLE_EQ(decoded->scale(), 2);
}

TEST(UIImageExtension, RectangleHelpers) {
    EXPECT_EQ(RectMakeRounded(0.5, 1.4, 2.5, 3.6), Rect(1, 1, 3, 4));
    EXPECT_EQ(RectMakeRounded(-0.5, -1.5, 0.49, 2.5), Rect(-1, -2, 0, 3));
    EXPECT_EQ(RectMakeCentered(Rect(50, 50, 100, 60), Size{40, 20}), Rect(30, 20, 40, 20));
    auto ctx = CreateBitmapContext(3, 2);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->layout(), BitmapLayout::ARGB32);
    EXPECT_EQ(ctx->pixelWidth(), 3);
}

TEST(UIImageExtension, RescaleAndCrop) {
    Image::Ptr img = quadrants(200, 100, 1, 2); // 100 × 50 points
    Image::Ptr r = rescaleImageToSize(*img, Size{39.6, 20.4});
    EXPECT_EQ(r->size(), (Size{40, 20}));
    EXPECT_DOUBLE_EQ(r->scale(), 1);
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*r->bitmap()));

    Image::Ptr c = cropImageToRect(*img, Rect(50, 0, 50, 25)); // the top-right quadrant, in points
    EXPECT_EQ(c->size(), (Size{50, 25}));
    EXPECT_TRUE(gfxtest::near(c->bitmap()->pixel(25, 12), gfxtest::quadrantColour(true, false)));

    EXPECT_EQ(calculateNewSizeForCroppingBox(*img, Size{50, 50}), (Size{100, 50}));
    EXPECT_EQ(calculateNewSizeForCroppingBox(*quadrants(50, 100), Size{20, 30}), (Size{20, 40}));
    Image::Ptr box = cropCenterAndScaleImageToSize(*img, Size{50, 50});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size(), (Size{50, 50}));
    // The centre of the picture: red and green on top, blue and white below.
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*box->bitmap()));

    Image::Ptr coords = coordinates(100, 80, 2);
    Image::Ptr part = croppedImage(*coords, Rect(5, 10, 20, 15));
    ASSERT_TRUE(part);
    EXPECT_EQ(rawImageSize(*part), (Size{40, 30}));
    EXPECT_DOUBLE_EQ(part->scale(), 2);
    EXPECT_EQ(part->bitmap()->pixel(0, 0), (Pixel{10, 20, 0, 255}));
}

TEST(UIImageExtension, MaskShowsWhereTheMaskIsDark) {
    Image::Ptr img = quadrants(40, 40);
    auto m = Context::makeImage(Size{20, 20}, true, 1); // smaller: stretched over the image
    m->setFillColor(Color::white(1));
    m->fillRect(Rect(10, 0, 10, 20));
    Image::Ptr masked = imageWithMask(*img, *m->makeImage());
    ASSERT_TRUE(masked);
    EXPECT_TRUE(gfxtest::near(masked->bitmap()->pixel(5, 5), gfxtest::quadrantColour(false, false)));
    EXPECT_EQ(masked->bitmap()->pixel(35, 5).a, 0);
    EXPECT_EQ(masked->size(), img->size());
}

TEST(UIImageExtension, TextImageFillsTheSmallerSide) {
    auto font = Font::boldSystemFont(12);
    Image::Ptr img = imageWithString("8", *font, Size{100, 60}, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->size(), (Size{100, 60}));
    const Bitmap& bm = *img->bitmap();
    int top = bm.height(), bottom = -1, left = bm.width(), right = -1;
    for (int y = 0; y < bm.height(); ++y)
        for (int x = 0; x < bm.width(); ++x)
            if (bm.pixel(x, y).a > 128)
                top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
                right = std::max(right, x);
    ASSERT_GE(bottom, 0);
    EXPECT_GT(bottom - top, 0.5 * bm.height())
        << "the digit (without the line's ascent and descent) takes most of the height";
    EXPECT_NEAR((left + right) / 2.0, bm.width() / 2.0, 8) << "centred";
    EXPECT_TRUE(imageWithString("", *font, Size{10, 10}, 1));
}

TEST(UIImageExtension, TallScreenArtwork) {
    EXPECT_EQ(tallVariantName("Default.png"), "Default-568h@2x");
    EXPECT_EQ(tallVariantName("Default@2x.png"), "Default-568h@2x");
    EXPECT_EQ(tallVariantName("Default.PNG"), "Default.PNG-568h@2x");
    EXPECT_EQ(tallVariantName("bg"), "bg-568h@2x");

    testsupport::TempDir dir;
    gfxtest::writeFile(dir.file("Default@2x.png"), pngRepresentation(*quadrants(64, 96)));
    gfxtest::writeFile(dir.file("Default-568h@2x.png"), pngRepresentation(*quadrants(64, 114)));
    gfxtest::writeFile(dir.file("Other@2x.png"), pngRepresentation(*quadrants(10, 10)));
    Image::setResourceResolver([root = dir.path()](const std::string& name, const std::string& type) {
        auto p = root / (name + "." + type);
        return std::filesystem::exists(p) ? std::optional<std::string>(p.string()) : std::nullopt;
    });

    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone)); // 480 tall
    EXPECT_FALSE(installImageNamedH568());
    EXPECT_EQ(Image::named("Default.png")->size(), (Size{32, 48}));

    auto tall = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone);
    tall.screenSize = {320, 568};
    fnd::Device::configure(tall);
    EXPECT_TRUE(installImageNamedH568());
    EXPECT_EQ(Image::named("Default.png")->size(), (Size{32, 57}));
    EXPECT_EQ(Image::named("Other")->size(), (Size{5, 5})) << "no tall variant: the normal image";
    EXPECT_FALSE(Image::named("Missing"));

    Image::resetForTesting();
    fnd::Device::resetForTesting();
}
