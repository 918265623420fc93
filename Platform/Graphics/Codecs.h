#pragma once
// The file formats behind ImageSource and the encoders: one set of functions per format, over
// bytes in memory. Header readers never decode pixels. Every reader checks its bounds: a damaged
// or hostile file gives no result, never a crash.

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gfx::codec {

enum class Format { Unknown, JPEG, PNG, GIF, TIFF, BMP, JPEG2000 };

Format sniff(const std::uint8_t* data, std::size_t size);

struct Header {
    int width = 0;
    int height = 0;
    int exifOrientation = 0; // 0 when the file names none (read as 1)
    bool hasAlpha = false;
    int frameCount = 1;
};

struct Frame {
    std::shared_ptr<Bitmap> bitmap;
    double delay = 0; // seconds
};

// The orientation tag (0x0112) of a TIFF structure's first directory (an EXIF block is one);
// 0 when absent or unreadable.
int tiffOrientation(const std::uint8_t* data, std::size_t size);

std::optional<Header> jpegHeader(const std::uint8_t* data, std::size_t size);
// Whether the markers and scans run on to the end-of-image marker: false for a file cut short.
// Reads the structure only, far faster than decoding.
bool jpegComplete(const std::uint8_t* data, std::size_t size);
// The same of an open file, read through a window of `window` bytes at a time.
bool jpegCompleteFile(int fd, std::size_t window = std::size_t(256) << 10);
// Null for data that ends before the picture does. Decodes at the smallest DCT scale (n/8) whose longer side
// still reaches minLongSide (0: full size).
std::shared_ptr<Bitmap> jpegDecode(const std::uint8_t* data, std::size_t size, int minLongSide = 0);
// Quality 0..1. The bitmap's alpha is dropped (colours stay premultiplied, i.e. over black).
fnd::Data jpegEncode(const Bitmap& bitmap, double quality);

std::optional<Header> pngHeader(const std::uint8_t* data, std::size_t size);
std::shared_ptr<Bitmap> pngDecode(const std::uint8_t* data, std::size_t size);
// Decodes row by row, averaging each k × k block (k the largest whole factor whose result still
// reaches minLongSide on its longer side), so a huge picture never needs its full-size pixels in
// memory. Null for interlaced files, which cannot be read a row at a time, and for damaged ones.
std::shared_ptr<Bitmap> pngDecodeReduced(const std::uint8_t* data, std::size_t size, int minLongSide);
fnd::Data pngEncode(const Bitmap& bitmap);

std::optional<Header> gifHeader(const std::uint8_t* data, std::size_t size);
// Every frame composed onto the logical screen, with its delay: at most maxFrames of them, and no
// more than fit in kAnimationBudget bytes of pixels (a long animation plays its first part).
inline constexpr std::size_t kAnimationBudget = std::size_t(256) << 20;
std::vector<Frame> gifDecode(const std::uint8_t* data, std::size_t size, std::size_t maxFrames = SIZE_MAX);

std::optional<Header> tiffHeader(const std::uint8_t* data, std::size_t size);
std::shared_ptr<Bitmap> tiffDecode(const std::uint8_t* data, std::size_t size);

std::optional<Header> bmpHeader(const std::uint8_t* data, std::size_t size);
std::shared_ptr<Bitmap> bmpDecode(const std::uint8_t* data, std::size_t size);

std::optional<Header> jp2Header(const std::uint8_t* data, std::size_t size);
// reduce: resolution levels to drop (each halves both sides).
std::shared_ptr<Bitmap> jp2Decode(const std::uint8_t* data, std::size_t size, int reduce = 0);

} // namespace gfx::codec
