#include "Platform/Graphics/Bitmap.h"

#include "Platform/Graphics/ResampledBitmaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gfx {
namespace {

cairo_format_t cairoFormat(BitmapLayout layout) {
    switch (layout) {
    case BitmapLayout::Alpha8:
        return CAIRO_FORMAT_A8;
    case BitmapLayout::RGBXLittle:
    case BitmapLayout::RGB24:
    case BitmapLayout::Gray8:
        return CAIRO_FORMAT_RGB24;
    default:
        return CAIRO_FORMAT_ARGB32;
    }
}

inline std::uint8_t gray(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8);
}

// Filter weights along one side: for each output coordinate, its first source index and `count`
// 14-bit weights. Every coordinate has the same count (zeros pad the shorter ones, an even count
// where the side allows), so the passes below run without a tail and without a list apiece.
struct Taps {
    int count = 0;
    std::vector<int> first;
    std::vector<int> weights; // count per coordinate

    const int* of(int i) const { return weights.data() + std::size_t(i) * std::size_t(count); }
};

Taps makeTaps(int src, int dst) {
    const double scale = double(src) / dst;
    const double support = std::max(1.0, scale); // a tent: bilinear when growing, averaging when shrinking
    std::vector<int> lo(dst), size(dst), quantised; // each coordinate's weights in turn
    std::vector<double> w;
    for (int i = 0; i < dst; ++i) {
        const double centre = (i + 0.5) * scale;
        const int from = std::max(0, int(std::floor(centre - support)));
        const int to = std::min(src - 1, int(std::ceil(centre + support)));
        w.clear();
        double sum = 0;
        for (int s = from; s <= to; ++s) {
            const double d = std::abs((s + 0.5) - centre) / support;
            const double v = d < 1 ? 1 - d : 0;
            w.push_back(v);
            sum += v;
        }
        if (sum <= 0) { // degenerate: nearest sample
            lo[i] = std::clamp(int(centre), 0, src - 1), size[i] = 1;
            quantised.push_back(1 << 14);
            continue;
        }
        // Trim zero weights at both ends, then quantise so the weights add up to exactly 1 << 14.
        int start = 0, end = int(w.size());
        while (start < end && w[start] == 0)
            ++start;
        while (end > start && w[end - 1] == 0)
            --end;
        lo[i] = from + start, size[i] = end - start;
        const std::size_t first = quantised.size();
        int total = 0;
        for (int k = start; k < end; ++k) {
            const int q = int(std::lround(w[k] / sum * (1 << 14)));
            quantised.push_back(q);
            total += q;
        }
        quantised[first + std::size_t(size[i] / 2)] += (1 << 14) - total;
    }
    Taps taps;
    taps.count = *std::max_element(size.begin(), size.end());
    if (taps.count % 2 && taps.count < src) ++taps.count;
    taps.first.resize(dst);
    taps.weights.assign(std::size_t(dst) * std::size_t(taps.count), 0);
    const int* q = quantised.data();
    for (int i = 0; i < dst; ++i) {
        // Near the far edge the padding goes before the weights, so no tap reads past the side.
        const int first = std::min(lo[i], src - taps.count);
        taps.first[i] = first;
        std::copy(q, q + size[i], taps.weights.begin() + std::ptrdiff_t(i) * taps.count + (lo[i] - first));
        q += size[i];
    }
    return taps;
}

// The taps of a resize, kept for the sizes this thread resized last: thumbnails and previews come
// in a few sizes, drawn again and again at a few others, and making the taps anew cost each small
// resize about a tenth of its time.
std::shared_ptr<const Taps> tapsFor(int src, int dst) {
    struct Kept {
        int src = 0, dst = 0;
        std::shared_ptr<const Taps> taps;
    };
    constexpr std::size_t kKept = 8;
    thread_local std::array<Kept, kKept> kept;
    thread_local std::size_t next = 0;
    for (const auto& k : kept)
        if (k.taps && k.src == src && k.dst == dst) return k.taps;
    auto taps = std::make_shared<const Taps>(makeTaps(src, dst));
    kept[next] = {src, dst, taps};
    next = (next + 1) % kKept;
    return taps;
}

#ifdef __SSE2__
// One output pixel of the horizontal pass over 4-channel pixels, as the scalar loop computes it:
// two taps at a time, each pair of neighbouring pixels' channels interleaved as 16-bit values
// and multiplied with the pair of weights in one multiply-add.
[[gnu::always_inline]] inline void horizontalPixel(const std::uint8_t* p, const int* weights, int n,
                                                   std::uint16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    int k = 0;
    for (; k + 1 < n; k += 2, p += 8) {
        __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        pair = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
        const __m128i w =
            _mm_set1_epi32(int((unsigned(weights[k]) & 0xFFFF) | (unsigned(weights[k + 1]) << 16)));
        acc = _mm_add_epi32(acc, _mm_madd_epi16(pair, w));
    }
    if (k < n) {
        std::int32_t last;
        std::memcpy(&last, p, 4);
        const __m128i one = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero), zero);
        acc = _mm_add_epi32(acc, _mm_madd_epi16(one, _mm_set1_epi32(int(unsigned(weights[k]) & 0xFFFF))));
    }
    acc = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(1 << 7)), 8);
    // Saturated to 16 bits, then held to 0 .. 255 << 6 as the scalar pass does.
    __m128i packed = _mm_packs_epi32(acc, acc);
    packed = _mm_min_epi16(_mm_max_epi16(packed, zero), _mm_set1_epi16(255 << 6));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
}
#endif

// Separable resampling of C-channel 8-bit pixels: a horizontal pass into 16-bit rows (value << 6
// keeps precision for the second pass), then a vertical pass. The channel count is known to the
// compiler and the sums fit in 32 bits (at most (255 << 6) << 14), so both passes vectorise; this
// is where most of the time of making a preview goes besides the decoding.
// The horizontal rows live in a ring of `ty.count` rows, each made once, just before the first
// output row that reads it: a whole picture of them was tens of megabytes of fresh memory per call,
// and touching it for the first time cost more than the filtering.
template <int C>
[[gnu::always_inline]] inline void resample(const std::uint8_t* src, int sstride, int sw, int sh,
                                            std::uint8_t* dst, int dstride, int w, int h) {
    const auto horizontalTaps = tapsFor(sw, w), verticalTaps = tapsFor(sh, h);
    const Taps &tx = *horizontalTaps, &ty = *verticalTaps;
    const std::size_t midRow = std::size_t(w) * C;
    const int ring = std::max(1, ty.count);
    // Every element is written before it is read: no need to clear it first.
    std::unique_ptr<std::uint16_t[]> mid(new std::uint16_t[midRow * std::size_t(ring)]);
    const auto midOf = [&](int y) { return mid.get() + std::size_t(y % ring) * midRow; };
    const auto horizontal = [&](int y) {
        const std::uint8_t* row = src + std::size_t(y) * sstride;
        std::uint16_t* out = midOf(y);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + std::size_t(tx.first[x]) * C;
            const int* weights = tx.of(x);
#ifdef __SSE2__
            if constexpr (C == 4) {
                horizontalPixel(p, weights, tx.count, out + x * 4);
                continue;
            }
#endif
            std::int32_t acc[C] = {};
            for (int k = 0; k < tx.count; ++k) {
                for (int c = 0; c < C; ++c)
                    acc[c] += p[c] * weights[k];
                p += C;
            }
            for (int c = 0; c < C; ++c)
                out[x * C + c] = std::uint16_t(std::clamp((acc[c] + (1 << 7)) >> 8, 0, 255 << 6));
        }
    };
    std::vector<std::int32_t> acc(midRow);
    int made = 0; // the horizontal rows made so far, from the top; ty.first never goes back
    for (int y = 0; y < h; ++y) {
        const int* weights = ty.of(y);
        // Rows below first[y] are not read again, so the ring's oldest slots are free to reuse.
        for (const int last = std::min(sh, ty.first[y] + ty.count); made < last; ++made)
            horizontal(made);
        std::fill(acc.begin(), acc.end(), 0);
        std::int32_t* a = acc.data();
        for (int k = 0; k < ty.count; ++k) {
            const std::int32_t wt = weights[k];
            if (wt == 0) continue; // padding
            const std::uint16_t* row = midOf(ty.first[y] + k);
            for (std::size_t i = 0; i < midRow; ++i)
                a[i] += std::int32_t(row[i]) * wt;
        }
        std::uint8_t* out = dst + std::size_t(y) * dstride;
        for (std::size_t i = 0; i < midRow; ++i)
            out[i] = std::uint8_t(std::clamp((a[i] + (1 << 19)) >> 20, 0, 255));
    }
}

// Built for the baseline processor and for AVX2, chosen when the program loads: the wider
// registers roughly halve the time of both passes. ThreadSanitizer instruments the chooser, which
// the loader runs before that sanitizer's runtime exists (every program crashed while loading), so
// its build takes the baseline only.
#if defined(__SANITIZE_THREAD__)
#define TAMBLOR_RESAMPLE_CLONES
#else
#define TAMBLOR_RESAMPLE_CLONES __attribute__((target_clones("avx2", "default")))
#endif
TAMBLOR_RESAMPLE_CLONES void resampleColour(const std::uint8_t* src, int sstride, int sw, int sh,
                                            std::uint8_t* dst, int dstride, int w, int h) {
    resample<4>(src, sstride, sw, sh, dst, dstride, w, h);
}

TAMBLOR_RESAMPLE_CLONES void resampleAlpha(const std::uint8_t* src, int sstride, int sw, int sh,
                                           std::uint8_t* dst, int dstride, int w, int h) {
    resample<1>(src, sstride, sw, sh, dst, dstride, w, h);
}

} // namespace

int bytesPerPixel(BitmapLayout layout) {
    switch (layout) {
    case BitmapLayout::RGB24:
        return 3;
    case BitmapLayout::Gray8:
    case BitmapLayout::Alpha8:
        return 1;
    default:
        return 4;
    }
}

bool layoutHasAlpha(BitmapLayout layout) {
    switch (layout) {
    case BitmapLayout::RGBXLittle:
    case BitmapLayout::RGB24:
    case BitmapLayout::Gray8:
        return false;
    default:
        return true;
    }
}

Bitmap::Bitmap(cairo_surface_t* surface, BitmapLayout layout)
    : surface_(surface), width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)), layout_(layout) {}

Bitmap::~Bitmap() {
    ResampledBitmaps::forget(this);
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<Bitmap> Bitmap::make(int width, int height, BitmapLayout layout) {
    if (!acceptableSize(width, height)) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(cairoFormat(layout), width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return std::shared_ptr<Bitmap>(new Bitmap(s, layout));
}

std::shared_ptr<Bitmap> Bitmap::adopt(cairo_surface_t* surface, BitmapLayout layout) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    return std::shared_ptr<Bitmap>(new Bitmap(surface, layout));
}

std::shared_ptr<Bitmap> Bitmap::wrap(std::uint8_t* pixels, int width, int height, std::size_t bytesPerRow,
                                     BitmapLayout layout, void (*release)(void*)) {
    static const cairo_user_data_key_t kPixelsKey{};
    const bool opaque = layout == BitmapLayout::RGBXLittle;
    if (!pixels) return nullptr;
    if ((!opaque && layout != BitmapLayout::ARGB32) || !acceptableSize(width, height) ||
        bytesPerRow < std::size_t(width) * 4 || bytesPerRow % 4 != 0 || bytesPerRow > std::size_t(INT32_MAX)) {
        if (release) release(pixels);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels, opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height, int(bytesPerRow));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        (release && cairo_surface_set_user_data(surface, &kPixelsKey, pixels, release) != CAIRO_STATUS_SUCCESS)) {
        cairo_surface_destroy(surface);
        if (release) release(pixels);
        return nullptr;
    }
    return adopt(surface, layout);
}

std::uint8_t* Bitmap::mutableData() {
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Bitmap::stride() const {
    return cairo_image_surface_get_stride(surface_);
}

void Bitmap::markDirty() {
    cairo_surface_mark_dirty(surface_);
    ResampledBitmaps::forget(this);
}

std::shared_ptr<Bitmap> Bitmap::fromBytes(const void* data, int width, int height, std::size_t bytesPerRow,
                                          BitmapLayout layout) {
    auto bm = make(width, height, layout);
    if (!bm || !data || bytesPerRow < std::size_t(width) * bytesPerPixel(layout)) return nullptr;
    std::uint8_t* dst = bm->mutableData();
    int stride = bm->stride();
    const auto* src = static_cast<const std::uint8_t*>(data);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = src + y * bytesPerRow;
        std::uint8_t* d = dst + std::size_t(y) * stride;
        if (layout == BitmapLayout::Alpha8) {
            std::memcpy(d, s, width);
            continue;
        }
        auto* w = reinterpret_cast<std::uint32_t*>(d);
        for (int x = 0; x < width; ++x) {
            std::uint8_t r = 0, g = 0, b = 0, a = 255;
            switch (layout) {
            case BitmapLayout::ARGB32:
                b = s[0], g = s[1], r = s[2], a = s[3], s += 4;
                break;
            case BitmapLayout::RGBAPremultiplied:
            case BitmapLayout::RGBABig:
                r = s[0], g = s[1], b = s[2], a = s[3], s += 4;
                break;
            case BitmapLayout::RGBALittle:
                a = s[0], b = s[1], g = s[2], r = s[3], s += 4;
                break;
            case BitmapLayout::RGBXLittle:
                b = s[1], g = s[2], r = s[3], s += 4;
                break;
            case BitmapLayout::RGB24:
                r = s[0], g = s[1], b = s[2], s += 3;
                break;
            case BitmapLayout::Gray8:
                r = g = b = s[0], s += 1;
                break;
            case BitmapLayout::Alpha8:
                break;
            }
            // Keep premultiplied data valid even when the source was not.
            r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
            w[x] = (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        }
    }
    bm->markDirty();
    return bm;
}

std::shared_ptr<Bitmap> Bitmap::makeImageMask(const Bitmap& samples) {
    auto bm = make(samples.width(), samples.height(), BitmapLayout::Alpha8);
    if (!bm) return nullptr;
    bm->imageMask_ = true;
    std::uint8_t* dst = bm->mutableData();
    for (int y = 0; y < samples.height(); ++y)
        for (int x = 0; x < samples.width(); ++x) {
            Pixel p = samples.pixel(x, y);
            std::uint8_t sample = samples.isAlphaOnly() ? p.a : gray(p.r, p.g, p.b);
            // Stored as the coverage that paints: 255 where the sample is 0.
            dst[std::size_t(y) * bm->stride() + x] = std::uint8_t(255 - sample);
        }
    bm->markDirty();
    return bm;
}

Pixel Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    cairo_surface_flush(surface_);
    const std::uint8_t* row = cairo_image_surface_get_data(surface_) + std::size_t(y) * stride();
    if (cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_A8) return {0, 0, 0, row[x]};
    std::uint32_t w = reinterpret_cast<const std::uint32_t*>(row)[x];
    std::uint8_t a =
        cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24 ? 255 : std::uint8_t(w >> 24);
    return {std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w), a};
}

std::vector<std::uint8_t> Bitmap::bytes(BitmapLayout layout) const {
    int bpp = bytesPerPixel(layout);
    std::vector<std::uint8_t> out(std::size_t(width_) * height_ * bpp);
    std::uint8_t* d = out.data();
    if (layout == BitmapLayout::Gray8 || layout == BitmapLayout::Alpha8) {
        // One byte a pixel (a mask's coverage, read for every mask clip): row by row from the
        // surface's memory, each pixel as pixel() reads it.
        cairo_surface_flush(surface_);
        const cairo_format_t format = cairo_image_surface_get_format(surface_);
        const bool alpha = layout == BitmapLayout::Alpha8;
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* row = cairo_image_surface_get_data(surface_) + std::size_t(y) * stride();
            if (format == CAIRO_FORMAT_A8) {
                for (int x = 0; x < width_; ++x)
                    *d++ = alpha ? row[x] : 0;
                continue;
            }
            const auto* words = reinterpret_cast<const std::uint32_t*>(row);
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t w = words[x];
                if (alpha)
                    *d++ = format == CAIRO_FORMAT_RGB24 ? 255 : std::uint8_t(w >> 24);
                else
                    *d++ = gray(std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w));
            }
        }
        return out;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Pixel p = pixel(x, y);
            switch (layout) {
            case BitmapLayout::ARGB32:
                d[0] = p.b, d[1] = p.g, d[2] = p.r, d[3] = p.a;
                break;
            case BitmapLayout::RGBAPremultiplied:
            case BitmapLayout::RGBABig:
                d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
                break;
            case BitmapLayout::RGBALittle:
                d[0] = p.a, d[1] = p.b, d[2] = p.g, d[3] = p.r;
                break;
            case BitmapLayout::RGBXLittle:
                d[0] = 255, d[1] = p.b, d[2] = p.g, d[3] = p.r;
                break;
            case BitmapLayout::RGB24:
                d[0] = p.r, d[1] = p.g, d[2] = p.b;
                break;
            case BitmapLayout::Gray8:
                d[0] = gray(p.r, p.g, p.b);
                break;
            case BitmapLayout::Alpha8:
                d[0] = p.a;
                break;
            }
            d += bpp;
        }
    return out;
}

std::shared_ptr<Bitmap> Bitmap::cropped(int x, int y, int w, int h) const {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto bm = make(x1 - x0, y1 - y0, layout_);
    if (!bm) return nullptr;
    bm->imageMask_ = imageMask_;
    cairo_surface_flush(surface_);
    int bpp = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_A8 ? 1 : 4;
    const std::uint8_t* src = cairo_image_surface_get_data(surface_);
    std::uint8_t* dst = bm->mutableData();
    for (int row = y0; row < y1; ++row)
        std::memcpy(dst + std::size_t(row - y0) * bm->stride(), src + std::size_t(row) * stride() + x0 * bpp,
                    std::size_t(x1 - x0) * bpp);
    bm->markDirty();
    return bm;
}

std::shared_ptr<Bitmap> Bitmap::scaled(int w, int h) const {
    auto bm = make(w, h, layout_);
    if (!bm) return nullptr;
    bm->imageMask_ = imageMask_;
    cairo_surface_flush(surface_);
    const std::uint8_t* src = cairo_image_surface_get_data(surface_);
    if (cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_A8)
        resampleAlpha(src, stride(), width_, height_, bm->mutableData(), bm->stride(), w, h);
    else
        resampleColour(src, stride(), width_, height_, bm->mutableData(), bm->stride(), w, h);
    bm->markDirty();
    return bm;
}

} // namespace gfx
