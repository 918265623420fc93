#include "Platform/Graphics/AffineResample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAMBLOR_AFFINE_AVX2 1
#endif

namespace gfx {
namespace {

// Sample positions step in 16.16 fixed point; the weights keep the top 7 fraction bits.
constexpr int kFraction = 16;
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

struct Source {
    const std::uint8_t* data;
    int width, height, stride;
    bool opaque; // no alpha stored: every sample's alpha is full
    int alpha;   // every sample is scaled by alpha / 256

    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    }
};

inline int weight(std::int64_t f) {
    return int((f >> (kFraction - kWeightBits)) & (kWeightOne - 1));
}

inline bool interior(const Source& s, std::int64_t fx, std::int64_t fy) {
    const std::int64_t x = fx >> kFraction, y = fy >> kFraction;
    return x >= 0 && y >= 0 && x < s.width - 1 && y < s.height - 1;
}

// The blend every path computes, channel by channel: across the top and the bottom pair exactly
// (at most 255 · 128), then down between them, rounded, and back to eight bits, rounded.
inline int blendChannel(int tl, int tr, int bl, int br, int wx, int wy) {
    const int top = tl * kWeightOne + (tr - tl) * wx;
    const int bottom = bl * kWeightOne + (br - bl) * wx;
    const int v = top + (((bottom - top) * wy + kWeightOne / 2) >> kWeightBits);
    return (v + kWeightOne / 2) >> kWeightBits;
}

// A channel scaled by alpha (0-256), rounded.
inline int fade(int v, int alpha) {
    return (v * alpha + 128) >> 8;
}

// One sample at (fx, fy) (16.16, pixel centres on whole numbers), the edges continued.
inline std::uint32_t sample(const Source& s, std::int64_t fx, std::int64_t fy) {
    const std::int64_t x = fx >> kFraction, y = fy >> kFraction;
    const int x0 = int(std::clamp<std::int64_t>(x, 0, s.width - 1));
    const int x1 = int(std::clamp<std::int64_t>(x + 1, 0, s.width - 1));
    const int y0 = int(std::clamp<std::int64_t>(y, 0, s.height - 1));
    const int y1 = int(std::clamp<std::int64_t>(y + 1, 0, s.height - 1));
    const std::uint32_t tl = s.row(y0)[x0], tr = s.row(y0)[x1], bl = s.row(y1)[x0], br = s.row(y1)[x1];
    const int wx = weight(fx), wy = weight(fy);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int v = blendChannel(int((tl >> shift) & 0xff), int((tr >> shift) & 0xff), int((bl >> shift) & 0xff),
                             int((br >> shift) & 0xff), wx, wy);
        if (shift == 24 && s.opaque) v = 255;
        out |= std::uint32_t(fade(v, s.alpha)) << shift;
    }
    return out;
}

#ifdef TAMBLOR_AFFINE_AVX2

#define TAMBLOR_AVX2 __attribute__((target("avx2"), always_inline)) inline

// The eight bytes (a pixel and its right neighbour) at each of four offsets.
TAMBLOR_AVX2 __m256i fourPairs(const std::uint8_t* base, int a, int b, int c, int d) {
    auto two = [base](int p, int q) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + p)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + q)));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(two(a, b)), two(c, d), 1);
}

// Pairs (left, right neighbour) loaded for pixels 0, 1, 4, 5 (a) and 2, 3, 6, 7 (b), split into
// the left neighbours and the right ones of pixels 0-3 (low lane) and 4-7 (high lane).
TAMBLOR_AVX2 __m256i lefts(__m256i a, __m256i b) {
    return _mm256_unpacklo_epi64(_mm256_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0)),
                                 _mm256_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0)));
}

TAMBLOR_AVX2 __m256i rights(__m256i a, __m256i b) {
    return _mm256_unpackhi_epi64(_mm256_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0)),
                                 _mm256_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0)));
}

// A weight per pixel (32-bit lanes) spread over the four 16-bit channel lanes of each pixel, for
// pixels 0, 1 | 4, 5 (low) or 2, 3 | 6, 7 (high), as unpacking the pixels' bytes places them.
TAMBLOR_AVX2 __m256i spread(__m256i w32, bool high) {
    const __m256i twice = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    return high ? _mm256_unpackhi_epi32(twice, twice) : _mm256_unpacklo_epi32(twice, twice);
}

// blendChannel over 16-bit lanes.
TAMBLOR_AVX2 __m256i blendLanes(__m256i tl, __m256i tr, __m256i bl, __m256i br, __m256i wx, __m256i wy) {
    const __m256i t = _mm256_add_epi16(_mm256_slli_epi16(tl, kWeightBits),
                                       _mm256_mullo_epi16(_mm256_sub_epi16(tr, tl), wx));
    const __m256i b = _mm256_add_epi16(_mm256_slli_epi16(bl, kWeightBits),
                                       _mm256_mullo_epi16(_mm256_sub_epi16(br, bl), wx));
    // (d · wy + 64) >> 7 as the rounding high multiply (d · (wy << 8) + 2^14) >> 15.
    const __m256i v =
        _mm256_add_epi16(t, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, t), _mm256_slli_epi16(wy, 8)));
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(kWeightOne / 2)), kWeightBits);
}

// fade() over 16-bit lanes, two pixels' channels in each 128-bit half, after their alpha is made
// full for an opaque source.
TAMBLOR_AVX2 __m256i fadeLanes(const Source& s, __m256i v) {
    if (s.opaque) v = _mm256_or_si256(v, _mm256_set1_epi64x(std::int64_t(0x00ff) << 48));
    if (s.alpha == 256) return v;
    const __m256i scaled = _mm256_mullo_epi16(v, _mm256_set1_epi16(short(s.alpha))); // at most 255 · 256
    return _mm256_srli_epi16(_mm256_add_epi16(scaled, _mm256_set1_epi16(128)), 8);
}

// Eight samples from (vx, vy) on (16.16, each lane one sample), all four neighbours of each inside
// the bitmap, computed as blendChannel does.
TAMBLOR_AVX2 void eightSamples(const Source& s, __m256i vx, __m256i vy, std::uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weightMask = _mm256_set1_epi32(kWeightOne - 1);
    const __m256i index = _mm256_add_epi32(
        _mm256_mullo_epi32(_mm256_srai_epi32(vy, kFraction), _mm256_set1_epi32(s.stride / 4)),
        _mm256_srai_epi32(vx, kFraction));
    // The pairs loaded one by one: gathering them is far slower on some processors.
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_slli_epi32(index, 2));
    const std::uint8_t* top = s.data;
    const std::uint8_t* bottom = s.data + s.stride;
    const __m256i t0 = fourPairs(top, at[0], at[1], at[4], at[5]),
                  t1 = fourPairs(top, at[2], at[3], at[6], at[7]);
    const __m256i b0 = fourPairs(bottom, at[0], at[1], at[4], at[5]);
    const __m256i b1 = fourPairs(bottom, at[2], at[3], at[6], at[7]);
    const __m256i tl = lefts(t0, t1), tr = rights(t0, t1), bl = lefts(b0, b1), br = rights(b0, b1);

    const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(vx, kFraction - kWeightBits), weightMask);
    const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(vy, kFraction - kWeightBits), weightMask);
    const __m256i low = blendLanes(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(tr, zero),
                                   _mm256_unpacklo_epi8(bl, zero), _mm256_unpacklo_epi8(br, zero),
                                   spread(wx, false), spread(wy, false));
    const __m256i high = blendLanes(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(tr, zero),
                                    _mm256_unpackhi_epi8(bl, zero), _mm256_unpackhi_epi8(br, zero),
                                    spread(wx, true), spread(wy, true));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_packus_epi16(fadeLanes(s, low), fadeLanes(s, high)));
}

// `count` (at least eight) samples from (fx, fy) on, all inside the bitmap as for eightSamples
// (so positions fit 32 bits). The last eight are taken again when count is not a multiple of
// eight.
__attribute__((target("avx2"))) void sampleInteriorAvx2(const Source& s, std::int64_t fx, std::int64_t fy,
                                                        std::int64_t stepX, std::int64_t stepY, int count,
                                                        std::uint32_t* out) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i offsetX = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(stepX)));
    const __m256i offsetY = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(stepY)));
    __m256i vx = _mm256_add_epi32(_mm256_set1_epi32(int(fx)), offsetX);
    __m256i vy = _mm256_add_epi32(_mm256_set1_epi32(int(fy)), offsetY);
    const __m256i stepX8 = _mm256_set1_epi32(int(stepX * 8)), stepY8 = _mm256_set1_epi32(int(stepY * 8));
    int c = 0;
    for (; c + 8 <= count; c += 8) {
        eightSamples(s, vx, vy, out + c);
        vx = _mm256_add_epi32(vx, stepX8);
        vy = _mm256_add_epi32(vy, stepY8);
    }
    if (c < count) {
        const int last = count - 8;
        eightSamples(s, _mm256_add_epi32(_mm256_set1_epi32(int(fx + last * stepX)), offsetX),
                     _mm256_add_epi32(_mm256_set1_epi32(int(fy + last * stepY)), offsetY), out + last);
    }
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#undef TAMBLOR_AVX2

#endif

// `count` samples from (fx, fy) on: those near the bitmap's edges one by one, with the edges
// continued; the stretch between them, which lies inside (a straight line through a rectangle),
// eight at a time where the processor allows.
void sampleRun(const Source& s, std::int64_t fx, std::int64_t fy, std::int64_t stepX, std::int64_t stepY,
               int count, std::uint32_t* out) {
    int c = 0;
    for (; c < count && !interior(s, fx, fy); ++c, fx += stepX, fy += stepY)
        out[c] = sample(s, fx, fy);
    int end = count;
    for (; end > c && !interior(s, fx + (end - 1 - c) * stepX, fy + (end - 1 - c) * stepY); --end)
        out[end - 1] = sample(s, fx + (end - 1 - c) * stepX, fy + (end - 1 - c) * stepY);
#ifdef TAMBLOR_AFFINE_AVX2
    if (end - c >= 8 && hasAvx2()) return sampleInteriorAvx2(s, fx, fy, stepX, stepY, end - c, out + c);
#endif
    for (; c < end; ++c, fx += stepX, fy += stepY)
        out[c] = sample(s, fx, fy);
}

// Narrows [first, last) to the columns c of a row for which lo <= u0 + du · c <= hi.
void solve(double u0, double du, double lo, double hi, double& first, double& last) {
    if (du == 0) {
        if (u0 < lo || u0 > hi) first = last = 0;
        return;
    }
    double a = (lo - u0) / du, b = (hi - u0) / du;
    if (a > b) std::swap(a, b);
    first = std::max(first, std::ceil(a));
    last = std::min(last, std::floor(b) + 1);
}

// All four channels of a pixel scaled by k / 256.
inline std::uint32_t scaled(std::uint32_t pixel, int k) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::uint32_t(fade(int((pixel >> shift) & 0xff), k)) << shift;
    return out;
}

// One edge of an outline mapped onto the device, and how much of a device pixel's square lies on
// its inner side: the area a straight line cuts from a unit square, exactly.
struct Edge {
    double nx = 0, ny = 0; // inward unit normal
    double px = 0, py = 0; // a point on the edge
    double half = 0;       // how far the square reaches along the normal from its centre

    double distance(double cx, double cy) const { return nx * (cx - px) + ny * (cy - py); }
    double coverage(double d) const {
        const double a = std::abs(nx), b = std::abs(ny), lo = std::min(a, b), hi = std::max(a, b);
        const double t = std::clamp(d + half, 0.0, a + b);
        if (lo < 1e-9) return t / hi;
        if (t <= lo) return t * t / (2 * a * b);
        if (t <= hi) return (t - lo / 2) / hi;
        const double u = a + b - t;
        return 1 - u * u / (2 * a * b);
    }
};

// A channel times a fraction n / 255, rounded as Cairo's compositing rounds.
inline int times255(int v, int n) {
    const int t = v * n + 128;
    return (t + (t >> 8)) >> 8;
}

// Premultiplied pixels laid over others: d = s + d · (1 - alpha of s), each channel saturated.
void blendOverScalar(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint32_t opaqueTarget) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t sp = src[i];
        const int keep = 255 - int(sp >> 24);
        if (keep == 0) {
            dst[i] = sp | opaqueTarget;
            continue;
        }
        const std::uint32_t dp = dst[i];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::uint32_t(
                       std::min(255, int((sp >> shift) & 0xff) + times255(int((dp >> shift) & 0xff), keep)))
                   << shift;
        dst[i] = out | opaqueTarget;
    }
}

#ifdef TAMBLOR_AFFINE_AVX2

// times255 over 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i times255Lanes(__m256i v, __m256i n) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(v, n), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// blendOverScalar eight pixels at a time.
__attribute__((target("avx2"))) void blendOverAvx2(const std::uint32_t* src, std::uint32_t* dst, int count,
                                                   std::uint32_t opaqueTarget) {
    const __m256i alphaBits = _mm256_set1_epi32(int(0xff000000u)),
                  fill = _mm256_set1_epi32(int(opaqueTarget));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i spreadAlpha = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3,
                                                 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), alphaBits)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(s, fill));
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i keep = _mm256_xor_si256(_mm256_shuffle_epi8(s, spreadAlpha), _mm256_set1_epi32(-1));
        const __m256i low = times255Lanes(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(keep, zero));
        const __m256i high = times255Lanes(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(keep, zero));
        const __m256i out = _mm256_adds_epu8(s, _mm256_packus_epi16(low, high));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(out, fill));
    }
    blendOverScalar(src + i, dst + i, count - i, opaqueTarget);
}

#endif

void blendOver(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint32_t opaqueTarget) {
#ifdef TAMBLOR_AFFINE_AVX2
    if (hasAvx2()) return blendOverAvx2(src, dst, count, opaqueTarget);
#endif
    blendOverScalar(src, dst, count, opaqueTarget);
}

// The bitmap's pixels as sampled, with the alpha every sample is scaled by; false for a bitmap
// that is not 32 bits a pixel.
bool sourceOf(const Bitmap& bitmap, double alpha, Source& s) {
    cairo_surface_t* surface = bitmap.surface();
    if (!surface) return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    cairo_surface_flush(surface);
    s = Source{cairo_image_surface_get_data(surface),
               cairo_image_surface_get_width(surface),
               cairo_image_surface_get_height(surface),
               cairo_image_surface_get_stride(surface),
               format == CAIRO_FORMAT_RGB24,
               int(std::lround(std::clamp(alpha, 0.0, 1.0) * 256))};
    return s.data && s.width > 0 && s.height > 0;
}

} // namespace

bool resampleAffine(const Bitmap& bitmap, const AffineTransform& deviceToSource, int x, int y, int width,
                    int height, std::uint8_t* out, int stride, double alpha) {
    Source s;
    if (!sourceOf(bitmap, alpha, s)) return false;
    if (width <= 0 || height <= 0) return true;

    const AffineTransform& m = deviceToSource;
    // How far a pixel's square reaches from its centre, in the bitmap's pixels; a pixel whose
    // centre lies further out than that from the bitmap's rectangle shows none of it.
    const double reachX = 0.5 * (std::abs(m.a) + std::abs(m.c)) + 1;
    const double reachY = 0.5 * (std::abs(m.b) + std::abs(m.d)) + 1;
    const double unit = double(1 << kFraction);
    const std::int64_t stepX = std::llround(m.a * unit), stepY = std::llround(m.b * unit);

    // Row by row: along a row the samples walk the bitmap steadily, which its caches follow
    // better than any tiling of the box tried (the bitmap's rows alias in the first-level cache).
    for (int r = 0; r < height; ++r) {
        // The pixels of the row that can show the bitmap.
        const double cy = y + r + 0.5;
        double f = 0, l = width;
        solve(m.c * cy + m.tx + m.a * (x + 0.5), m.a, -reachX, s.width + reachX, f, l);
        solve(m.d * cy + m.ty + m.b * (x + 0.5), m.b, -reachY, s.height + reachY, f, l);
        const int first = int(std::clamp(f, 0.0, double(width)));
        const int last = std::max(first, int(std::clamp(l, 0.0, double(width))));
        if (first >= last) continue;
        // The first centre mapped exactly, the rest by fixed steps from it; a sample's top left
        // neighbour lies half a pixel up and left of it.
        const double cx = x + first + 0.5;
        const std::int64_t fx = std::llround((m.a * cx + m.c * cy + m.tx - 0.5) * unit);
        const std::int64_t fy = std::llround((m.b * cx + m.d * cy + m.ty - 0.5) * unit);
        auto* line = reinterpret_cast<std::uint32_t*>(out + std::size_t(r) * std::size_t(stride));
        sampleRun(s, fx, fy, stepX, stepY, last - first, line + first);
    }
    return true;
}

bool paintAffineOver(const Bitmap& bitmap, const AffineTransform& deviceToSource, const Rect& outline,
                     double alpha, int x, int y, int width, int height, std::uint8_t* target,
                     int targetStride, bool opaqueTarget) {
    Source s;
    if (!sourceOf(bitmap, alpha, s)) return false;
    if (width <= 0 || height <= 0) return true;
    const AffineTransform& m = deviceToSource;
    // The outline's edges on the device, their normals turned inwards.
    Edge edges[4];
    const AffineTransform toDevice = m.inverted();
    const Rect o = standardize(outline);
    const Point corner[4] = {
        toDevice.apply(Point{o.minX(), o.minY()}), toDevice.apply(Point{o.maxX(), o.minY()}),
        toDevice.apply(Point{o.maxX(), o.maxY()}), toDevice.apply(Point{o.minX(), o.maxY()})};
    const Point centre = toDevice.apply(Point{o.midX(), o.midY()});
    for (int i = 0; i < 4; ++i) {
        const Point p = corner[i], q = corner[(i + 1) % 4];
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        if (!(len > 0)) return false;
        Edge& e = edges[i];
        e.nx = -(q.y - p.y) / len, e.ny = (q.x - p.x) / len, e.px = p.x, e.py = p.y;
        if (e.distance(centre.x, centre.y) < 0) e.nx = -e.nx, e.ny = -e.ny;
        e.half = (std::abs(e.nx) + std::abs(e.ny)) / 2;
    }
    const double unit = double(1 << kFraction);
    const std::int64_t stepX = std::llround(m.a * unit), stepY = std::llround(m.b * unit);
    // One row of samples at a time, laid down at once while it is still in cache.
    thread_local std::vector<std::uint32_t> samples;
    samples.resize(std::max(samples.size(), std::size_t(width)));
    std::uint32_t* row = samples.data();

    for (int r = 0; r < height; ++r) {
        const double cy = y + r + 0.5, cx0 = x + 0.5;
        // The pixels of the row the outline reaches, and those it wholly covers.
        double f = 0, l = width, inF = 0, inL = width;
        for (const Edge& e : edges) {
            solve(e.distance(cx0, cy), e.nx, -e.half, 1e300, f, l);
            solve(e.distance(cx0, cy), e.nx, e.half, 1e300, inF, inL);
        }
        const int first = int(std::clamp(f, 0.0, double(width)));
        const int last = std::max(first, int(std::clamp(l, 0.0, double(width))));
        if (first >= last) continue;
        int full = std::clamp(int(inF), first, last), fullEnd = std::clamp(int(inL), full, last);
        if (!(inF < inL)) full = fullEnd = last;
        // The first centre mapped exactly, the rest by fixed steps from it; a sample's top left
        // neighbour lies half a pixel up and left of it.
        const double cx = x + first + 0.5;
        const std::int64_t fx = std::llround((m.a * cx + m.c * cy + m.tx - 0.5) * unit);
        const std::int64_t fy = std::llround((m.b * cx + m.d * cy + m.ty - 0.5) * unit);
        sampleRun(s, fx + (full - first) * stepX, fy + (full - first) * stepY, stepX, stepY, fullEnd - full,
                  row + full);
        // The pixels the outline's edges cross, each by how much of it lies inside.
        auto edge = [&](int c) {
            double cover = 1;
            for (const Edge& e : edges)
                cover *= e.coverage(e.distance(x + c + 0.5, cy));
            row[c] = scaled(sample(s, fx + (c - first) * stepX, fy + (c - first) * stepY),
                            int(std::lround(cover * 256)));
        };
        for (int c = first; c < full; ++c)
            edge(c);
        for (int c = fullEnd; c < last; ++c)
            edge(c);
        auto* line = reinterpret_cast<std::uint32_t*>(target + std::size_t(r) * std::size_t(targetStride));
        blendOver(row + first, line + first, last - first, opaqueTarget ? 0xff000000u : 0u);
    }
    return true;
}

} // namespace gfx
