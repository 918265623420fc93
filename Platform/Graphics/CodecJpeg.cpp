#include "Platform/Graphics/Codecs.h"

#include "Platform/Foundation/Descriptors.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include <sys/stat.h>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace gfx::codec {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings about slightly damaged data are not worth a line, but data that ends before its end
// marker would decode with the rest of the picture flat grey: that is a damaged file, refused.
void onMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && err->pub.msg_code == JWRN_JPEG_EOF) std::longjmp(err->jump, 1);
}

bool isFrameMarker(int m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

} // namespace

std::optional<Header> jpegHeader(const std::uint8_t* d, std::size_t n) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
    Header h;
    std::size_t at = 2;
    while (at + 4 <= n) {
        if (d[at] != 0xFF) return std::nullopt;
        int marker = d[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        std::size_t len = (d[at + 2] << 8) | d[at + 3];
        if (len < 2 || at + 2 + len > n) return std::nullopt;
        const std::uint8_t* seg = d + at + 4;
        std::size_t segLen = len - 2;
        if (marker == 0xE1 && segLen > 6 && std::memcmp(seg, "Exif\0\0", 6) == 0 && h.exifOrientation == 0)
            h.exifOrientation = tiffOrientation(seg + 6, segLen - 6);
        if (isFrameMarker(marker)) {
            if (segLen < 6) return std::nullopt;
            h.height = (seg[1] << 8) | seg[2];
            h.width = (seg[3] << 8) | seg[4];
            if (h.width <= 0 || h.height <= 0) return std::nullopt;
            return h; // the EXIF block precedes the frame header
        }
        if (marker == 0xDA || marker == 0xD9) break;
        at += 2 + len;
    }
    return std::nullopt;
}

namespace {

// Bytes held in memory, asked for by offset as the walk below asks.
struct MemoryBytes {
    const std::uint8_t* data;
    std::size_t size;
    std::span<const std::uint8_t> at(std::uint64_t offset, std::size_t) const {
        if (offset >= size) return {};
        return {data + offset, size - std::size_t(offset)};
    }
    std::uint64_t length() const { return size; }
};

// A file read through one window that moves as the walk asks: a photo of megabytes is never held
// whole, and the segments the walk steps over are never read.
class FileBytes {
public:
    FileBytes(int fd, std::size_t window)
        : fd_(fd), capacity_(std::max<std::size_t>(window, 4)), buffer_(new std::uint8_t[capacity_]) {
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) length_ = std::uint64_t(info.st_size);
    }

    // The file's size when it is a plain file, else 0 (nothing known of its end).
    std::uint64_t length() const { return length_; }

    // The bytes from `offset` to the window's end, at least `need` of them unless the file ends
    // first; empty at the end of the file or when it cannot be read.
    std::span<const std::uint8_t> at(std::uint64_t offset, std::size_t need) {
        if (offset < start_ || offset + need > start_ + filled_) fill(offset);
        if (offset < start_ || offset >= start_ + filled_) return {};
        return {buffer_.get() + (offset - start_), std::size_t(start_ + filled_ - offset)};
    }

private:
    void fill(std::uint64_t offset) {
        start_ = offset;
        // What was read before a failed read is all the walk gets.
        fnd::descriptors::readAllAt(fd_, offset, {buffer_.get(), capacity_}, filled_);
    }

    int fd_;
    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint64_t length_ = 0;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
};

enum class Walked { End, Scan, Short };

// Walks the markers and scans from the start-of-image marker on: End on reaching the end-of-image
// marker, Short when the bytes end before it. With `untilScan`, stops at the first scan's
// entropy-coded bytes instead (Scan), leaving `at` at them.
template <class Bytes> Walked walk(Bytes& bytes, bool untilScan, std::uint64_t& at) {
    const auto head = bytes.at(0, 4);
    if (head.size() < 4 || head[0] != 0xFF || head[1] != 0xD8) return Walked::Short;
    at = 2;
    bool inScan = false; // after a scan header: entropy-coded bytes until the next marker
    for (;;) {
        const auto rest = bytes.at(at, 1);
        if (rest.empty()) return Walked::Short;
        // In a scan, and on stray bytes between segments (which decoders pass over with a
        // warning), on to the next 0xFF.
        if (inScan || rest[0] != 0xFF) {
            const void* next = std::memchr(rest.data(), 0xFF, rest.size());
            if (!next) {
                at += rest.size();
                continue;
            }
            at += std::uint64_t(static_cast<const std::uint8_t*>(next) - rest.data());
            if (inScan) {
                const auto pair = bytes.at(at, 2);
                if (pair.size() < 2) return Walked::Short;
                const int byte = pair[1];
                // A stuffed zero, a restart marker or a fill byte stays inside the scan.
                if (byte == 0x00 || (byte >= 0xD0 && byte <= 0xD7) || byte == 0xFF) {
                    at += byte == 0xFF ? 1 : 2;
                    continue;
                }
                inScan = false;
            }
        }
        const auto segment = bytes.at(at, 4);
        if (segment.size() < 2) return Walked::Short;
        const int marker = segment[1];
        if (marker == 0xD9) return Walked::End;
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (segment.size() < 4) return Walked::Short;
        const std::size_t length = (segment[2] << 8) | segment[3];
        if (length < 2) return Walked::Short;
        // A segment running past the end leaves nothing to read at its end.
        at += 2 + length;
        if (marker == 0xDA) {
            if (untilScan) return Walked::Scan;
            inScan = true;
        }
    }
}

// True on reaching the end-of-image marker, false when the bytes end before it. Entropy-coded bytes
// never hold that marker (a 0xFF in them is followed by 0x00 or a restart number), so a picture
// whose segments are whole up to its first scan and whose last two bytes are the marker is whole:
// its scans, most of the file, are not read. Bytes after the marker send it the long way.
template <class Bytes> bool walkToEnd(Bytes& bytes) {
    std::uint64_t at = 0;
    switch (walk(bytes, true, at)) {
    case Walked::End:
        return true;
    case Walked::Short:
        return false;
    case Walked::Scan:
        break;
    }
    if (const std::uint64_t length = bytes.length(); length >= at + 2) {
        const auto last = bytes.at(length - 2, 2);
        if (last.size() == 2 && last[0] == 0xFF && last[1] == 0xD9) return true;
    }
    return walk(bytes, false, at) == Walked::End;
}

} // namespace

bool jpegComplete(const std::uint8_t* d, std::size_t n) {
    MemoryBytes bytes{d, n};
    return walkToEnd(bytes);
}

bool jpegCompleteFile(int fd, std::size_t window) {
    FileBytes bytes(fd, window);
    return walkToEnd(bytes);
}

std::shared_ptr<Bitmap> jpegDecode(const std::uint8_t* data, std::size_t size, int minLongSide) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    // Everything that must survive a longjmp lives outside the C++ frames below.
    std::shared_ptr<Bitmap>* result = new std::shared_ptr<Bitmap>();
    std::vector<JSAMPLE>* cmykRow = new std::vector<JSAMPLE>();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete result;
        delete cmykRow;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Refuse before the decoder allocates buffers for the declared size.
    if (!acceptableSize(cinfo.image_width, cinfo.image_height)) std::longjmp(err.jump, 1);
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    if (minLongSide > 0) {
        unsigned longSide = std::max(cinfo.image_width, cinfo.image_height);
        unsigned num = 8;
        for (unsigned k = 1; k <= 8; ++k)
            if ((longSide * k + 7) / 8 >= unsigned(minLongSide)) {
                num = k;
                break;
            }
        cinfo.scale_num = num;
        cinfo.scale_denom = 8;
        // A reduced picture is filtered down again afterwards: plain chroma upsampling is enough.
        if (num < 8) cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    *result = Bitmap::make(int(cinfo.output_width), int(cinfo.output_height), BitmapLayout::RGBXLittle);
    if (!*result) std::longjmp(err.jump, 1);
    Bitmap& bm = **result;
    std::uint8_t* base = bm.mutableData();
    const int stride = bm.stride();
    if (cmyk) cmykRow->resize(std::size_t(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = base + std::size_t(cinfo.output_scanline) * stride;
        if (!cmyk) {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&cinfo, rows, 1);
            continue;
        }
        JSAMPROW rows[1] = {cmykRow->data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        // Adobe writes CMYK inverted; the usual reading is the product of the stored values.
        const JSAMPLE* s = cmykRow->data();
        for (unsigned x = 0; x < cinfo.output_width; ++x, s += 4) {
            int k = s[3];
            row[x * 4 + 0] = std::uint8_t(s[2] * k / 255);
            row[x * 4 + 1] = std::uint8_t(s[1] * k / 255);
            row[x * 4 + 2] = std::uint8_t(s[0] * k / 255);
            row[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    bm.markDirty();
    std::shared_ptr<Bitmap> out = std::move(*result);
    delete result;
    delete cmykRow;
    return out;
}

fnd::Data jpegEncode(const Bitmap& bitmap, double quality) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = JDIMENSION(bitmap.width());
    cinfo.image_height = JDIMENSION(bitmap.height());
    // Alpha-only bitmaps are written as their coverage in gray.
    const bool alphaOnly = bitmap.isAlphaOnly();
    cinfo.input_components = alphaOnly ? 1 : 4;
    cinfo.in_color_space = alphaOnly ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(int(quality * 100 + 0.5), 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    cairo_surface_flush(bitmap.surface());
    const std::uint8_t* base = cairo_image_surface_get_data(bitmap.surface());
    const int stride = cairo_image_surface_get_stride(bitmap.surface());
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(base + std::size_t(cinfo.next_scanline) * stride)};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fnd::Data out(buffer, buffer + length);
    std::free(buffer);
    return out;
}

} // namespace gfx::codec
