#include "Platform/Graphics/Codecs.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx::codec {

namespace {

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* m = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > m->size - m->at) png_error(png, "data ends before the picture does");
    std::memcpy(out, m->data + m->at, length);
    m->at += length;
}

// The state of a reduced decode: each factor × factor block of the picture becomes one pixel.
struct Reduction {
    int minLongSide = 0;
    int factor = 1;
    std::vector<std::uint8_t> row;      // one decoded row, BGRA
    std::vector<std::uint64_t> sums;    // per output pixel: premultiplied B, G, R and A
    std::shared_ptr<Bitmap> out;
};

// The widest row read: a row's buffer stays small whatever the file claims.
constexpr png_uint_32 kMaxRowPixels = 1u << 20;

[[gnu::noinline]] bool readReduced(png_structp png, png_infop info, Reduction& r) {
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > kMaxRowPixels || h > 0x7FFFFFFF) return false;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false; // needs the whole picture
    const png_uint_32 longSide = std::max(w, h);
    r.factor = r.minLongSide > 0 ? std::max<int>(1, int(longSide / png_uint_32(r.minLongSide))) : 1;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) return false;
    const int f = r.factor;
    const int outW = int((w + png_uint_32(f) - 1) / png_uint_32(f)), outH = int((h + png_uint_32(f) - 1) / png_uint_32(f));
    r.out = Bitmap::make(outW, outH, BitmapLayout::ARGB32);
    if (!r.out) return false;
    r.row.assign(std::size_t(w) * 4, 0);
    r.sums.assign(std::size_t(outW) * 4, 0);
    std::uint8_t* base = r.out->mutableData();
    int rowsIn = 0, outY = 0;
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, r.row.data(), nullptr);
        const std::uint8_t* p = r.row.data();
        for (png_uint_32 x = 0; x < w; ++x, p += 4) {
            const unsigned a = p[3];
            std::uint64_t* s = &r.sums[std::size_t(x / png_uint_32(f)) * 4];
            s[0] += (p[0] * a + 127) / 255;
            s[1] += (p[1] * a + 127) / 255;
            s[2] += (p[2] * a + 127) / 255;
            s[3] += a;
        }
        ++rowsIn;
        if (rowsIn == f || y + 1 == h) {
            auto* dst = reinterpret_cast<std::uint32_t*>(base + std::size_t(outY) * r.out->stride());
            for (int x = 0; x < outW; ++x) {
                const png_uint_32 cols = std::min<png_uint_32>(png_uint_32(f), w - png_uint_32(x) * png_uint_32(f));
                const std::uint64_t n = std::uint64_t(cols) * std::uint64_t(rowsIn);
                const std::uint64_t* s = &r.sums[std::size_t(x) * 4];
                dst[x] = std::uint32_t(((s[3] + n / 2) / n) << 24 | ((s[2] + n / 2) / n) << 16 | ((s[1] + n / 2) / n) << 8 |
                         ((s[0] + n / 2) / n));
            }
            std::fill(r.sums.begin(), r.sums.end(), 0);
            rowsIn = 0;
            ++outY;
        }
    }
    r.out->markDirty();
    return true;
}

bool readReducedGuarded(png_structp png, png_infop info, Reduction& r) {
    if (setjmp(png_jmpbuf(png))) return false;
    return readReduced(png, info, r);
}

} // namespace

std::shared_ptr<Bitmap> pngDecodeReduced(const std::uint8_t* d, std::size_t n, int minLongSide) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    MemoryReader reader{d, n};
    png_set_read_fn(png, &reader, readFromMemory);
    Reduction r;
    r.minLongSide = minLongSide;
    const bool ok = readReducedGuarded(png, info, r);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok ? r.out : nullptr;
}

std::optional<Header> pngHeader(const std::uint8_t* d, std::size_t n) {
    // The IHDR chunk follows the signature: width, height, bit depth, colour type.
    if (n < 33 || std::memcmp(d + 12, "IHDR", 4) != 0) return std::nullopt;
    auto u32 = [&](std::size_t at) {
        return (std::uint32_t(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
    };
    Header h;
    std::uint32_t w = u32(16), ht = u32(20);
    if (w == 0 || ht == 0 || w > 0x7FFFFFFF || ht > 0x7FFFFFFF) return std::nullopt;
    h.width = int(w);
    h.height = int(ht);
    int colorType = d[25];
    h.hasAlpha = (colorType & 4) != 0;
    // A tRNS chunk also gives alpha; look for it before the image data.
    std::size_t at = 8;
    while (at + 8 <= n) {
        std::uint32_t len = u32(at);
        if (std::memcmp(d + at + 4, "tRNS", 4) == 0) h.hasAlpha = true;
        if (std::memcmp(d + at + 4, "IDAT", 4) == 0) break;
        if (len > n - at - 12) break;
        at += 12 + len;
    }
    return h;
}

std::shared_ptr<Bitmap> pngDecode(const std::uint8_t* d, std::size_t n) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, d, n)) return nullptr;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    auto bm = Bitmap::make(int(image.width), int(image.height),
                           alpha ? BitmapLayout::ARGB32 : BitmapLayout::RGBXLittle);
    if (!bm) {
        png_image_free(&image);
        return nullptr;
    }
    std::uint8_t* base = bm->mutableData();
    if (!png_image_finish_read(&image, nullptr, base, bm->stride(), nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    if (alpha) { // straight → premultiplied
        for (int y = 0; y < bm->height(); ++y) {
            std::uint8_t* p = base + std::size_t(y) * bm->stride();
            for (int x = 0; x < bm->width(); ++x, p += 4) {
                unsigned a = p[3];
                if (a == 255) continue;
                p[0] = std::uint8_t((p[0] * a + 127) / 255);
                p[1] = std::uint8_t((p[1] * a + 127) / 255);
                p[2] = std::uint8_t((p[2] * a + 127) / 255);
            }
        }
    }
    bm->markDirty();
    return bm;
}

fnd::Data pngEncode(const Bitmap& bitmap) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(bitmap.width());
    image.height = png_uint_32(bitmap.height());
    std::vector<std::uint8_t> pixels;
    if (bitmap.layout() == BitmapLayout::Gray8) {
        image.format = PNG_FORMAT_GRAY;
        pixels = bitmap.bytes(BitmapLayout::Gray8);
    } else if (bitmap.hasAlpha()) {
        image.format = PNG_FORMAT_RGBA;
        pixels = bitmap.bytes(BitmapLayout::RGBABig);
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) { // premultiplied → straight
            unsigned a = pixels[i + 3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c)
                pixels[i + c] = std::uint8_t(std::min(255u, (pixels[i + c] * 255 + a / 2) / a));
        }
    } else {
        image.format = PNG_FORMAT_RGB;
        pixels = bitmap.bytes(BitmapLayout::RGB24);
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr)) return {};
    fnd::Data out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

} // namespace gfx::codec
