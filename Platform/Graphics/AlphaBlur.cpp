#include "Platform/Graphics/AlphaBlur.h"

#include <algorithm>
#include <cstring>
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

} // namespace gfx
