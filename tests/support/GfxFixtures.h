#pragma once
// Picture fixtures for the drawing and image tests, made with our own encoders: a picture of four
// coloured quadrants, the same picture stored for each EXIF orientation, EXIF blocks, and checks
// of pixel colours. Header-only, for test programs that link the graphics library.

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/Image.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace gfxtest {

// Upright colours: top left red, top right green, bottom left blue, bottom right white.
inline gfx::Pixel quadrantColour(bool right, bool bottom) {
    if (!bottom) return right ? gfx::Pixel{0, 255, 0, 255} : gfx::Pixel{255, 0, 0, 255};
    return right ? gfx::Pixel{255, 255, 255, 255} : gfx::Pixel{0, 0, 255, 255};
}

// The quadrant picture as stored for an EXIF orientation: turning it by the orientation gives the
// upright picture of uprightW × uprightH.
inline std::shared_ptr<gfx::Bitmap> storedQuadrants(int uprightW, int uprightH, int exif = 1) {
    auto o = gfx::Image::orientationFromExif(exif);
    bool swap = gfx::Image::swapsSides(o);
    int w = swap ? uprightH : uprightW, h = swap ? uprightW : uprightH;
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
    gfx::AffineTransform t = gfx::orientationTransform(o, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            gfx::Point p = t.apply(gfx::Point{x + 0.5, y + 0.5});
            gfx::Pixel c = quadrantColour(p.x >= uprightW / 2.0, p.y >= uprightH / 2.0);
            std::uint8_t* d = &rgb[(std::size_t(y) * w + x) * 3];
            d[0] = c.r, d[1] = c.g, d[2] = c.b;
        }
    return gfx::Bitmap::fromBytes(rgb.data(), w, h, std::size_t(w) * 3, gfx::BitmapLayout::RGB24);
}

// A JPEG with an EXIF block naming `orientation` (any 16-bit value) right after the start marker.
inline fnd::Data withExifOrientation(const fnd::Data& jpeg, unsigned orientation, bool bigEndian = false) {
    std::vector<std::uint8_t> tiff;
    auto u16 = [&](unsigned v) {
        if (bigEndian)
            tiff.insert(tiff.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else
            tiff.insert(tiff.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    auto u32 = [&](unsigned v) {
        if (bigEndian)
            tiff.insert(tiff.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                     std::uint8_t(v)});
        else
            tiff.insert(tiff.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                     std::uint8_t(v >> 24)});
    };
    tiff.insert(tiff.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M'}
                                      : std::initializer_list<std::uint8_t>{'I', 'I'});
    u16(42);
    u32(8);
    u16(1);      // one entry
    u16(0x0112); // orientation
    u16(3);      // SHORT
    u32(1);      // count
    u16(orientation);
    u16(0); // padding of the value field
    u32(0); // no next directory
    std::vector<std::uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    std::size_t len = app1.size() + 2;
    fnd::Data out = {0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t(len >> 8), std::uint8_t(len)};
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

inline bool near(gfx::Pixel p, gfx::Pixel want, int tolerance = 40) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance && std::abs(p.a - want.a) <= tolerance;
}

// True when the bitmap shows the upright quadrants (sampled at each quadrant's centre).
inline bool showsUprightQuadrants(const gfx::Bitmap& bm) {
    int w = bm.width(), h = bm.height();
    return near(bm.pixel(w / 4, h / 4), quadrantColour(false, false)) &&
           near(bm.pixel(3 * w / 4, h / 4), quadrantColour(true, false)) &&
           near(bm.pixel(w / 4, 3 * h / 4), quadrantColour(false, true)) &&
           near(bm.pixel(3 * w / 4, 3 * h / 4), quadrantColour(true, true));
}

inline std::string describe(gfx::Pixel p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

inline void writeFile(const std::string& path, const fnd::Data& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// An ImageMagick program ("convert", "identify") when installed, else "".
inline std::string imageMagick(const std::string& tool) {
    std::string path = "/usr/bin/" + tool;
    return std::filesystem::exists(path) ? path : std::string();
}

// Runs a shell command and returns its standard output.
inline std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

} // namespace gfxtest
