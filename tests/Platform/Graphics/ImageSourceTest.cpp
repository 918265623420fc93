#include "Platform/Graphics/ImageSource.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include "support/GfxFixtures.h"
#include "support/TempDir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <fstream>

#include <fcntl.h>
#include <unistd.h>

using namespace gfx;

namespace {

fnd::Data quadrantJpeg(int w, int h, int exif) {
    return codec::jpegEncode(*gfxtest::storedQuadrants(w, h, exif), 0.9);
}

Image::Ptr drawnUpright(const Image& img) {
    auto ctx = Context::makeImage(img.size(), false, img.scale());
    img.draw(*ctx, Point{0, 0});
    return ctx->makeImage();
}

// An animated GIF of three 4×4 frames (red, green, then blue with a transparent half) with the
// given delays in hundredths of a second.
fnd::Data threeFrameGif(const std::string& path, const int delays[3]) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, 4, 4, 2, 0, map);
    EGifSetGifVersion(gif, true);
    for (int f = 0; f < 3; ++f) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, delays[f], f == 2 ? 3 : NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        std::size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr);
        for (int y = 0; y < 4; ++y) {
            GifPixelType row[4];
            for (int x = 0; x < 4; ++x)
                row[x] = GifPixelType(f == 2 && x >= 2 ? 3 : f);
            EGifPutLine(gif, row, 4);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    auto source = ImageSource::fromFile(path);
    return source ? source->data() : fnd::Data{};
}

std::vector<std::uint8_t> le(std::uint32_t v, int bytes) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
    return out;
}

// A BMP file: header, info header (40 bytes), extra bytes (masks, palette), pixel rows.
fnd::Data bmp(int w, int h, int bpp, std::uint32_t compression, const std::vector<std::uint8_t>& extra,
              const std::vector<std::uint8_t>& pixels) {
    fnd::Data out = {'B', 'M'};
    auto put = [&](std::uint32_t v, int n) {
        auto b = le(v, n);
        out.insert(out.end(), b.begin(), b.end());
    };
    put(std::uint32_t(14 + 40 + extra.size() + pixels.size()), 4);
    put(0, 4);
    put(std::uint32_t(14 + 40 + extra.size()), 4);
    put(40, 4);
    put(std::uint32_t(w), 4);
    put(std::uint32_t(h), 4);
    put(1, 2);
    put(std::uint32_t(bpp), 2);
    put(compression, 4);
    put(std::uint32_t(pixels.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace

TEST(ImageSource, EveryExifOrientationComesOutUpright) {
    for (int exif = 1; exif <= 8; ++exif) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE("orientation " + std::to_string(exif) + (bigEndian ? " MM" : " II"));
            fnd::Data data =
                gfxtest::withExifOrientation(quadrantJpeg(64, 48, exif), unsigned(exif), bigEndian);
            auto source = ImageSource::fromData(data);
            ASSERT_TRUE(source);
            auto props = source->properties();
            ASSERT_TRUE(props);
            EXPECT_EQ(props->orientation, exif);
            bool swap = exif >= 5;
            EXPECT_EQ(props->pixelWidth, swap ? 48 : 64) << "the stored size, read from the header";
            // As an image: the orientation is kept and drawing turns it upright.
            auto img = Image::fromData(data);
            ASSERT_TRUE(img);
            EXPECT_EQ(img->orientation(), Image::orientationFromExif(exif));
            EXPECT_EQ(img->size(), (Size{64, 48}));
            EXPECT_TRUE(gfxtest::showsUprightQuadrants(*drawnUpright(*img)->bitmap()));
            // As a thumbnail transformed by orientation: upright pixels.
            auto thumb = source->thumbnail({32, true, true});
            ASSERT_TRUE(thumb);
            EXPECT_EQ(thumb->width(), 32);
            EXPECT_EQ(thumb->height(), 24);
            EXPECT_TRUE(gfxtest::showsUprightQuadrants(*thumb));
            // Encoded again: upright pixels, no orientation needed.
            auto again = Image::fromData(jpegRepresentation(*img, 0.9));
            ASSERT_TRUE(again);
            EXPECT_EQ(again->orientation(), Image::Orientation::Up);
            EXPECT_TRUE(gfxtest::showsUprightQuadrants(*again->bitmap()));
        }
    }
}

TEST(ImageSource, OrientationValuesOutsideTheRangeReadAsUp) {
    for (unsigned bad : {0u, 9u, 255u, 65535u}) {
        SCOPED_TRACE(bad);
        fnd::Data data = gfxtest::withExifOrientation(quadrantJpeg(16, 8, 1), bad);
        auto source = ImageSource::fromData(data);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->properties()->orientation, 1);
        auto img = Image::fromData(data);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->orientation(), Image::Orientation::Up);
        EXPECT_TRUE(source->thumbnail({8, true, true}));
    }
    EXPECT_EQ(Image::orientationFromExif(-3), Image::Orientation::Up);
}

TEST(ImageSource, PngAndJpegRoundTrips) {
    // PNG keeps alpha exactly (as straight alpha on disk, premultiplied in memory).
    auto ctx = Context::makeImage(Size{8, 8}, false, 1);
    ctx->setFillColor(Color(1, 0, 0, 0.5));
    ctx->fillRect(Rect(0, 0, 4, 8));
    auto img = ctx->makeImage();
    fnd::Data png = pngRepresentation(*img);
    auto source = ImageSource::fromData(png);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), ImageSource::Type::PNG);
    EXPECT_TRUE(source->properties()->hasAlpha);
    auto back = source->bitmap();
    ASSERT_TRUE(back);
    EXPECT_TRUE(gfxtest::near(back->pixel(1, 1), Pixel{128, 0, 0, 128}, 1));
    EXPECT_EQ(back->pixel(6, 1), (Pixel{}));
    // An opaque PNG stays without alpha.
    auto opaque = ImageSource::fromData(codec::pngEncode(*gfxtest::storedQuadrants(10, 10)));
    EXPECT_FALSE(opaque->properties()->hasAlpha);
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*opaque->bitmap()));
    // Scale from the file name.
    testsupport::TempDir dir;
    gfxtest::writeFile(dir.file("icon@2x.png"), png);
    auto two = Image::fromFile(dir.file("icon@2x.png"));
    ASSERT_TRUE(two);
    EXPECT_DOUBLE_EQ(two->scale(), 2);
    EXPECT_EQ(two->size(), (Size{4, 4}));
}

TEST(ImageSource, JpegAtThreeQuartersQualityIsRecognised) {
    std::string identify = gfxtest::imageMagick("identify");
    if (identify.empty()) GTEST_SKIP() << "ImageMagick is not installed";
    testsupport::TempDir dir;
    auto img = Image::make(gfxtest::storedQuadrants(40, 30));
    gfxtest::writeFile(dir.file("q.jpg"), jpegRepresentation(*img, 0.75));
    std::string out = gfxtest::run(identify + " -format '%m %w %h %Q' " + dir.file("q.jpg") + " 2>&1");
    EXPECT_EQ(out, "JPEG 40 30 75");
}

TEST(ImageSource, AnimatedGifGivesItsFramesAndDelays) {
    testsupport::TempDir dir;
    const int delays[3] = {10, 20, 30};
    fnd::Data data = threeFrameGif(dir.file("a.gif"), delays);
    auto source = ImageSource::fromData(data);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 3u);
    auto frames = source->frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].delay, 0.1);
    EXPECT_DOUBLE_EQ(frames[2].delay, 0.3);
    EXPECT_EQ(frames[0].bitmap->pixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(frames[1].bitmap->pixel(0, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(frames[2].bitmap->pixel(0, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(frames[2].bitmap->pixel(3, 0), (Pixel{0, 255, 0, 255}))
        << "transparent pixels keep the frame below";
    auto img = Image::fromData(data);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->images().size(), 3u);
    EXPECT_NEAR(img->duration(), 0.6, 1e-9);
    EXPECT_EQ(img->size(), (Size{4, 4}));
}

TEST(ImageSource, TiffBmpAndJpeg2000) {
    testsupport::TempDir dir;
    // TIFF with an orientation tag.
    {
        TIFF* t = TIFFOpen(dir.file("p.tif").c_str(), "w");
        auto stored = gfxtest::storedQuadrants(8, 6, 6).get()->bytes(BitmapLayout::RGB24);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 6);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, 6);
        for (int y = 0; y < 8; ++y)
            TIFFWriteScanline(t, stored.data() + y * 18, std::uint32_t(y), 0);
        TIFFClose(t);
        auto source = ImageSource::fromFile(dir.file("p.tif"));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->type(), ImageSource::Type::TIFF);
        EXPECT_EQ(source->properties()->orientation, 6);
        auto up = source->thumbnail({0, true, true});
        ASSERT_TRUE(up);
        EXPECT_EQ(up->width(), 8);
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*up));
    }
    // BMP: 24-bit bottom-up, 8-bit palette, 32-bit with an alpha mask, damaged.
    {
        // 2×2, bottom row first: blue, white / red, green (rows padded to 4 bytes).
        fnd::Data rgb = bmp(2, 2, 24, 0, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
        auto b = ImageSource::fromData(rgb);
        ASSERT_TRUE(b);
        auto bm = b->bitmap();
        ASSERT_TRUE(bm);
        EXPECT_TRUE(gfxtest::showsUprightQuadrants(*bm));
        fnd::Data pal = bmp(2, 2, 8, 0, {255, 0, 0, 0, 0, 0, 255, 0},
                            {0, 0, 0, 0, 1, 1, 0, 0}); // palette: blue, red; bottom row blue
        auto p = ImageSource::fromData(pal)->bitmap();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->pixel(0, 0), (Pixel{255, 0, 0, 255}));
        EXPECT_EQ(p->pixel(0, 1), (Pixel{0, 0, 255, 255}));
        std::vector<std::uint8_t> masks;
        for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
            auto b4 = le(m, 4);
            masks.insert(masks.end(), b4.begin(), b4.end());
        }
        fnd::Data argb = bmp(1, 1, 32, 6, masks, {0, 0, 255, 128}); // red at half alpha
        auto a = ImageSource::fromData(argb);
        EXPECT_TRUE(a->properties()->hasAlpha);
        EXPECT_TRUE(gfxtest::near(a->bitmap()->pixel(0, 0), Pixel{128, 0, 0, 128}, 1));
        fnd::Data cut(rgb.begin(), rgb.end() - 6);
        EXPECT_FALSE(ImageSource::fromData(cut)->bitmap()) << "rows beyond the end of the file";
    }
    // JPEG 2000, made by ImageMagick when it is there.
    std::string convert = gfxtest::imageMagick("convert");
    if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
    gfxtest::writeFile(dir.file("q.png"), codec::pngEncode(*gfxtest::storedQuadrants(64, 32)));
    gfxtest::run(convert + " " + dir.file("q.png") + " " + dir.file("q.jp2"));
    auto j = ImageSource::fromFile(dir.file("q.jp2"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->type(), ImageSource::Type::JPEG2000);
    EXPECT_EQ(j->properties()->pixelWidth, 64);
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*j->bitmap()));
    auto small = j->thumbnail({16, true, true});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 16);
    EXPECT_EQ(small->height(), 8);
    EXPECT_TRUE(gfxtest::showsUprightQuadrants(*small));
}

TEST(ImageSource, ThumbnailsOfALargeJpegStayBounded) {
    fnd::Data big = gfxtest::withExifOrientation(quadrantJpeg(4000, 3000, 6), 6);
    auto source = ImageSource::fromData(big);
    ASSERT_TRUE(source);
    // The decode itself is DCT-scaled: 1/8 still reaches 150 on the long side.
    auto scaled = codec::jpegDecode(big.data(), big.size(), 150);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width(), 375);
    EXPECT_EQ(scaled->height(), 500);
    struct Case {
        int max;
        bool transform;
        int w, h;
    } cases[] = {
        {150, false, 113, 150}, {150, true, 150, 113},      {1024, true, 1024, 768},
        {0, false, 3000, 4000}, {10000, false, 3000, 4000}, // never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        auto t = source->thumbnail({c.max, c.transform, true});
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), c.w);
        EXPECT_EQ(t->height(), c.h);
        if (c.transform) {
            EXPECT_TRUE(gfxtest::showsUprightQuadrants(*t));
        }
    }
}

TEST(ImageSource, DamagedInputsGiveNothing) {
    fnd::Data jpeg = quadrantJpeg(32, 32, 1);
    fnd::Data png = codec::pngEncode(*gfxtest::storedQuadrants(32, 32));
    std::vector<fnd::Data> inputs = {
        {},
        {0x00, 0x01, 0x02},
        fnd::Data(jpeg.begin(), jpeg.begin() + 20),
        fnd::Data(png.begin(), png.begin() + 40),
        {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0},
        {'I', 'I', '*', 0, 0xFF, 0xFF, 0xFF, 0x7F},
        {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x4F, 0xFF, 0x51, 0, 0},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        auto source = ImageSource::fromData(inputs[i]);
        if (!source) continue;
        EXPECT_FALSE(source->bitmap() && source->properties() && i != 2) << "decoded from damaged bytes";
        source->thumbnail({16, true, true});
        source->frames();
    }
    EXPECT_FALSE(Image::fromData({1, 2, 3}));

    // A header declaring a huge picture is refused before anything of that size is allocated.
    fnd::Data huge = jpeg;
    for (std::size_t at = 2; at + 9 < huge.size(); ++at)
        if (huge[at] == 0xFF && huge[at + 1] == 0xC0) { // the frame header: height, then width
            huge[at + 5] = huge[at + 7] = 0xFF;
            huge[at + 6] = huge[at + 8] = 0xF0;
            break;
        }
    auto source = ImageSource::fromData(huge);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->properties()->pixelWidth, 0xFFF0) << "the header is still read";
    EXPECT_FALSE(source->bitmap());
    EXPECT_FALSE(source->thumbnail({64, true, true}));
}

TEST(ImageSource, AJpegCutShortIsRefusedEvenWithAllButItsEndMarker) {
    // A noisy picture, so its scan data is most of the file.
    std::vector<std::uint8_t> rgb(320 * 240 * 3);
    std::uint32_t seed = 12345;
    for (auto& sample : rgb) {
        seed = seed * 1103515245u + 12345u;
        sample = std::uint8_t(seed >> 24);
    }
    auto noise = Bitmap::fromBytes(rgb.data(), 320, 240, 320 * 3, BitmapLayout::RGB24);
    ASSERT_TRUE(noise);
    std::vector<std::pair<std::string, fnd::Data>> wholes = {{"baseline", codec::jpegEncode(*noise, 0.9)}};
    // Progressive and with restart markers, when ImageMagick can write them.
    if (std::string convert = gfxtest::imageMagick("convert"); !convert.empty()) {
        testsupport::TempDir dir;
        gfxtest::writeFile(dir.file("n.jpg"), wholes[0].second);
        gfxtest::run(convert + " " + dir.file("n.jpg") + " -interlace Plane " + dir.file("p.jpg"));
        gfxtest::run(convert + " " + dir.file("n.jpg") + " -define jpeg:restart-interval=2 " +
                     dir.file("r.jpg"));
        for (const char* name : {"p.jpg", "r.jpg"})
            if (auto source = ImageSource::fromFile(dir.file(name)))
                wholes.emplace_back(name, source->data());
    }
    for (const auto& [kind, whole] : wholes) {
        SCOPED_TRACE(kind);
        ASSERT_GT(whole.size(), 20000u);
        ASSERT_EQ(whole[whole.size() - 2], 0xFF);
        ASSERT_EQ(whole.back(), 0xD9);
        struct Case {
            const char* what;
            fnd::Data bytes;
            bool complete, decodes;
        } cases[] = {
            {"whole", whole, true, true},
            {"cut after 5 KB", fnd::Data(whole.begin(), whole.begin() + 5000), false, false},
            {"cut in the middle", fnd::Data(whole.begin(), whole.begin() + whole.size() / 2), false, false},
            {"cut just before the end", fnd::Data(whole.begin(), whole.end() - 200), false, false},
            {"without its end marker", fnd::Data(whole.begin(), whole.end() - 2), false, false},
        };
        // Stray bytes after the first segment, which decoders pass over.
        fnd::Data padded = whole;
        padded.insert(padded.begin() + 4 + (whole[4] << 8 | whole[5]), {0, 0, 0});
        auto strayed = ImageSource::fromData(padded);
        ASSERT_TRUE(strayed);
        EXPECT_TRUE(strayed->isComplete());
        EXPECT_TRUE(strayed->bitmap());
        fnd::Data trailer = whole;
        trailer.insert(trailer.end(), {'t', 'r', 'a', 'i', 'l', 0xFF, 0xD8, 0});
        // A file answers as its bytes do, read through windows of any size: a window of four
        // bytes splits every marker and length from its segment somewhere.
        testsupport::TempDir dir;
        auto fileAnswers = [&](const fnd::Data& bytes, bool expected) {
            const std::string path = dir.file("cut.jpg");
            gfxtest::writeFile(path, bytes);
            auto source = ImageSource::fromData(bytes);
            EXPECT_EQ(bool(ImageSource::propertiesOfCompleteFile(path)),
                      expected && source && source->properties());
            const int fd = ::open(path.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            for (std::size_t window : {4, 5, 7, 4096, 256 << 10})
                EXPECT_EQ(codec::jpegCompleteFile(fd, window), expected) << "window " << window;
            ::close(fd);
        };
        for (auto& c : cases) {
            SCOPED_TRACE(c.what);
            auto source = ImageSource::fromData(c.bytes);
            ASSERT_TRUE(source);
            EXPECT_TRUE(source->properties()) << "the header alone reads";
            EXPECT_EQ(source->isComplete(), c.complete);
            EXPECT_EQ(bool(source->bitmap()), c.decodes);
            EXPECT_EQ(bool(source->thumbnail({40, true, true})), c.decodes) << "a DCT-scaled decode too";
            fileAnswers(c.bytes, c.complete);
        }
        auto trailing = ImageSource::fromData(trailer);
        EXPECT_TRUE(trailing->isComplete()) << "bytes after the end marker are not missing data";
        EXPECT_TRUE(trailing->bitmap());
        fileAnswers(trailer, true);
        fileAnswers(padded, true);

        // A small picture of its own in a segment just before the scan (as some cameras keep a
        // preview), and the file cut right after that segment: its last two bytes are an end marker,
        // but the small picture's, and no scan follows.
        std::size_t scan = 2;
        while (scan + 4 <= whole.size() && whole[scan + 1] != 0xDA)
            scan += 2 + (whole[scan + 2] << 8 | whole[scan + 3]);
        ASSERT_LT(scan + 4, whole.size());
        auto tiny = Bitmap::fromBytes(rgb.data(), 16, 16, 320 * 3, BitmapLayout::RGB24);
        ASSERT_TRUE(tiny);
        const fnd::Data small = codec::jpegEncode(*tiny, 0.9);
        ASSERT_EQ(small.back(), 0xD9);
        fnd::Data carried(whole.begin(), whole.begin() + std::ptrdiff_t(scan));
        const std::size_t segment = 2 + small.size();
        carried.insert(carried.end(), {0xFF, 0xEF, std::uint8_t(segment >> 8), std::uint8_t(segment & 0xFF)});
        carried.insert(carried.end(), small.begin(), small.end());
        auto cutAfterPreview = ImageSource::fromData(carried);
        ASSERT_TRUE(cutAfterPreview);
        EXPECT_FALSE(cutAfterPreview->isComplete()) << "the end marker is the small picture's";
        fileAnswers(carried, false);
        // The same with its scans after the segment is whole.
        carried.insert(carried.end(), whole.begin() + std::ptrdiff_t(scan), whole.end());
        EXPECT_TRUE(ImageSource::fromData(carried)->isComplete());
        fileAnswers(carried, true);
    }
}

TEST(ImageSource, OnlyBitFieldPixelsTellAlphaWhateverTheHeaderCarries) {
    // A 108-byte header with an alpha mask, as ImageMagick writes even for a 1-bit palette file.
    auto v4 = [](int bpp, std::uint32_t compression, const std::vector<std::uint8_t>& palette,
                 const std::vector<std::uint8_t>& pixels) {
        // The 68 bytes a 108-byte header has beyond the short one: the four masks, then a colour
        // space and end points of zero; the palette follows.
        std::vector<std::uint8_t> rest;
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
            auto b = le(mask, 4);
            rest.insert(rest.end(), b.begin(), b.end());
        }
        rest.resize(68, 0);
        rest.insert(rest.end(), palette.begin(), palette.end());
        fnd::Data file = bmp(1, 1, bpp, compression, rest, pixels);
        file[14] = 108;
        return file;
    };
    struct Case {
        const char* what;
        fnd::Data file;
        bool alpha;
        Pixel pixel;
    } cases[] = {
        {"1-bit palette",
         v4(1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0x80, 0, 0, 0}),
         false,
         {255, 255, 255, 255}},
        {"8-bit palette", v4(8, 0, {0, 0, 255, 0}, {0, 0, 0, 0}), false, {255, 0, 0, 255}},
        {"24-bit", v4(24, 0, {}, {0, 255, 0, 0}), false, {0, 255, 0, 255}},
        {"32-bit plain", v4(32, 0, {}, {0, 0, 255, 7}), false, {255, 0, 0, 255}},
        {"32-bit bit fields", v4(32, 3, {}, {0, 0, 255, 128}), true, {128, 0, 0, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = ImageSource::fromData(c.file);
        ASSERT_TRUE(source);
        ASSERT_TRUE(source->properties());
        EXPECT_EQ(source->properties()->hasAlpha, c.alpha);
        auto bitmap = source->bitmap();
        ASSERT_TRUE(bitmap);
        EXPECT_TRUE(gfxtest::near(bitmap->pixel(0, 0), c.pixel, 1)) << gfxtest::describe(bitmap->pixel(0, 0));
    }
}

TEST(ImageSource, PropertiesOfAFileAreThoseOfItsWholeBytes) {
    testsupport::TempDir dir;
    const fnd::Data jpeg = gfxtest::withExifOrientation(quadrantJpeg(40, 30, 6), 6u, false);
    // Application segments before the frame header push it past what the head read holds.
    fnd::Data padded(jpeg.begin(), jpeg.begin() + 2);
    for (int i = 0; i < 3; ++i) {
        const std::size_t length = 60000;
        padded.insert(padded.end(), {0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)});
        padded.insert(padded.end(), length - 2, std::uint8_t('x'));
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    fnd::Data tiffLike = {'I', 'I', '*', 0};
    tiffLike.resize(70000, 0); // its directory offset points nowhere
    const struct {
        const char* name;
        fnd::Data bytes;
        bool readable;
    } cases[] = {
        {"turned.jpg", jpeg, true},
        {"padded.jpg", padded, true},
        {"cut.jpg", fnd::Data(padded.begin(), padded.begin() + 100000), false},
        {"picture.png", codec::pngEncode(*gfxtest::storedQuadrants(24, 12)), true},
        {"broken.tif", tiffLike, false},
        {"text.jpg", {'h', 'e', 'l', 'l', 'o'}, false},
        {"empty.jpg", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        auto source = ImageSource::fromFile(path);
        const auto whole = source ? source->properties() : std::nullopt;
        const auto fromHead = ImageSource::propertiesOfFile(path);
        ASSERT_EQ(fromHead.has_value(), c.readable);
        ASSERT_EQ(whole.has_value(), c.readable);
        if (!c.readable) continue;
        EXPECT_EQ(fromHead->pixelWidth, whole->pixelWidth);
        EXPECT_EQ(fromHead->pixelHeight, whole->pixelHeight);
        EXPECT_EQ(fromHead->orientation, whole->orientation);
        EXPECT_EQ(fromHead->hasAlpha, whole->hasAlpha);
    }
    EXPECT_EQ(ImageSource::propertiesOfFile(dir.file("turned.jpg"))->orientation, 6);
    EXPECT_EQ(ImageSource::propertiesOfFile(dir.file("padded.jpg"))->pixelWidth, 30) << "the stored size";
    EXPECT_FALSE(ImageSource::propertiesOfFile(dir.file("missing.jpg")));
}
