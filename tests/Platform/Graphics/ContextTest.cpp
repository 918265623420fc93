#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/ResampledBitmaps.h"

#include "support/GfxFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>

using namespace gfx;
using gfxtest::near;

namespace {

const Pixel kRed{255, 0, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kClear{0, 0, 0, 0};

Pixel at(Context& c, int x, int y) {
    return c.makeBitmap()->pixel(x, y);
}

} // namespace

TEST(Context, BitmapContextsAreYUpAndImageContextsYDown) {
    auto bm = Context::makeBitmap(10, 10, BitmapLayout::ARGB32);
    bm->setFillColor(Color(1, 0, 0));
    bm->fillRect(Rect(0, 0, 10, 2)); // the bottom rows in a bitmap context
    EXPECT_EQ(at(*bm, 5, 9), kRed);
    EXPECT_EQ(at(*bm, 5, 0), kClear);

    auto img = Context::makeImage(Size{10, 10}, false, 2);
    ASSERT_EQ(img->pixelWidth(), 20);
    img->setFillColor(Color(1, 0, 0));
    img->fillRect(Rect(0, 0, 10, 2)); // the top two points = four pixel rows
    EXPECT_EQ(at(*img, 10, 3), kRed);
    EXPECT_EQ(at(*img, 10, 4), kClear);
    auto image = img->makeImage();
    EXPECT_DOUBLE_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{10, 10}));
    EXPECT_FALSE(Context::makeImage(Size{0, 5}, false, 1)) << "an empty image context is refused";
}

TEST(Context, LayoutsConvertAtTheEdges) {
    // One premultiplied half-transparent red pixel, read back in every layout.
    struct Case {
        BitmapLayout layout;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {BitmapLayout::ARGB32, {0, 0, 128, 128}},
        {BitmapLayout::RGBAPremultiplied, {128, 0, 0, 128}},
        {BitmapLayout::RGBABig, {128, 0, 0, 128}},
        {BitmapLayout::RGBALittle, {128, 0, 0, 128}},
        {BitmapLayout::Alpha8, {128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout));
        std::vector<std::uint8_t> memory(bytesPerPixel(c.layout), 0);
        {
            auto ctx = Context::makeBitmap(1, 1, c.layout, memory.data(), memory.size());
            ASSERT_TRUE(ctx);
            ctx->setFillColor(Color(1, 0, 0, 128 / 255.0));
            ctx->fillRect(Rect(0, 0, 1, 1));
        } // flushed into the caller's memory when released
        EXPECT_EQ(memory, c.bytes);
    }
    // Layouts without alpha: the skip byte, gray levels.
    auto rgbx = Context::makeBitmap(1, 1, BitmapLayout::RGBXLittle);
    rgbx->setFillColor(Color(1, 0.5, 0));
    rgbx->fillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(rgbx->data(), (std::vector<std::uint8_t>{255, 0, 128, 255}));
    auto gray = Context::makeBitmap(1, 1, BitmapLayout::Gray8);
    gray->setFillColor(Color::white(0.5));
    gray->fillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(gray->data(), (std::vector<std::uint8_t>{128}));
    // Drawing starts from what the caller's memory holds.
    std::vector<std::uint8_t> bgra = {255, 0, 0, 255, 0, 0, 0, 0}; // blue, clear
    auto over = Context::makeBitmap(2, 1, BitmapLayout::RGBABig, bgra.data(), 8);
    EXPECT_EQ(at(*over, 0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_FALSE(Context::makeBitmap(4, 1, BitmapLayout::ARGB32, bgra.data(), 8)) << "memory too small";
}

TEST(Context, PathsFillRulesClipsAndAntialiasing) {
    auto ctx = Context::makeImage(Size{40, 40}, false, 1);
    ctx->setShouldAntialias(false);
    ctx->setFillColor(Color(1, 0, 0));
    // Two nested squares, even-odd: a ring.
    ctx->addRect(Rect(0, 0, 40, 40));
    ctx->addRect(Rect(10, 10, 20, 20));
    ctx->fillPath(FillRule::EvenOdd);
    EXPECT_EQ(at(*ctx, 5, 5), kRed);
    EXPECT_EQ(at(*ctx, 20, 20), kClear);
    // Without antialiasing every pixel is all or nothing.
    auto bm = ctx->makeBitmap();
    auto circle = Context::makeImage(Size{40, 40}, false, 1);
    circle->setShouldAntialias(false);
    circle->fillEllipse(Rect(3.3, 3.3, 33, 33));
    auto cb = circle->makeBitmap();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(cb->pixel(x, y).a == 0 || cb->pixel(x, y).a == 255);

    // Clip to an ellipse, fill everything: corners stay clear.
    auto clipped = Context::makeImage(Size{40, 40}, false, 1);
    clipped->addEllipse(Rect(0, 0, 40, 40));
    clipped->clip();
    clipped->setFillColor(Color(0, 0, 1));
    clipped->fillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(at(*clipped, 20, 20), kBlue);
    EXPECT_EQ(at(*clipped, 1, 1), kClear);
    // restore() lifts a clip.
    auto ctx2 = Context::makeImage(Size{10, 10}, false, 1);
    ctx2->save();
    ctx2->clipToRect(Rect(0, 0, 5, 10));
    ctx2->restore();
    ctx2->fillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(at(*ctx2, 8, 5).a, 255);
}

TEST(Context, RoundedRectStartsAtTheMiddleOfTheLeftEdge) {
    Path p = Path::roundedRect(Rect(0, 0, 100, 40), 10);
    ASSERT_FALSE(p.elements().empty());
    EXPECT_EQ(p.elements().front().op, Path::Op::Move);
    EXPECT_EQ(p.elements().front().p[0], (Point{0, 20}));
    Rect box = p.boundingBox();
    EXPECT_NEAR(box.width(), 100, 1e-9);
    EXPECT_NEAR(box.height(), 40, 1e-9);
    auto ctx = Context::makeImage(Size{100, 40}, false, 1);
    ctx->addPath(p);
    ctx->fillPath();
    EXPECT_EQ(at(*ctx, 0, 0).a, 0) << "the corner is cut";
    EXPECT_EQ(at(*ctx, 50, 0).a, 255);
    EXPECT_EQ(at(*ctx, 0, 20).a, 255);
}

TEST(Context, TransformsAndStrokes) {
    auto ctx = Context::makeImage(Size{40, 40}, false, 1);
    ctx->translate(20, 20);
    ctx->rotate(M_PI / 2); // +x now points down the screen
    ctx->setFillColor(Color(1, 0, 0));
    ctx->fillRect(Rect(0, -2, 15, 4));
    EXPECT_EQ(at(*ctx, 20, 30), kRed);
    EXPECT_EQ(at(*ctx, 30, 20), kClear);

    auto s = Context::makeImage(Size{40, 40}, false, 1);
    s->setStrokeColor(Color(0, 0, 1));
    s->setLineWidth(4);
    s->setLineCap(LineCap::Square);
    s->strokeLineSegments({{10, 20}, {30, 20}});
    EXPECT_EQ(at(*s, 20, 20), kBlue);
    EXPECT_EQ(at(*s, 9, 20), kBlue) << "square caps extend past the end";
    s->setLineCap(LineCap::Butt);
    s->strokeLineSegments({{10, 30}, {30, 30}});
    EXPECT_EQ(at(*s, 9, 30), kClear);
}

TEST(Context, GradientsAlphaAndBlendModes) {
    auto g = Context::makeImage(Size{100, 10}, false, 1);
    g->drawLinearGradient(Gradient::make({Color(0, 0, 0), Color(1, 1, 1)}), {0, 0}, {100, 0});
    EXPECT_LT(at(*g, 2, 5).r, 20);
    EXPECT_NEAR(at(*g, 50, 5).r, 128, 6);
    EXPECT_GT(at(*g, 97, 5).r, 235);
    // Not extended past its ends.
    auto short_ = Context::makeImage(Size{100, 10}, false, 1);
    short_->drawLinearGradient(Gradient::make({Color(1, 0, 0), Color(0, 0, 1)}, {0, 1}), {20, 0}, {80, 0});
    EXPECT_EQ(at(*short_, 10, 5).a, 0);
    EXPECT_EQ(at(*short_, 50, 5).a, 255);
    EXPECT_FALSE(Gradient::make({Color(1, 0, 0)}, {0, 1}).isValid());

    auto c = Context::makeImage(Size{10, 10}, false, 1);
    c->setFillColor(Color(1, 0, 0));
    c->fillRect(Rect(0, 0, 10, 10));
    c->setAlpha(0.5);
    c->setFillColor(Color(0, 0, 1));
    c->fillRect(Rect(0, 0, 5, 10));
    EXPECT_TRUE(near(at(*c, 2, 5), Pixel{128, 0, 128, 255}, 2));
    c->setAlpha(1);
    c->setBlendMode(BlendMode::Clear);
    c->fillRect(Rect(5, 0, 5, 5));
    EXPECT_EQ(at(*c, 7, 2), kClear);
    EXPECT_EQ(at(*c, 7, 7), kRed) << "clear only touches the shape";
    c->setBlendMode(BlendMode::Difference);
    c->setFillColor(Color(1, 1, 1));
    c->fillRect(Rect(5, 5, 5, 5));
    EXPECT_TRUE(near(at(*c, 7, 7), Pixel{0, 255, 255, 255}, 1));
    c->setBlendMode(BlendMode::Multiply);
    c->setFillColor(Color(0.5, 0.5, 0.5));
    c->fillRect(Rect(5, 5, 5, 5));
    EXPECT_TRUE(near(at(*c, 7, 7), Pixel{0, 128, 128, 255}, 2));
}

TEST(Context, ShadowsFallAtTheOffsetAndBlur) {
    auto c = Context::makeImage(Size{60, 60}, false, 1);
    c->setShadow(Size{10, 10}, 0, Color(0, 0, 0, 1));
    c->setFillColor(Color(1, 0, 0));
    c->fillRect(Rect(10, 10, 20, 20));
    EXPECT_EQ(at(*c, 20, 20), kRed);
    EXPECT_EQ(at(*c, 35, 35), (Pixel{0, 0, 0, 255})) << "shadow down and right in an image context";
    EXPECT_EQ(at(*c, 5, 5), kClear);

    auto b = Context::makeImage(Size{60, 60}, false, 1);
    b->setShadow(Size{0, 0}, 8, Color(0, 0, 0, 1));
    b->setFillColor(Color(1, 0, 0));
    b->fillRect(Rect(20, 20, 20, 20));
    int outside = at(*b, 42, 30).a, further = at(*b, 47, 30).a;
    EXPECT_GT(outside, 0) << "blur spreads past the shape";
    EXPECT_LT(outside, 255);
    EXPECT_LT(further, outside);
    b->clearShadow();
    b->fillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(at(*b, 8, 2).a, 0);
}

TEST(Context, ImagesDrawUprightAndMasksClip) {
    auto quad = Image::make(gfxtest::storedQuadrants(20, 20));
    // Image::draw: upright in an image context.
    auto c = Context::makeImage(Size{20, 20}, false, 1);
    quad->draw(*c, Rect(0, 0, 20, 20));
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*c->makeBitmap()));
    // drawImage in a bitmap context (y up) is upright too; in an image context it is flipped.
    auto bmc = Context::makeBitmap(20, 20, BitmapLayout::ARGB32);
    bmc->drawImage(Rect(0, 0, 20, 20), *quad->bitmap());
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*bmc->makeBitmap()));
    auto flipped = Context::makeImage(Size{20, 20}, false, 1);
    flipped->drawImage(Rect(0, 0, 20, 20), *quad->bitmap());
    EXPECT_TRUE(near(at(*flipped, 5, 15), gfxtest::quadrantColour(false, false)));

    // Every orientation draws upright.
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        auto stored = gfxtest::storedQuadrants(30, 20, exif);
        auto img = Image::make(stored, 1, Image::orientationFromExif(exif));
        EXPECT_EQ(img->size(), (Size{30, 20}));
        auto ctx = Context::makeImage(img->size(), false, 1);
        img->draw(*ctx, Point{0, 0});
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*ctx->makeBitmap()));
    }

    // Red painted over 20 x 20 points through a mask.
    const auto paintedThrough = [](const Bitmap& mask) {
        auto painted = Context::makeBitmap(20, 20, BitmapLayout::ARGB32);
        painted->clipToMask(Rect(0, 0, 20, 20), mask);
        painted->setFillColor(Color(1, 0, 0));
        painted->fillRect(Rect(0, 0, 20, 20));
        return painted;
    };
    // Clip to an opaque gray mask: white paints, black does not.
    auto maskCtx = Context::makeBitmap(20, 20, BitmapLayout::Gray8);
    maskCtx->setFillColor(Color::white(1));
    maskCtx->fillRect(Rect(0, 0, 10, 20)); // left half white
    auto mask = maskCtx->makeBitmap();
    auto m = paintedThrough(*mask);
    EXPECT_EQ(at(*m, 5, 10), kRed);
    EXPECT_EQ(at(*m, 15, 10), kClear);
    // Masks with alpha clip by their alpha, whatever their colour: opaque black paints, half
    // covered paints at half.
    for (const BitmapLayout layout : {BitmapLayout::ARGB32, BitmapLayout::Alpha8}) {
        SCOPED_TRACE(int(layout));
        auto alphaCtx = Context::makeBitmap(20, 20, layout);
        alphaCtx->setFillColor(Color(0, 0, 0, 1));
        alphaCtx->fillRect(Rect(0, 0, 10, 20));
        alphaCtx->setFillColor(Color(0, 0, 0, 0.5));
        alphaCtx->fillRect(Rect(10, 0, 5, 20));
        auto painted = paintedThrough(*alphaCtx->makeBitmap());
        EXPECT_EQ(at(*painted, 5, 10), kRed);
        EXPECT_NEAR(at(*painted, 12, 10).a, 128, 2);
        EXPECT_EQ(at(*painted, 17, 10), kClear);
    }
    // An image mask paints where its samples are black.
    auto stencil = Bitmap::makeImageMask(*mask);
    auto s = Context::makeBitmap(20, 20, BitmapLayout::ARGB32);
    s->setFillColor(Color(0, 0, 1));
    s->drawImage(Rect(0, 0, 20, 20), *stencil);
    EXPECT_EQ(at(*s, 5, 10), kClear);
    EXPECT_EQ(at(*s, 15, 10), kBlue);
}

TEST(Context, NineSliceKeepsTheCaps) {
    // A 9×9 picture: a red frame 4 wide around a blue centre pixel.
    auto src = Context::makeImage(Size{9, 9}, false, 1);
    src->setFillColor(Color(1, 0, 0));
    src->fillRect(Rect(0, 0, 9, 9));
    src->setFillColor(Color(0, 0, 1));
    src->fillRect(Rect(4, 4, 1, 1));
    auto img = src->makeImage()->stretchable(4, 4);
    EXPECT_EQ(img->capInsets(), (EdgeInsets{4, 4, 4, 4}));
    auto c = Context::makeImage(Size{40, 30}, false, 1);
    img->draw(*c, Rect(0, 0, 40, 30));
    EXPECT_TRUE(near(at(*c, 2, 2), kRed, 2));
    EXPECT_TRUE(near(at(*c, 20, 15), kBlue, 2)) << "the centre pixel stretched";
    EXPECT_TRUE(near(at(*c, 37, 27), kRed, 2));
    auto resizable = src->makeImage()->resizable(EdgeInsets{2, 2, 2, 2});
    EXPECT_TRUE(resizable->isResizable());
}

// A stretched picture whose width or height is not whole (at the context's scale) shows no line
// where its slices meet, upright or turned a quarter.
TEST(Context, NineSliceSeamsShowNoLine) {
    auto src = Context::makeImage(Size{9, 9}, false, 1);
    src->setFillColor(Color(1, 1, 1));
    src->fillRect(Rect(0, 0, 9, 9));
    auto img = src->makeImage()->stretchable(4, 4);
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "upright");
        // On black at scale 2: 30.3 × 20.35 points from (1.5, 2), whose inner cuts fall at
        // 27.8 and 18.35, inside device pixels.
        auto c = Context::makeImage(Size{40, 40}, true, 2);
        c->setFillColor(Color(0, 0, 0));
        c->fillRect(Rect(0, 0, 40, 40));
        if (turned) {
            c->translate(40, 0);
            c->rotate(M_PI / 2);
        }
        const Rect r(1.5, 2, 30.3, 20.35);
        img->draw(*c, r);
        // Every device pixel wholly inside the rectangle is white.
        auto image = c->makeImage();
        const auto& bitmap = *image->bitmap();
        const AffineTransform t = c->ctm();
        const Rect device = t.apply(r);
        int grey = 0;
        for (int y = int(std::ceil(device.minY())); y < int(std::floor(device.maxY())); ++y)
            for (int x = int(std::ceil(device.minX())); x < int(std::floor(device.maxX())); ++x)
                if (bitmap.pixel(x, y).r < 250) ++grey;
        EXPECT_EQ(grey, 0);
    }
}

TEST(Context, CurrentContextStack) {
    EXPECT_EQ(currentContext(), nullptr);
    beginImageContext(Size{4, 4}, true, 1);
    ASSERT_NE(currentContext(), nullptr);
    currentContext()->setFillColor(Color(1, 1, 1));
    currentContext()->fillRect(Rect(0, 0, 4, 4));
    auto img = imageFromCurrentImageContext();
    endImageContext();
    EXPECT_EQ(currentContext(), nullptr);
    ASSERT_TRUE(img);
    EXPECT_FALSE(img->bitmap()->hasAlpha()) << "an opaque context gives an image without alpha";
    EXPECT_EQ(img->bitmap()->pixel(1, 1), (Pixel{255, 255, 255, 255}));
}

TEST(Context, PatternColoursTileTheirImage) {
    auto tile = Context::makeImage(Size{2, 1}, false, 1);
    tile->setFillColor(Color(1, 0, 0));
    tile->fillRect(Rect(0, 0, 1, 1));
    tile->setFillColor(Color(0, 0, 1));
    tile->fillRect(Rect(1, 0, 1, 1));
    auto c = Context::makeImage(Size{8, 2}, false, 1);
    c->setShouldAntialias(false);
    c->setFillColor(Color::pattern(tile->makeImage()));
    c->fillRect(Rect(0, 0, 8, 2));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(at(*c, x, 1), x % 2 ? kBlue : kRed) << x;
}

// A picture shown at one reduced size frame after frame is resampled once and kept; the kept copy
// must give the pixels of a fresh resampling (within the resampler's fixed-point rounding, two
// levels), at any alpha and position, and must not outlive a change of the picture.
TEST(Context, PictureDrawnRepeatedlyAtOneSizeMatchesAFreshResampling) {
    auto photo = Bitmap::make(300, 200, BitmapLayout::ARGB32);
    auto fill = [&](int shift) {
        std::uint8_t* d = photo->mutableData();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                std::uint8_t* p = d + std::size_t(y) * photo->stride() + std::size_t(x) * 4;
                const int a = 128 + (x * 7 + y * 3 + shift) % 128;
                p[0] = std::uint8_t((x * 5 + shift) % a), p[1] = std::uint8_t((y * 11) % a);
                p[2] = std::uint8_t(((x ^ y) + shift) % a), p[3] = std::uint8_t(a);
            }
        photo->markDirty();
    };
    fill(0);
    auto draw = [&](const Bitmap& bm, double alpha) {
        auto c = Context::makeImage(Size{160, 120}, false, 2);
        c->setFillColor(Color(0.2, 0.3, 0.4));
        c->fillRect(Rect(0, 0, 160, 120));
        c->setAlpha(alpha);
        c->translate(10.5, 7); // whole device pixels at scale 2
        c->drawBitmap(Rect(0, 0, 111, 74), bm); // 300 × 200 → 222 × 148 pixels
        return c->data();
    };
    auto copyOf = [&]() {
        auto bm = Bitmap::make(300, 200, BitmapLayout::ARGB32);
        std::memcpy(bm->mutableData(), photo->mutableData(), std::size_t(photo->stride()) * 200);
        bm->markDirty();
        return bm;
    };
    for (double alpha : {1.0, 0.6}) {
        auto direct = draw(*copyOf(), alpha); // a picture drawn once is resampled as it is drawn
        for (int i = 0; i < 3; ++i) {
            auto got = draw(*photo, alpha);
            int most = 0;
            for (std::size_t k = 0; k < got.size(); ++k) most = std::max(most, std::abs(int(got[k]) - int(direct[k])));
            EXPECT_LE(most, 2) << alpha << " " << i;
        }
    }
    // A picture rewritten in place (before it is handed out again) is resampled anew.
    fill(40);
    auto rewritten = draw(*photo, 1), fresh = draw(*copyOf(), 1);
    ASSERT_EQ(rewritten.size(), fresh.size());
    int most = 0;
    for (std::size_t k = 0; k < fresh.size(); ++k) most = std::max(most, std::abs(int(rewritten[k]) - int(fresh[k])));
    EXPECT_LE(most, 2);
}

// A picture shrunk upright onto whole pixels (a thumbnail in its row) shows Bitmap::scaled's
// average at that size, pixel for pixel, from its first drawing on: before a copy is kept, as it
// is kept, and from the kept copy.
TEST(Context, ShrunkPictureShowsItsAverageFromTheFirstDrawingOn) {
    auto photo = Bitmap::make(200, 150, BitmapLayout::RGBXLittle);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            std::uint8_t* p = photo->mutableData() + std::size_t(y) * photo->stride() + std::size_t(x) * 4;
            p[0] = std::uint8_t((x + y) % 2 ? 255 : 0), p[1] = std::uint8_t(x * y), p[2] = std::uint8_t(y), p[3] = 255;
        }
    photo->markDirty();
    struct Case {
        int width, height; // device pixels
    };
    for (const Case c : {Case{144, 108}, Case{200, 75}, Case{37, 150}, Case{1, 1}}) {
        const auto expected = photo->scaled(c.width, c.height);
        for (int drawing = 0; drawing < 3; ++drawing) {
            auto image = Context::makeImage(Size{110, 80}, true, 2);
            image->translate(3, 2.5); // whole device pixels at scale 2
            image->drawBitmap(Rect(0, 0, c.width / 2.0, c.height / 2.0), *photo);
            const auto got = image->makeBitmap();
            int differ = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const Pixel a = got->pixel(6 + x, 5 + y), b = expected->pixel(x, y);
                    if (a.r != b.r || a.g != b.g || a.b != b.b) ++differ;
                }
            EXPECT_EQ(differ, 0) << c.width << " x " << c.height << ", drawing " << drawing;
        }
    }
}

// A picture shrunk while turned (a spinning slide) is drawn from copies halved in advance: each
// halving averages 2 × 2 blocks (an odd last row or column with itself), and the drawing shows the
// mean of fine detail rather than a moiré of whichever pixels the samples hit.
TEST(Context, PictureShrunkWhileTurnedShowsTheMeanOfItsDetail) {
    auto checks = Bitmap::make(5, 3, BitmapLayout::ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = checks->mutableData() + std::size_t(y) * checks->stride() + std::size_t(x) * 4;
            const std::uint8_t v = std::uint8_t(40 * (x + 2 * y));
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    checks->markDirty();
    auto half = ResampledBitmaps::halved(*checks, 1);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->width(), 3);
    ASSERT_EQ(half->height(), 2);
    struct Case {
        int x, y, value;
    } cases[] = {
        {0, 0, (0 + 40 + 80 + 120 + 2) / 4},     // a whole block
        {2, 0, (160 + 160 + 240 + 240 + 2) / 4}, // the odd last column with itself
        {0, 1, (160 + 200 + 160 + 200 + 2) / 4}, // the odd last row with itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(half->pixel(c.x, c.y),
                  (Pixel{std::uint8_t(c.value), std::uint8_t(c.value), std::uint8_t(c.value), 255}))
            << c.x << "," << c.y;
    EXPECT_EQ(ResampledBitmaps::halved(*checks, 1), half) << "kept with the bitmap";
    checks->markDirty();
    EXPECT_NE(ResampledBitmaps::halved(*checks, 1), half) << "made anew once the pixels change";

    // One-pixel black and white checks, turned 30° and shrunk to a fifth: mid grey throughout.
    auto fine = Bitmap::make(400, 400, BitmapLayout::RGBXLittle);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            std::memset(fine->mutableData() + std::size_t(y) * fine->stride() + std::size_t(x) * 4,
                        (x + y) % 2 ? 255 : 0, 4);
    fine->markDirty();
    auto c = Context::makeImage(Size{100, 100}, true, 1);
    c->setFillColor(Color(1, 0, 0));
    c->fillRect(Rect(0, 0, 100, 100));
    c->translate(50, 50);
    c->rotate(std::numbers::pi / 6);
    c->drawBitmap(Rect(-40, -40, 80, 80), *fine);
    for (int y = 35; y <= 65; y += 5)
        for (int x = 35; x <= 65; x += 5) {
            const Pixel p = at(*c, x, y);
            EXPECT_NEAR(p.r, 128, 12) << x << "," << y;
            EXPECT_NEAR(p.g, 128, 12) << x << "," << y;
        }
}

// A picture kept at one reduced size and sliding by between whole pixels is drawn from the kept
// copy, shifted there: each pixel lies between the pixels of the drawings on the whole pixels
// either side.
TEST(Context, PictureSlidingAtAKeptSizeLiesBetweenItsWholePixelPlaces) {
    auto photo = Bitmap::make(300, 200, BitmapLayout::RGBXLittle);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* p = photo->mutableData() + std::size_t(y) * photo->stride() + std::size_t(x) * 4;
            p[0] = std::uint8_t(x * 3), p[1] = std::uint8_t((x * y) % 256), p[2] = std::uint8_t(y * 5),
            p[3] = 255;
        }
    photo->markDirty();
    auto draw = [&](double dx) {
        auto c = Context::makeImage(Size{120, 80}, true, 1);
        c->setFillColor(Color(0, 0, 0));
        c->fillRect(Rect(0, 0, 120, 80));
        c->translate(10 + dx, 5);
        c->drawBitmap(Rect(0, 0, 75, 50), *photo); // a quarter of each side
        return c->makeBitmap();
    };
    draw(0), draw(0); // the second drawing at that size keeps the copy
    auto left = draw(0), right = draw(1), between = draw(0.5);
    int outside = 0;
    for (int y = 6; y < 54; ++y)
        for (int x = 12; x < 84; ++x) {
            const Pixel a = left->pixel(x, y), b = right->pixel(x, y), m = between->pixel(x, y);
            for (auto [lo, hi, v] :
                 {std::tuple{a.r, b.r, m.r}, std::tuple{a.g, b.g, m.g}, std::tuple{a.b, b.b, m.b}})
                if (v + 1 < std::min(lo, hi) || v > std::max(lo, hi) + 1) ++outside;
        }
    EXPECT_EQ(outside, 0);
}

// A turned picture drawn through a clip of whole-pixel rectangles (as a screen redraws what
// changed) comes out the same drawn straight onto the image or inside a group, and as without the
// clip where the clip lets it through (but for the smoothing of its edges); nothing is drawn
// outside the clip.
TEST(Context, TurnedPictureDrawsAlikeThroughClipsAndGroups) {
    auto photo = Bitmap::make(120, 90, BitmapLayout::RGBXLittle);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            std::uint8_t* p = photo->mutableData() + std::size_t(y) * photo->stride() + std::size_t(x) * 4;
            p[0] = std::uint8_t(x * 2), p[1] = std::uint8_t(y * 3), p[2] = std::uint8_t((x * y) % 256),
            p[3] = 255;
        }
    photo->markDirty();
    enum class Way { Plain, Clipped, GroupClipped };
    auto draw = [&](Way way) {
        auto c = Context::makeImage(Size{100, 100}, true, 1);
        c->setFillColor(Color(0.2, 0.5, 0.1));
        c->fillRect(Rect(0, 0, 100, 100));
        cairo_t* cr = c->cairo();
        if (way != Way::Plain) {
            cairo_rectangle(cr, 10, 10, 40, 30);
            cairo_rectangle(cr, 55, 45, 40, 50);
            cairo_clip(cr);
        }
        if (way == Way::GroupClipped) cairo_push_group(cr);
        c->save();
        c->translate(50, 50);
        c->rotate(0.4);
        c->setAlpha(0.7);
        c->drawBitmap(Rect(-45, -34, 90, 68), *photo);
        c->restore();
        if (way == Way::GroupClipped) {
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
        }
        return c->makeBitmap();
    };
    auto plain = draw(Way::Plain), clipped = draw(Way::Clipped), grouped = draw(Way::GroupClipped);
    const Pixel background = plain->pixel(2, 2);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inClip =
                (x >= 10 && x < 50 && y >= 10 && y < 40) || (x >= 55 && x < 95 && y >= 45 && y < 95);
            // Only the smoothing of the outline's edges may differ with the clip.
            ASSERT_TRUE(near(clipped->pixel(x, y), inClip ? plain->pixel(x, y) : background, inClip ? 24 : 0))
                << x << "," << y;
            ASSERT_TRUE(near(grouped->pixel(x, y), clipped->pixel(x, y), 1)) << x << "," << y;
        }
    EXPECT_NE(plain->pixel(50, 50), background) << "the picture is drawn";
}
