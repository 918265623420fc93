#pragma once
// A decoded raster: the pixels behind an image. Stored as a Cairo image surface, 32-bit
// premultiplied ARGB in native order (Alpha8 bitmaps and image masks keep one alpha byte per
// pixel). The layout the pixels came in is remembered so callers can ask for the bitmap's bytes
// in any of the named layouts; conversion happens at those edges only.
//
// A bitmap is shared between images and must not change once it is handed out: writers fill a
// fresh bitmap (mutableData + markDirty) before sharing it.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

enum class BitmapLayout {
    ARGB32,            // premultiplied alpha first, 32-bit little-endian: bytes B, G, R, A
    RGBAPremultiplied, // premultiplied alpha last, default order: bytes R, G, B, A
    RGBABig,           // premultiplied alpha last, 32-bit big-endian: bytes R, G, B, A
    RGBALittle,        // premultiplied alpha last, 32-bit little-endian: bytes A, B, G, R
    RGBXLittle,        // no alpha (skip last), 32-bit little-endian: bytes X, B, G, R
    RGB24,             // three bytes R, G, B, no alpha
    Gray8,             // device gray, one byte, no alpha
    Alpha8,            // alpha only, one byte
};

int bytesPerPixel(BitmapLayout layout);
// The largest bitmap made (sides and pixel count): decoders refuse files that declare more
// before allocating anything, so a hostile header cannot exhaust memory.
constexpr int kMaxBitmapSide = 32767;
constexpr long long kMaxBitmapPixels = 1LL << 28;
inline bool acceptableSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}
bool layoutHasAlpha(BitmapLayout layout);

// One pixel, premultiplied, 0..255.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

class Bitmap {
public:
    // A transparent (or black, without alpha) bitmap; null when the size is not positive or too big.
    static std::shared_ptr<Bitmap> make(int width, int height, BitmapLayout layout = BitmapLayout::ARGB32);
    // Pixels copied from memory in the given layout (premultiplied where it has alpha).
    static std::shared_ptr<Bitmap> fromBytes(const void* data, int width, int height, std::size_t bytesPerRow,
                                             BitmapLayout layout);
    // An image mask made from another bitmap's samples: sample 0 paints, 255 blocks (as the
    // platform's image masks). The sample is the gray value, or the luminance of colour pixels.
    static std::shared_ptr<Bitmap> makeImageMask(const Bitmap& samples);
    // Takes a surface (ARGB32, RGB24 or A8) over.
    static std::shared_ptr<Bitmap> adopt(cairo_surface_t* surface, BitmapLayout layout);
    // A bitmap over pixels allocated elsewhere (rows `bytesPerRow` apart, a multiple of 4), in the
    // 32-bit layouts ARGB32 or RGBXLittle; `release` frees them when the bitmap goes. Null (and the
    // pixels released) when the size or the row length cannot be shown.
    static std::shared_ptr<Bitmap> wrap(std::uint8_t* pixels, int width, int height, std::size_t bytesPerRow,
                                        BitmapLayout layout, void (*release)(void*));

    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    BitmapLayout layout() const { return layout_; }
    bool hasAlpha() const { return layoutHasAlpha(layout_); }
    bool isImageMask() const { return imageMask_; }
    bool isAlphaOnly() const { return layout_ == BitmapLayout::Alpha8; }
    int bitsPerComponent() const { return 8; }
    int bitsPerPixel() const { return bytesPerPixel(layout_) * 8; }
    std::size_t bytesPerRow() const { return std::size_t(width_) * bytesPerPixel(layout_); }

    // The premultiplied pixel at (x, y), row 0 at the top; transparent outside.
    Pixel pixel(int x, int y) const;
    // The pixels in a layout, rows packed (width × bytes per pixel).
    std::vector<std::uint8_t> bytes(BitmapLayout layout) const;
    std::vector<std::uint8_t> bytes() const { return bytes(layout_); }

    // A copy of the part in (x, y, w, h) (clipped to the bitmap); null when nothing is left.
    std::shared_ptr<Bitmap> cropped(int x, int y, int w, int h) const;
    // A copy resampled to w × h by area averaging (good for reductions, bilinear-like for growth).
    std::shared_ptr<Bitmap> scaled(int w, int h) const;

    cairo_surface_t* surface() const { return surface_; }
    // For writers filling a fresh bitmap: the Cairo memory and its stride.
    std::uint8_t* mutableData();
    int stride() const;
    void markDirty();

private:
    Bitmap(cairo_surface_t* surface, BitmapLayout layout);

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    BitmapLayout layout_ = BitmapLayout::ARGB32;
    bool imageMask_ = false;
};

} // namespace gfx
