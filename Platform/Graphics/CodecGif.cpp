#include "Platform/Graphics/Codecs.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace gfx::codec {
namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

int readFn(GifFileType* gif, GifByteType* out, int len) {
    auto* r = static_cast<Reader*>(gif->UserData);
    std::size_t n = std::min<std::size_t>(std::size_t(std::max(len, 0)), r->size - r->at);
    std::memcpy(out, r->data + r->at, n);
    r->at += n;
    return int(n);
}

GifFileType* open(Reader& r) {
    int error = 0;
    return DGifOpen(&r, readFn, &error);
}

void close(GifFileType* gif) {
    int error = 0;
    DGifCloseFile(gif, &error);
}

} // namespace

std::optional<Header> gifHeader(const std::uint8_t* d, std::size_t n) {
    // The logical screen descriptor: width and height, little-endian, after the signature.
    if (n < 13) return std::nullopt;
    Header h;
    h.width = d[6] | (d[7] << 8);
    h.height = d[8] | (d[9] << 8);
    if (h.width == 0 || h.height == 0) return std::nullopt;
    h.hasAlpha = true;
    return h;
}

std::vector<Frame> gifDecode(const std::uint8_t* d, std::size_t n, std::size_t maxFrames) {
    Reader r{d, n};
    GifFileType* gif = open(r);
    if (!gif) return {};
    if (!acceptableSize(gif->SWidth, gif->SHeight)) { // before any frame is read
        close(gif);
        return {};
    }
    if (DGifSlurp(gif) != GIF_OK && gif->ImageCount == 0) {
        close(gif);
        return {};
    }
    const int W = gif->SWidth, H = gif->SHeight;
    std::vector<Frame> frames;
    std::vector<std::uint32_t> screen(std::size_t(W) * H, 0), previous;
    const std::size_t frameBytes = std::size_t(W) * H * 4;
    for (int i = 0; i < gif->ImageCount; ++i) {
        if (frames.size() >= maxFrames) break;
        if (!frames.empty() && (frames.size() + 1) * frameBytes > kAnimationBudget) break;
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        const int fx = img.ImageDesc.Left, fy = img.ImageDesc.Top, fw = img.ImageDesc.Width,
                  fh = img.ImageDesc.Height;
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) previous = screen;
        if (map && img.RasterBits) {
            for (int y = 0; y < fh; ++y) {
                int sy = fy + y;
                if (sy < 0 || sy >= H) continue;
                for (int x = 0; x < fw; ++x) {
                    int sx = fx + x;
                    if (sx < 0 || sx >= W) continue;
                    int index = img.RasterBits[std::size_t(y) * fw + x];
                    if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[index];
                    screen[std::size_t(sy) * W + sx] =
                        0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
                }
            }
        }
        auto bm = Bitmap::make(W, H, BitmapLayout::ARGB32);
        if (!bm) break;
        std::uint8_t* base = bm->mutableData();
        for (int y = 0; y < H; ++y)
            std::memcpy(base + std::size_t(y) * bm->stride(), screen.data() + std::size_t(y) * W,
                        std::size_t(W) * 4);
        bm->markDirty();
        // Delays are in hundredths of a second.
        frames.push_back({bm, gcb.DelayTime / 100.0});
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, fy); y < std::min(H, fy + fh); ++y)
                for (int x = std::max(0, fx); x < std::min(W, fx + fw); ++x)
                    screen[std::size_t(y) * W + x] = 0;
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS && !previous.empty()) {
            screen = previous;
        }
    }
    close(gif);
    return frames;
}

} // namespace gfx::codec
