#include "Platform/Graphics/Codecs.h"

#include <cstring>

namespace gfx::codec {

Format sniff(const std::uint8_t* d, std::size_t n) {
    auto starts = [&](const char* magic, std::size_t len) {
        return n >= len && std::memcmp(d, magic, len) == 0;
    };
    if (starts("\xFF\xD8\xFF", 3)) return Format::JPEG;
    if (starts("\x89PNG\r\n\x1A\n", 8)) return Format::PNG;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return Format::GIF;
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return Format::TIFF;
    if (starts("BM", 2) && n >= 26) return Format::BMP;
    if (starts("\0\0\0\x0CjP  \r\n\x87\n", 12) || starts("\xFF\x4F\xFF\x51", 4)) return Format::JPEG2000;
    return Format::Unknown;
}

int tiffOrientation(const std::uint8_t* d, std::size_t n) {
    if (n < 8) return 0;
    bool little;
    if (d[0] == 'I' && d[1] == 'I')
        little = true;
    else if (d[0] == 'M' && d[1] == 'M')
        little = false;
    else
        return 0;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? d[at] | (d[at + 1] << 8) : (d[at] << 8) | d[at + 1];
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t(d[at + 3]) << 24)
                      : (std::uint32_t(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
    };
    if (u16(2) != 42) return 0;
    std::size_t ifd = u32(4);
    if (ifd > n - 2) return 0;
    std::size_t count = u16(ifd);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t e = ifd + 2 + i * 12;
        if (e + 12 > n) return 0;
        if (u16(e) != 0x0112) continue;
        std::uint32_t type = u16(e + 2);
        if (type == 3) return int(u16(e + 8)); // SHORT, stored in the value field
        if (type == 4) return int(u32(e + 8));
        return 0;
    }
    return 0;
}

} // namespace gfx::codec
