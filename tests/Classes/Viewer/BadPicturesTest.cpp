// Pictures that would take a page down if read carelessly: a huge PNG, a long animation, a file
// that goes away during a fetch. Each is shown or refused without running out of memory, and
// animated pictures play at their own frame times.

#include "Classes/Viewer/ImageSlideShow.h"

#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/ImageSource.h"
#include "support/GfxFixtures.h"
#include "support/MainLoopWaits.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// A grey PNG of w × h written a row at a time, so the test never holds its pixels: each row
// darker than the one before, with a white square in the middle third.
void writeHugePng(const std::string& path, std::uint32_t w, std::uint32_t h) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int shift : {24, 16, 8, 0})
            s.push_back(char((v >> shift) & 0xFF));
    };
    auto chunk = [&](const char* type, const std::string& body) {
        std::string c;
        put32(c, std::uint32_t(body.size()));
        std::string typed = std::string(type, 4) + body;
        c += typed;
        put32(c, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
        out.write(c.data(), std::streamsize(c.size()));
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey, not interlaced
    chunk("IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 6);
    std::vector<unsigned char> row(w + 1), buffer(1 << 20);
    for (std::uint32_t y = 0; y < h; ++y) {
        row[0] = 0;
        const bool middle = y > h / 3 && y < 2 * h / 3;
        for (std::uint32_t x = 0; x < w; ++x)
            row[x + 1] = middle && x > w / 3 && x < 2 * w / 3 ? 255 : (unsigned char)(200 - y * 100 / h);
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, y + 1 == h ? Z_FINISH : Z_NO_FLUSH);
            std::size_t made = buffer.size() - z.avail_out;
            if (made) chunk("IDAT", std::string(reinterpret_cast<char*>(buffer.data()), made));
        } while (z.avail_out == 0 || (y + 1 == h && z.avail_in == 0 && deflate(&z, Z_FINISH) != Z_STREAM_END));
    }
    deflateEnd(&z);
    chunk("IEND", "");
}

class BadPicturesTest : public testsupport::InterfaceTest {
protected:
    testsupport::TempDir dir;
};

TEST_F(BadPicturesTest, HugePngIsReadOnlyToTheCap) {
    auto file = dir.file("huge.png");
    writeHugePng(file, 20000, 20000);
    auto source = gfx::ImageSource::fromFile(file);
    ASSERT_TRUE(source);
    gfx::ImageSource::ThumbnailOptions options;
    options.maxPixelSize = 4096;
    options.transformByOrientation = true;
    auto decode = source->thumbnail(options);
    ASSERT_TRUE(decode);
    EXPECT_EQ(decode->width(), 4096);
    EXPECT_EQ(decode->height(), 4096);
    EXPECT_NEAR(decode->pixel(2048, 2048).r, 255, 2) << "the white square";
    EXPECT_NEAR(decode->pixel(10, 10).r, 200, 3) << "the top rows";
    EXPECT_NEAR(decode->pixel(10, 4085).r, 100, 3) << "the bottom rows";
}

TEST_F(BadPicturesTest, ReducedPngMatchesTheFullDecode) {
    // Colour with alpha, odd sides: the block averages cover the ragged last row and column.
    auto bm = gfx::Bitmap::make(301, 203);
    for (int y = 0; y < 203; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bm->mutableData() + std::size_t(y) * bm->stride());
        for (int x = 0; x < 301; ++x)
            row[x] = (x < 150 ? 0xFFu : 0x80u) << 24 | std::uint32_t(x * 255 / 300 * (x < 150 ? 1 : 0)) << 16 |
                     std::uint32_t(y) << 8 | 0x20u;
    }
    bm->markDirty();
    auto png = gfx::codec::pngEncode(*bm);
    auto reduced = gfx::codec::pngDecodeReduced(png.data(), png.size(), 100);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->width(), 101);
    EXPECT_EQ(reduced->height(), 68);
    auto full = gfx::codec::pngDecode(png.data(), png.size());
    for (auto [x, y] : {std::pair{10, 10}, {60, 30}, {100, 67}}) {
        gfx::Pixel got = reduced->pixel(x, y), want = full->pixel(std::min(300, x * 3 + 1), std::min(202, y * 3 + 1));
        EXPECT_NEAR(got.g, want.g, 3) << x << "," << y;
        EXPECT_NEAR(got.a, want.a, 3) << x << "," << y;
    }
    // A damaged file gives nothing.
    png.resize(png.size() / 2);
    EXPECT_FALSE(gfx::codec::pngDecodeReduced(png.data(), png.size(), 100));
}

TEST_F(BadPicturesTest, AnimatedSlotPlaysEachFrameForItsOwnTime) {
    if (gfxtest::imageMagick("convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    auto file = dir.file("blink.gif");
    gfxtest::run(gfxtest::imageMagick("convert") + " -size 8x8 -delay 10 xc:red -delay 50 xc:lime -delay 20 xc:blue " +
                 file);
    auto source = gfx::ImageSource::fromFile(file);
    ASSERT_TRUE(source);
    auto image = source->image();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->images().size(), 3u);
    EXPECT_EQ(image->frameDelays(), (std::vector<double>{0.1, 0.5, 0.2}));
    // Only the frames asked for are composed.
    EXPECT_EQ(gfx::codec::gifDecode(source->data().data(), source->data().size(), 1).size(), 1u);

    auto window = makeWindow();
    auto slot = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 8, 8));
    window->addSubview(slot);
    slot->setImage(image);
    auto shown = [&] { return slot->displayedImage(); };
    EXPECT_EQ(shown(), image->images()[0]);
    clock.advance(0.09);
    EXPECT_EQ(shown(), image->images()[0]);
    clock.advance(0.02);
    EXPECT_EQ(shown(), image->images()[1]);
    clock.advance(0.48);
    EXPECT_EQ(shown(), image->images()[1]);
    clock.advance(0.02);
    EXPECT_EQ(shown(), image->images()[2]);
    clock.advance(0.2);
    EXPECT_EQ(shown(), image->images()[0]);
}

TEST_F(BadPicturesTest, FileGoneBeforeTheFetchLeavesThePageAsItWas) {
    auto window = makeWindow();
    auto page = LargeScrollImage::make(window->bounds());
    window->addSubview(page);
    auto picture = gfx::Image::make(gfx::Bitmap::make(32, 48));
    page->setImage(picture);
    // The path names a file that is gone by the time the fetch opens it.
    auto file = dir.file("gone.jpg");
    gfxtest::writeFile(file, gfx::codec::jpegEncode(*gfx::Bitmap::make(800, 1200), 0.9));
    std::filesystem::remove(file);
    page->setImagePath(file);
    testsupport::turnMainLoopUntil([] { return LargeScrollImage::currentInstances() == 0; });
    fnd::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(page->image(), picture);
    EXPECT_EQ(LargeScrollImage::currentInstances(), 0);
}

} // namespace
