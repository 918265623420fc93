#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "External/libraries/UIKit/UI Categories/UIImage+H568.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include "support/GfxFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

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

namespace {

// A w × h picture of one premultiplied colour.
Image::Ptr solid(int w, int h, Pixel p, double scale = 1) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    return Image::make(
        Bitmap::fromBytes(rgba.data(), w, h, std::size_t(w) * 4, BitmapLayout::RGBAPremultiplied), scale);
}

// A picture of black pixels with one of another colour.
Image::Ptr dot(int w, int h, int x, int y, Pixel p) {
    std::vector<std::uint8_t> rgba;
    for (int at = 0; at < w * h; ++at) {
        Pixel c = at == y * w + x ? p : Pixel{0, 0, 0, 255};
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return Image::make(
        Bitmap::fromBytes(rgba.data(), w, h, std::size_t(w) * 4, BitmapLayout::RGBAPremultiplied));
}

// The pixel in the middle of a quadrant of the bitmap.
Pixel quadrantOf(const Bitmap& bm, bool right, bool bottom) {
    return bm.pixel(right ? bm.width() * 3 / 4 : bm.width() / 4,
                    bottom ? bm.height() * 3 / 4 : bm.height() / 4);
}

} // namespace

TEST(UIImageExtension, FlipsMirrorTheStoredPixels) {
    using Op = Image::Ptr (*)(const Image&);
    struct Case {
        const char* name;
        Op op;
        bool mirrorX, mirrorY;
    } cases[] = {
        {"horizontalFlip", horizontalFlip, true, false},
        {"verticalFlip", verticalFlip, false, true},
        {"horizontalAndVerticalFlip", horizontalAndVerticalFlip, true, true},
        {"removeOrientationData", removeOrientationData, false, false},
    };
    // Stored turned (orientation "right") at scale 2: the operations work on the stored pixels.
    Image::Ptr turned = quadrants(24, 16, 6, 2);
    const Bitmap& stored = *turned->bitmap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image::Ptr out = c.op(*turned);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->orientation(), Image::Orientation::Up);
        EXPECT_EQ(out->scale(), 2);
        EXPECT_EQ(out->pixelWidth(), stored.width());
        EXPECT_EQ(out->pixelHeight(), stored.height());
        for (bool right : {false, true})
            for (bool bottom : {false, true})
                EXPECT_EQ(quadrantOf(*out->bitmap(), right, bottom),
                          quadrantOf(stored, right != c.mirrorX, bottom != c.mirrorY))
                    << right << bottom;
    }
}

TEST(UIImageExtension, GrayCopiesWithAndWithoutAlpha) {
    // Opaque (200, 100, 50) and the same at half alpha (premultiplied).
    std::vector<std::uint8_t> rgba = {200, 100, 50, 255, 100, 50, 25, 128};
    Image::Ptr img = Image::make(Bitmap::fromBytes(rgba.data(), 2, 1, 8, BitmapLayout::RGBAPremultiplied), 2,
                                 Image::Orientation::Left);
    Image::Ptr withAlpha = grayScaleWithAlpha(*img);
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->bitmap()->layout(), BitmapLayout::RGBALittle);
    EXPECT_EQ(withAlpha->scale(), 2);
    EXPECT_EQ(withAlpha->orientation(), Image::Orientation::Left);
    // 0.3 × 200 + 0.59 × 100 + 0.11 × 50 = 124.5, truncated; alpha kept.
    EXPECT_EQ(withAlpha->bitmap()->pixel(0, 0), (Pixel{124, 124, 124, 255}));
    EXPECT_EQ(withAlpha->bitmap()->pixel(1, 0), (Pixel{62, 62, 62, 128}));

    Image::Ptr gray = grayScale(*img);
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->bitmap()->layout(), BitmapLayout::Gray8);
    EXPECT_FALSE(gray->bitmap()->hasAlpha());
    EXPECT_NEAR(gray->bitmap()->pixel(0, 0).r, 124, 3);
    EXPECT_EQ(gray->bitmap()->pixel(0, 0).a, 255);
}

TEST(UIImageExtension, GaussianBlurFollowsItsWeights) {
    // A uniform picture stays uniform, lifted by 10, at alpha 254: the taps past the edges take the
    // centre pixel, so nothing dark creeps in from outside.
    Image::Ptr flat = gaussianBlur(*solid(7, 5, {100, 80, 60, 255}), 2);
    ASSERT_TRUE(flat);
    for (auto [x, y] : {std::pair{0, 0}, {6, 4}, {3, 2}, {0, 4}})
        EXPECT_EQ(flat->bitmap()->pixel(x, y), (Pixel{110, 90, 70, 254})) << x << "," << y;

    // One bright pixel in a row: the weights of radius 1 spread it, symmetrically.
    const double w0 = 355 * std::sqrt(std::sin((M_PI / 2 - 3 / 355.0) / 3));
    const double w1 = 355 * std::sqrt(std::sin((M_PI - 3 / 355.0) / 3));
    const double sum = 2 * w0 + w1;
    Image::Ptr spread = gaussianBlur(*dot(5, 1, 2, 0, {240, 0, 0, 255}), 1);
    ASSERT_TRUE(spread);
    const Bitmap& bm = *spread->bitmap();
    EXPECT_EQ(bm.pixel(2, 0).r, int(240 * w1 / sum) + 10);
    EXPECT_EQ(bm.pixel(1, 0).r, int(240 * w0 / sum) + 10);
    EXPECT_EQ(bm.pixel(3, 0).r, bm.pixel(1, 0).r);
    EXPECT_EQ(bm.pixel(0, 0).r, 10);
    EXPECT_EQ(bm.pixel(2, 0).g, 10);
    // Radius 0 only lifts; a negative one counts as 0.
    EXPECT_EQ(gaussianBlur(*dot(3, 1, 1, 0, {240, 0, 0, 255}), -4)->bitmap()->pixel(1, 0),
              (Pixel{250, 10, 10, 254}));
}

TEST(UIImageExtension, QuickBlurWeighsTheBlockBelowAndRightOfEachPixel) {
    // Each product is divided by 273 and truncated on its own: a uniform 100 gives 83, 255 gives 228.
    Image::Ptr flat = gaussianBlurQuick(*solid(6, 6, {100, 100, 100, 255}));
    ASSERT_TRUE(flat);
    // The last rows and columns read the edge again rather than past the picture.
    for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {2, 5}, {5, 0}})
        EXPECT_EQ(flat->bitmap()->pixel(x, y), (Pixel{83, 83, 83, 228})) << x << "," << y;

    Image::Ptr spread = gaussianBlurQuick(*dot(6, 6, 2, 2, {255, 0, 0, 255}));
    ASSERT_TRUE(spread);
    const Bitmap& bm = *spread->bitmap();
    EXPECT_EQ(bm.pixel(0, 0).r, 31 * 255 / 273) << "the centre weight";
    EXPECT_EQ(bm.pixel(1, 1).r, 16 * 255 / 273);
    EXPECT_EQ(bm.pixel(1, 0).r, 26 * 255 / 273);
    EXPECT_EQ(bm.pixel(2, 0).r, 7 * 255 / 273);
    EXPECT_EQ(bm.pixel(2, 2).r, 0) << "the pixel itself has weight 1: 255 / 273 truncates to 0";
    EXPECT_EQ(bm.pixel(3, 3).r, 0) << "nothing reaches up or left";
}

TEST(UIImageExtension, PixelateFillsCellsWithTheirTopLeftColour) {
    Image::Ptr img = coordinates(10, 6, 2);
    Image::Ptr squares = pixelate(*img, 4, 0);
    ASSERT_TRUE(squares);
    EXPECT_EQ(squares->scale(), 2);
    EXPECT_EQ(squares->pixelWidth(), 10);
    struct Case {
        int x, y;
        Pixel p;
    } cells[] = {{0, 0, {0, 0, 0, 255}},
                 {3, 3, {0, 0, 0, 255}},
                 {5, 1, {4, 0, 0, 255}},
                 {9, 5, {8, 4, 0, 255}},
                 {1, 4, {0, 4, 0, 255}}};
    for (const auto& c : cells)
        EXPECT_EQ(squares->bitmap()->pixel(c.x, c.y), c.p) << c.x << "," << c.y;

    Image::Ptr dots = pixelate(*img, 4, 1);
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->bitmap()->pixel(6, 2), (Pixel{4, 0, 0, 255})) << "the middle of the ellipse";
    EXPECT_LT(dots->bitmap()->pixel(4, 0).a, 128) << "its corner stays clear";

    Image::Ptr none = pixelate(*img, 4, 7);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->bitmap()->pixel(5, 1).a, 0);
    EXPECT_FALSE(pixelate(*img, 0, 0));
    EXPECT_FALSE(pixelate(*img, -3, 0));
}

TEST(UIImageExtension, SquareThumbnailsFillAlongTheShorterSide) {
    struct Case {
        int w, h, exif;
    } cases[] = {{80, 40, 1}, {40, 80, 1}, {60, 60, 6}, {60, 60, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " exif " + std::to_string(c.exif));
        Image::Ptr thumb = createThumbnail(*quadrants(c.w, c.h, c.exif), 20);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->pixelWidth(), 20);
        EXPECT_EQ(thumb->pixelHeight(), 20);
        EXPECT_EQ(thumb->bitmap()->layout(), BitmapLayout::RGBAPremultiplied);
        // Turned a quarter when stored left or right; the middle of the longer side is kept.
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*thumb->bitmap()));
        EXPECT_EQ(thumb->bitmap()->pixel(0, 0).a, 255) << "filled to the edges";
    }
    EXPECT_FALSE(createThumbnail(*quadrants(8, 8), 0));
}

TEST(UIImageExtension, ReflectionsFadeBelowAGap) {
    Image::Ptr img = quadrants(20, 20);
    Image::Ptr out = reflectedImageWithHeight(*img, 10, 4);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->pixelWidth(), 20);
    ASSERT_EQ(out->pixelHeight(), 34);
    const Bitmap& bm = *out->bitmap();
    EXPECT_EQ(bm.layout(), BitmapLayout::ARGB32);
    EXPECT_EQ(bm.pixel(2, 2), (Pixel{255, 0, 0, 255})) << "the picture on top, upright";
    EXPECT_EQ(bm.pixel(2, 18), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(bm.pixel(10, 21).a, 0) << "the gap";
    // The reflection starts with the picture's bottom row (blue, white) and fades downwards.
    const Pixel first = bm.pixel(2, 24), last = bm.pixel(2, 33);
    EXPECT_GT(first.b, first.r);
    EXPECT_NEAR(first.a, 0.4 * 255 * 10 / 14, 12);
    EXPECT_LT(last.a, 15);
    EXPECT_GT(first.a, bm.pixel(2, 28).a);
    EXPECT_EQ(bm.pixel(15, 24).r, bm.pixel(15, 24).b) << "white on the right";
    Image::Ptr noGap = reflectedImageWithHeight(*img, 10);
    ASSERT_TRUE(noGap);
    EXPECT_EQ(noGap->pixelHeight(), 30);
    EXPECT_GT(noGap->bitmap()->pixel(2, 20).a, 0);
}

TEST(UIImageExtension, InvertedColoursAlphaAndTintsWhereThePictureIs) {
    // Left half opaque (200, 100, 50), right half clear.
    std::vector<std::uint8_t> rgba = {200, 100, 50, 255, 0, 0, 0, 0, 200, 100, 50, 255, 0, 0, 0, 0};
    Image::Ptr img = Image::make(Bitmap::fromBytes(rgba.data(), 2, 2, 8, BitmapLayout::RGBAPremultiplied));
    Image::Ptr inverted = invertedImage(*img);
    ASSERT_TRUE(inverted);
    EXPECT_EQ(inverted->bitmap()->layout(), BitmapLayout::RGBAPremultiplied);
    EXPECT_TRUE(gfxtest::near(inverted->bitmap()->pixel(0, 1), Pixel{55, 155, 205, 255}, 2));
    EXPECT_EQ(inverted->bitmap()->pixel(1, 1).a, 0);

    EXPECT_EQ(alphaData(*img), (fnd::Data{255, 0, 255, 0}));

    Image::Ptr tinted = imageWithColor(*img, Color(1, 0, 0), BlendMode::Normal);
    ASSERT_TRUE(tinted);
    EXPECT_TRUE(gfxtest::near(tinted->bitmap()->pixel(0, 0), Pixel{255, 0, 0, 255}, 2));
    EXPECT_EQ(tinted->bitmap()->pixel(1, 0).a, 0) << "only inside the picture";
    Image::Ptr multiplied = imageWithColor(*img, Color(0.5, 1, 1), BlendMode::Multiply);
    ASSERT_TRUE(multiplied);
    EXPECT_TRUE(gfxtest::near(multiplied->bitmap()->pixel(0, 1), Pixel{100, 100, 50, 255}, 2));
}

TEST(UIImageExtension, DrawInRectPlacesByContentMode) {
    // A 20 × 10 point picture into a 40 × 40 box at (0.5, 0.5): where it lands, as (x, y, w, h).
    struct Case {
        int mode;
        Rect at;
    } cases[] = {
        {0, {0.5, 0.5, 40, 40}}, {1, {0, 10, 40, 20}},     {2, {-20, 0, 80, 40}}, {3, {0.5, 0.5, 40, 40}},
        {4, {10, 15, 20, 10}},   {5, {10, 0, 20, 10}},     {6, {10, 30, 20, 10}}, {7, {0, 15, 20, 10}},
        {8, {20, 15, 20, 10}},   {9, {0, 0, 20, 10}},      {10, {20, 0, 20, 10}}, {11, {0, 30, 20, 10}},
        {12, {20, 30, 20, 10}},  {13, {0.5, 0.5, 40, 40}},
    };
    Image::Ptr img = solid(20, 10, {255, 0, 0, 255});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto ctx = Context::makeImage(Size{41, 41}, false, 1);
        drawInRect(*img, *ctx, Rect(0.5, 0.5, 40, 40), c.mode);
        auto bm = ctx->makeBitmap();
        // The painted box, from its fully covered pixels.
        int minX = 99, minY = 99, maxX = -1, maxY = -1;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x)
                if (bm->pixel(x, y).a > 128) {
                    minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
        const Rect painted = intersection(c.at, Rect(0, 0, 41, 41));
        EXPECT_NEAR(minX, painted.minX(), 0.5);
        EXPECT_NEAR(minY, painted.minY(), 0.5);
        EXPECT_NEAR(maxX + 1, painted.maxX(), 0.5);
        EXPECT_NEAR(maxY + 1, painted.maxY(), 0.5);
    }
    // A picture of the rectangle's own size fills it whatever the mode.
    auto ctx = Context::makeImage(Size{20, 10}, false, 1);
    drawInRect(*img, *ctx, Rect(0, 0, 20, 10), 12);
    EXPECT_EQ(ctx->makeBitmap()->pixel(0, 0).a, 255);
}

TEST(UIImageExtension, ColourAtAPointStaysInsideThePicture) {
    Image::Ptr img = coordinates(6, 4, 2);
    auto expectColour = [](std::optional<Color> c, Color want) {
        ASSERT_TRUE(c);
        EXPECT_NEAR(c->red(), want.red(), 1e-9);
        EXPECT_NEAR(c->green(), want.green(), 1e-9);
        EXPECT_NEAR(c->blue(), want.blue(), 1e-9);
        EXPECT_NEAR(c->alpha(), want.alpha(), 1e-9);
    };
    // On a screen of scale 2 points count in pixels of the image's scale.
    auto device = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone);
    device.screenScale = 2;
    fnd::Device::configure(device);
    expectColour(getColorAtX(*img, 1, 1), Color(2 / 255.0, 2 / 255.0, 0, 1));
    expectColour(getColorAtX(*img, 2, 1), Color(4 / 255.0, 2 / 255.0, 0, 1));
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {1 << 30, 1 << 30}})
        EXPECT_FALSE(getColorAtX(*img, x, y)) << x << "," << y;
    device.screenScale = 1;
    fnd::Device::configure(device);
    expectColour(getColorAtX(*img, 5, 3), Color(5 / 255.0, 3 / 255.0, 0, 1));
    EXPECT_FALSE(getColorAtX(*img, 6, 0));
    fnd::Device::resetForTesting();

    // Un-premultiplied; a clear pixel is clear.
    std::vector<std::uint8_t> rgba = {50, 0, 0, 100, 0, 0, 0, 0};
    Image::Ptr half = Image::make(Bitmap::fromBytes(rgba.data(), 2, 1, 8, BitmapLayout::RGBAPremultiplied));
    expectColour(getColorAtX(*half, 0, 0), Color(0.5, 0, 0, 100 / 255.0));
    expectColour(getColorAtX(*half, 1, 0), Color::clear());
}

TEST(UIImageExtension, NamedWithoutTheCacheAndGradients) {
    testsupport::TempDir dir;
    gfxtest::writeFile(dir.file("lock.png"), pngRepresentation(*quadrants(8, 6)));
    Image::setResourceResolver([root = dir.path()](const std::string& name, const std::string& type) {
        auto p = root / (name + "." + type);
        return std::filesystem::exists(p) ? std::optional<std::string>(p.string()) : std::nullopt;
    });
    Image::Ptr first = imageNamedNoCache("lock.png"), second = imageNamedNoCache("lock.png");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "read afresh each time";
    EXPECT_EQ(first->pixelWidth(), 8);
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*first->bitmap()));
    EXPECT_EQ(Image::named("lock.png"), Image::named("lock.png")) << "the named lookup keeps its cache";
    EXPECT_FALSE(imageNamedNoCache("lock.jpg"));
    EXPECT_FALSE(imageNamedNoCache("missing.png"));
    Image::resetForTesting();

    // Red to blue from x = 2 to x = 8 of a 10 × 4 point picture at scale 2; nothing beyond the ends.
    Image::Ptr ramp =
        linearGradientImageWithSize(Size{10, 4}, Point{2, 0}, Point{8, 0}, Color(1, 0, 0), Color(0, 0, 1), 2);
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->size(), (Size{10, 4}));
    EXPECT_EQ(ramp->pixelWidth(), 20);
    const Bitmap& bm = *ramp->bitmap();
    EXPECT_EQ(bm.pixel(1, 4).a, 0);
    EXPECT_EQ(bm.pixel(18, 4).a, 0);
    EXPECT_TRUE(gfxtest::near(bm.pixel(4, 4), Pixel{255, 0, 0, 255}, 30));
    EXPECT_TRUE(gfxtest::near(bm.pixel(10, 4), Pixel{128, 0, 128, 255}, 30));
    EXPECT_TRUE(gfxtest::near(bm.pixel(15, 4), Pixel{0, 0, 255, 255}, 30));
}
