#include "Platform/Graphics/Codecs.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace gfx::codec {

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
