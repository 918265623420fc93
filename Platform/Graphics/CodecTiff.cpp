#include "Platform/Graphics/Codecs.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace gfx::codec {
namespace {

struct CodecTiffMemory {
    const std::uint8_t* data;
    std::size_t size;
    toff_t at = 0;
};

tsize_t codecTiffReadFn(thandle_t h, tdata_t buf, tsize_t len) {
    auto* m = static_cast<CodecTiffMemory*>(h);
    if (m->at >= m->size || len <= 0) return 0;
    std::size_t n = std::min<std::size_t>(std::size_t(len), m->size - m->at);
    std::memcpy(buf, m->data + m->at, n);
    m->at += n;
    return tsize_t(n);
}
tsize_t writeFn(thandle_t, tdata_t, tsize_t) {
    return 0;
}
toff_t codecTiffSeekFn(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<CodecTiffMemory*>(h);
    toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
    m->at = base + off;
    return m->at;
}
int closeFn(thandle_t) {
    return 0;
}
toff_t sizeFn(thandle_t h) {
    return static_cast<CodecTiffMemory*>(h)->size;
}
int mapFn(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void unmapFn(thandle_t, tdata_t, toff_t) {}

TIFF* codecTiffOpen(CodecTiffMemory& m) {
    // Quiet: libtiff reports oddities of real files on stderr otherwise.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return TIFFClientOpen("memory", "rm", &m, codecTiffReadFn, writeFn, codecTiffSeekFn, closeFn, sizeFn, mapFn, unmapFn);
}

} // namespace

std::optional<Header> tiffHeader(const std::uint8_t* d, std::size_t n) {
    CodecTiffMemory m{d, n};
    TIFF* tif = codecTiffOpen(m);
    if (!tif) return std::nullopt;
    std::uint32_t w = 0, h = 0;
    std::uint16_t orientation = 0, extra = 0;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    TIFFClose(tif);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
    Header hd;
    hd.width = int(w);
    hd.height = int(h);
    hd.exifOrientation = orientation;
    hd.hasAlpha = extra > 0;
    return hd;
}

std::shared_ptr<Bitmap> tiffDecode(const std::uint8_t* d, std::size_t n) {
    CodecTiffMemory m{d, n};
    TIFF* tif = codecTiffOpen(m);
    if (!tif) return nullptr;
    std::uint32_t w = 0, h = 0;
    std::uint16_t extra = 0, orientation = ORIENTATION_TOPLEFT;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    if (!acceptableSize(w, h)) {
        TIFFClose(tif);
        return nullptr;
    }
    auto bm = Bitmap::make(int(w), int(h), extra > 0 ? BitmapLayout::ARGB32 : BitmapLayout::RGBXLittle);
    if (!bm) {
        TIFFClose(tif);
        return nullptr;
    }
    std::vector<std::uint32_t> raster(std::size_t(w) * h);
    // The stored pixel order: asking for the file's own orientation keeps libtiff from flipping
    // (it would only half-apply the turned orientations). The caller applies the tag.
    if (orientation < 1 || orientation > 8) orientation = ORIENTATION_TOPLEFT;
    if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), orientation, 0)) {
        TIFFClose(tif);
        return nullptr;
    }
    TIFFClose(tif);
    std::uint8_t* base = bm->mutableData();
    for (std::uint32_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * bm->stride());
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint32_t p = raster[std::size_t(y) * w + x]; // ABGR, alpha already associated
            std::uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p),
                          a = extra > 0 ? TIFFGetA(p) : 255;
            r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    bm->markDirty();
    return bm;
}

} // namespace gfx::codec
