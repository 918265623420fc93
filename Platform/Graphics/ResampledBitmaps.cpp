#include "Platform/Graphics/ResampledBitmaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {
namespace {

struct Entry {
    int width = 0, height = 0; // the size last asked for
    std::shared_ptr<const Bitmap> copy;
    std::vector<std::shared_ptr<const Bitmap>> halves; // [0]: halved once, [1]: twice, ...
};

struct Table {
    std::mutex lock;
    std::unordered_map<const Bitmap*, Entry> entries;
};

Table& table() {
    static Table* t = new Table; // bitmaps may outlive static destruction
    return *t;
}

} // namespace

std::shared_ptr<const Bitmap> ResampledBitmaps::find(const Bitmap& bitmap, int width, int height,
                                                     const std::function<std::shared_ptr<Bitmap>()>& make) {
    Table& t = table();
    std::shared_ptr<const Bitmap> dropped; // let go outside the lock: its end calls forget()
    {
        std::lock_guard guard(t.lock);
        Entry& e = t.entries[&bitmap];
        if (e.width == width && e.height == height) {
            if (e.copy) return e.copy;
        } else {
            dropped = std::move(e.copy);
            e.width = width, e.height = height;
            return nullptr;
        }
    }
    std::shared_ptr<const Bitmap> copy = make();
    if (!copy) return nullptr;
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(&bitmap);
    // Forgotten or asked at another size meanwhile: this copy serves once.
    if (it == t.entries.end() || it->second.width != width || it->second.height != height) return copy;
    dropped = std::move(it->second.copy);
    it->second.copy = copy;
    return copy;
}

std::optional<std::pair<int, int>> ResampledBitmaps::sizeWorthACopy(const Bitmap& bitmap, double scaleX,
                                                                    double scaleY) {
    if (!(scaleX > 0) || !(scaleY > 0)) return std::nullopt;
    const double w = scaleX * bitmap.width(), h = scaleY * bitmap.height();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    if (!whole(w) || !whole(h)) return std::nullopt;
    const int dw = int(std::lround(w)), dh = int(std::lround(h));
    if (dw == bitmap.width() && dh == bitmap.height()) return std::nullopt; // drawn as it is
    if (double(dw) * dh > std::max(4.0 * bitmap.width() * bitmap.height(), 256.0 * 256.0)) return std::nullopt;
    return std::pair{dw, dh};
}

bool ResampledBitmaps::prepareShrunk(const Bitmap& bitmap, double scaleX, double scaleY) {
    if (bitmap.isAlphaOnly()) return false;
    const auto size = sizeWorthACopy(bitmap, scaleX, scaleY);
    if (!size || size->first > bitmap.width() || size->second > bitmap.height()) return false;
    if (auto have = kept(bitmap); have && have->width() == size->first && have->height() == size->second)
        return true;
    auto copy = bitmap.scaled(size->first, size->second);
    if (!copy) return false;
    keep(bitmap, std::move(copy));
    return true;
}

void ResampledBitmaps::keep(const Bitmap& bitmap, std::shared_ptr<const Bitmap> copy) {
    if (!copy) return;
    Table& t = table();
    std::shared_ptr<const Bitmap> dropped; // let go outside the lock: its end calls forget()
    std::lock_guard guard(t.lock);
    Entry& e = t.entries[&bitmap];
    e.width = copy->width(), e.height = copy->height();
    dropped = std::exchange(e.copy, std::move(copy));
}

std::shared_ptr<const Bitmap> ResampledBitmaps::kept(const Bitmap& bitmap) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(&bitmap);
    return it == t.entries.end() ? nullptr : it->second.copy;
}

namespace {

// Each pixel of the result the mean of a 2 × 2 block (premultiplied channels average as they are);
// an odd last column or row is averaged with itself.
std::shared_ptr<Bitmap> halve(const Bitmap& from) {
    const int w = from.width(), h = from.height();
    if (w < 2 && h < 2) return nullptr;
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    auto to = Bitmap::make(hw, hh, from.hasAlpha() ? BitmapLayout::ARGB32 : BitmapLayout::RGBXLittle);
    if (!to) return nullptr;
    cairo_surface_flush(from.surface());
    const std::uint8_t* src = cairo_image_surface_get_data(from.surface());
    const int ss = cairo_image_surface_get_stride(from.surface());
    std::uint8_t* dst = to->mutableData();
    const int ds = to->stride();
    const std::uint32_t alpha = from.hasAlpha() ? 0 : 0xff000000u;
    for (int y = 0; y < hh; ++y) {
        const auto* r0 = reinterpret_cast<const std::uint32_t*>(src + std::size_t(2 * y) * ss);
        const auto* r1 =
            reinterpret_cast<const std::uint32_t*>(src + std::size_t(std::min(2 * y + 1, h - 1)) * ss);
        auto* out = reinterpret_cast<std::uint32_t*>(dst + std::size_t(y) * ds);
        for (int x = 0; x < hw; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
            const std::uint32_t a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
            // Two channels at a time, each with room for the sum of four.
            const std::uint64_t lo = (std::uint64_t(a & 0x00ff00ffu) + (b & 0x00ff00ffu) + (c & 0x00ff00ffu) +
                                      (d & 0x00ff00ffu) + 0x00020002u) >>
                                     2;
            const std::uint64_t hi = (std::uint64_t((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu) +
                                      ((c >> 8) & 0x00ff00ffu) + ((d >> 8) & 0x00ff00ffu) + 0x00020002u) >>
                                     2;
            out[x] = (std::uint32_t(lo) & 0x00ff00ffu) | ((std::uint32_t(hi) & 0x00ff00ffu) << 8) | alpha;
        }
    }
    to->markDirty();
    return to;
}

} // namespace

std::shared_ptr<const Bitmap> ResampledBitmaps::halved(const Bitmap& bitmap, int level) {
    if (level < 1 || bitmap.isAlphaOnly()) return nullptr;
    Table& t = table();
    std::shared_ptr<const Bitmap> from;
    int have = 0;
    {
        std::lock_guard guard(t.lock);
        auto it = t.entries.find(&bitmap);
        if (it != t.entries.end()) {
            const auto& halves = it->second.halves;
            if (int(halves.size()) >= level) return halves[std::size_t(level - 1)];
            have = int(halves.size());
            if (have > 0) from = halves.back();
        }
    }
    // Made outside the lock, from the smallest level kept.
    std::vector<std::shared_ptr<const Bitmap>> made;
    for (int l = have + 1; l <= level; ++l) {
        std::shared_ptr<const Bitmap> next = halve(from ? *from : bitmap);
        if (!next) return nullptr;
        made.push_back(next);
        from = std::move(next);
    }
    std::lock_guard guard(t.lock);
    Entry& e = t.entries[&bitmap];
    // Kept only when nothing was added meanwhile (another thread, or the bitmap rewritten).
    if (int(e.halves.size()) == have)
        for (auto& m : made)
            e.halves.push_back(m);
    return from;
}

void ResampledBitmaps::forget(const Bitmap* bitmap) {
    Table& t = table();
    Entry dropped;
    {
        std::lock_guard guard(t.lock);
        auto it = t.entries.find(bitmap);
        if (it == t.entries.end()) return;
        dropped = std::move(it->second);
        t.entries.erase(it);
    }
}

} // namespace gfx
