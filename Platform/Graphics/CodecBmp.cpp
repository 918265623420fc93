#include "Platform/Graphics/Codecs.h"

#include <algorithm>
#include <bit>

namespace gfx::codec {
namespace {

// The parts of a BMP header the decoder needs, all offsets checked against the file size.
struct Info {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    std::size_t paletteAt = 0;
    int paletteEntries = 0;
    int paletteEntrySize = 4;
    std::size_t pixelsAt = 0;
};

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::optional<Info> parse(const std::uint8_t* d, std::size_t n) {
    if (n < 26 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
    Info info;
    info.pixelsAt = le32(d + 10);
    std::uint32_t dib = le32(d + 14);
    if (dib < 12 || dib > n - 14) return std::nullopt;
    const std::uint8_t* h = d + 14;
    if (dib == 12) { // the old core header: 16-bit sides, 3-byte palette entries
        info.width = le16(h + 4);
        info.height = std::int16_t(le16(h + 6));
        info.bpp = le16(h + 10);
        info.paletteEntrySize = 3;
    } else {
        if (dib < 40) return std::nullopt;
        info.width = std::int32_t(le32(h + 4));
        info.height = std::int32_t(le32(h + 8));
        info.bpp = le16(h + 14);
        info.compression = le32(h + 16);
        info.paletteEntries = int(std::min<std::uint32_t>(le32(h + 32), 256));
        if (dib >= 52) {
            for (int i = 0; i < (dib >= 56 ? 4 : 3); ++i)
                info.masks[i] = le32(h + 40 + 4 * i);
        }
    }
    if (info.height < 0) {
        if (info.height == INT32_MIN) return std::nullopt;
        info.topDown = true;
        info.height = -info.height;
    }
    if (info.width <= 0 || info.height <= 0) return std::nullopt;
    std::size_t after = 14 + dib;
    if (dib == 40 && (info.compression == 3 || info.compression == 6)) {
        int count = info.compression == 6 ? 4 : 3; // masks follow the short header
        if (after + 4 * count > n) return std::nullopt;
        for (int i = 0; i < count; ++i)
            info.masks[i] = le32(d + after + 4 * i);
        after += 4 * count;
    }
    // Newer headers carry masks whatever the pixels (writers put an alpha mask even in a 1-bit
    // palette file); they count only for 16 and 32 bits stored as bit fields. Other 16- and 32-bit
    // pixels have fixed channels and no alpha.
    const bool bitfields = info.compression == 3 || info.compression == 6;
    if ((info.bpp != 16 && info.bpp != 32) || !bitfields)
        std::fill(std::begin(info.masks), std::end(info.masks), 0u);
    if (!bitfields && info.bpp == 16) info.masks[0] = 0x7C00, info.masks[1] = 0x03E0, info.masks[2] = 0x001F;
    if (!bitfields && info.bpp == 32) info.masks[0] = 0xFF0000, info.masks[1] = 0xFF00, info.masks[2] = 0xFF;
    if (info.bpp <= 8) {
        if (info.paletteEntries == 0) info.paletteEntries = 1 << info.bpp;
        info.paletteAt = after;
        // Writers that leave the count at 0 may still store fewer entries than the depth allows.
        if (info.pixelsAt > after)
            info.paletteEntries =
                std::min<int>(info.paletteEntries, int((info.pixelsAt - after) / info.paletteEntrySize));
        if (info.paletteAt + std::size_t(info.paletteEntries) * info.paletteEntrySize > n)
            return std::nullopt;
    }
    return info;
}

// A channel under a bit mask, widened to 8 bits.
std::uint8_t channel(std::uint32_t v, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    std::uint32_t c = (v & mask) >> shift;
    if (bits >= 8) return std::uint8_t(c >> (bits - 8));
    return std::uint8_t(c * 255 / ((1u << bits) - 1));
}

} // namespace

std::optional<Header> bmpHeader(const std::uint8_t* d, std::size_t n) {
    auto info = parse(d, n);
    if (!info) return std::nullopt;
    Header h;
    h.width = info->width;
    h.height = info->height;
    h.hasAlpha = info->masks[3] != 0;
    return h;
}

std::shared_ptr<Bitmap> bmpDecode(const std::uint8_t* d, std::size_t n) {
    auto parsed = parse(d, n);
    if (!parsed) return nullptr;
    Info info = *parsed;
    const bool bitfields = info.compression == 3 || info.compression == 6;
    if (info.compression != 0 && !bitfields) return nullptr; // run-length variants are not read
    if (info.bpp != 1 && info.bpp != 4 && info.bpp != 8 && info.bpp != 16 && info.bpp != 24 && info.bpp != 32)
        return nullptr;
    if (!acceptableSize(info.width, info.height)) return nullptr;
    const std::size_t rowBytes = ((std::size_t(info.width) * info.bpp + 31) / 32) * 4;
    if (info.pixelsAt > n || rowBytes * info.height > n - info.pixelsAt) return nullptr;
    bool alpha = info.masks[3] != 0;
    auto bm = Bitmap::make(info.width, info.height, alpha ? BitmapLayout::ARGB32 : BitmapLayout::RGBXLittle);
    if (!bm) return nullptr;
    std::uint8_t* base = bm->mutableData();
    bool anyAlpha = false;
    for (int y = 0; y < info.height; ++y) {
        const std::uint8_t* src = d + info.pixelsAt + rowBytes * (info.topDown ? y : info.height - 1 - y);
        auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * bm->stride());
        for (int x = 0; x < info.width; ++x) {
            std::uint32_t r, g, b, a = 255;
            if (info.bpp <= 8) {
                int bitPos = x * info.bpp;
                int index = (src[bitPos / 8] >> (8 - info.bpp - bitPos % 8)) & ((1 << info.bpp) - 1);
                if (index >= info.paletteEntries) index = 0;
                const std::uint8_t* e = d + info.paletteAt + std::size_t(index) * info.paletteEntrySize;
                b = e[0], g = e[1], r = e[2];
            } else if (info.bpp == 24) {
                b = src[x * 3], g = src[x * 3 + 1], r = src[x * 3 + 2];
            } else {
                std::uint32_t v = info.bpp == 16 ? le16(src + x * 2) : le32(src + x * 4);
                r = channel(v, info.masks[0]), g = channel(v, info.masks[1]), b = channel(v, info.masks[2]);
                if (alpha) {
                    a = channel(v, info.masks[3]);
                    anyAlpha |= a != 0;
                }
            }
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    if (alpha) {
        // Many writers leave the alpha byte at 0 everywhere: such a file is opaque, not invisible.
        for (int y = 0; y < info.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * bm->stride());
            for (int x = 0; x < info.width; ++x) {
                std::uint32_t p = row[x], a = anyAlpha ? p >> 24 : 255;
                std::uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                              b = (p & 0xFF) * a / 255;
                row[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
    bm->markDirty();
    return bm;
}

} // namespace gfx::codec
