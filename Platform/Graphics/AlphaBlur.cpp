#include "Platform/Graphics/AlphaBlur.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

namespace gfx {

void blurAlpha(std::uint8_t* data, int w, int h, int stride, int radius) {
    if (radius <= 0 || w <= 0 || h <= 0) return;
    const int window = 2 * radius + 1;
    // The rounded mean of every sum a window can hold, looked up rather than divided.
    std::vector<std::uint8_t> mean(std::size_t(window) * 255 + 1);
    for (std::size_t v = 0; v < mean.size(); ++v)
        mean[v] = std::uint8_t((int(v) + window / 2) / window);
    std::vector<std::uint8_t> line(w);
    // Along each row: a running sum over the window, read from a copy of the row.
    auto across = [&](std::uint8_t* row) {
        std::memcpy(line.data(), row, std::size_t(w));
        int sum = 0;
        for (int i = 0; i <= std::min(radius, w - 1); ++i)
            sum += line[i];
        for (int i = 0; i < w; ++i) {
            row[i] = mean[std::size_t(sum)];
            int add = i + radius + 1, drop = i - radius;
            if (add < w) sum += line[add];
            if (drop >= 0) sum -= line[drop];
        }
    };
    // Down the columns, all at once: one running sum per column, the rows read in order (a column
    // at a time would touch a new cache line for every pixel). The same sums as column by column.
    std::vector<std::uint8_t> before(std::size_t(w) * h);
    std::vector<int> sums(w);
    auto down = [&]() {
        for (int y = 0; y < h; ++y)
            std::memcpy(before.data() + std::size_t(y) * w, data + std::size_t(y) * stride, std::size_t(w));
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y <= std::min(radius, h - 1); ++y) {
            const std::uint8_t* r = before.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                sums[x] += r[x];
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* out = data + std::size_t(y) * stride;
            for (int x = 0; x < w; ++x)
                out[x] = mean[std::size_t(sums[x])];
            const int add = y + radius + 1, drop = y - radius;
            if (add < h) {
                const std::uint8_t* r = before.data() + std::size_t(add) * w;
                for (int x = 0; x < w; ++x)
                    sums[x] += r[x];
            }
            if (drop >= 0) {
                const std::uint8_t* r = before.data() + std::size_t(drop) * w;
                for (int x = 0; x < w; ++x)
                    sums[x] -= r[x];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < h; ++y)
            across(data + std::size_t(y) * stride);
        down();
    }
}

namespace {

// A plane blurred lately: its bytes before and after, rows packed without their padding.
struct KeptBlur {
    int width = 0, height = 0, radius = 0;
    std::uint64_t hash = 0;
    std::vector<std::uint8_t> before, after;
};

// The kept planes, the one used last at the back. A full iPad screen's plane with its result is
// about 6 MB: the budget keeps several of those, or hundreds of a cell's.
struct KeptBlurs {
    static constexpr std::size_t kBudget = std::size_t(48) << 20;
    static constexpr std::size_t kMostPlanes = 256;

    std::mutex mutex;
    std::list<KeptBlur> planes;
    std::size_t bytes = 0;
    std::uint64_t hits = 0;
};

KeptBlurs& keptBlurs() {
    static KeptBlurs kept;
    return kept;
}

// Picks the candidates; the bytes themselves are compared before a kept result is used.
std::uint64_t planeHash(const std::uint8_t* data, int w, int h, int stride) {
    std::uint64_t x = 0xcbf29ce484222325ull ^ (std::uint64_t(std::uint32_t(w)) << 32 | std::uint32_t(h));
    auto mix = [&x](std::uint64_t v) {
        x = (x ^ v) * 0x100000001b3ull;
        x ^= x >> 32;
    };
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = data + std::size_t(y) * stride;
        int i = 0;
        for (; i + 8 <= w; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, row + i, 8);
            mix(v);
        }
        for (; i < w; ++i)
            mix(row[i]);
    }
    return x;
}

bool samePlane(const KeptBlur& k, const std::uint8_t* data, int w, int h, int stride) {
    for (int y = 0; y < h; ++y)
        if (std::memcmp(k.before.data() + std::size_t(y) * w, data + std::size_t(y) * stride, std::size_t(w)) != 0)
            return false;
    return true;
}

void copyPacked(std::vector<std::uint8_t>& to, const std::uint8_t* data, int w, int h, int stride) {
    to.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(to.data() + std::size_t(y) * w, data + std::size_t(y) * stride, std::size_t(w));
}

} // namespace

void blurAlphaKept(std::uint8_t* data, int w, int h, int stride, int radius) {
    if (radius <= 0 || w <= 0 || h <= 0) return;
    const std::size_t size = std::size_t(w) * h;
    KeptBlurs& kept = keptBlurs();
    if (2 * size > KeptBlurs::kBudget / 4) return blurAlpha(data, w, h, stride, radius);
    const std::uint64_t hash = planeHash(data, w, h, stride);
    {
        std::lock_guard lock(kept.mutex);
        for (auto it = kept.planes.begin(); it != kept.planes.end(); ++it) {
            if (it->hash != hash || it->width != w || it->height != h || it->radius != radius ||
                !samePlane(*it, data, w, h, stride))
                continue;
            for (int y = 0; y < h; ++y)
                std::memcpy(data + std::size_t(y) * stride, it->after.data() + std::size_t(y) * w, std::size_t(w));
            kept.planes.splice(kept.planes.end(), kept.planes, it);
            ++kept.hits;
            return;
        }
    }
    KeptBlur k{w, h, radius, hash, {}, {}};
    copyPacked(k.before, data, w, h, stride);
    blurAlpha(data, w, h, stride, radius);
    copyPacked(k.after, data, w, h, stride);
    std::lock_guard lock(kept.mutex);
    kept.bytes += 2 * size;
    kept.planes.push_back(std::move(k));
    while (kept.bytes > KeptBlurs::kBudget || kept.planes.size() > KeptBlurs::kMostPlanes) {
        kept.bytes -= 2 * std::size_t(kept.planes.front().width) * kept.planes.front().height;
        kept.planes.pop_front();
    }
}

std::uint64_t keptBlurHits() {
    KeptBlurs& kept = keptBlurs();
    std::lock_guard lock(kept.mutex);
    return kept.hits;
}

void forgetKeptBlurs() {
    KeptBlurs& kept = keptBlurs();
    std::lock_guard lock(kept.mutex);
    kept.planes.clear();
    kept.bytes = 0;
}

} // namespace gfx
