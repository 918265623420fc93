#include "Platform/Graphics/Codecs.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

namespace gfx::codec {
namespace {

struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

OPJ_SIZE_T codecJp2ReadFn(void* buf, OPJ_SIZE_T len, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (m->at >= m->size) return OPJ_SIZE_T(-1);
    std::size_t n = std::min<std::size_t>(len, m->size - m->at);
    std::memcpy(buf, m->data + m->at, n);
    m->at += n;
    return n;
}
OPJ_OFF_T skipFn(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (n < 0 && std::size_t(-n) > m->at) n = -OPJ_OFF_T(m->at);
    if (n > 0 && std::size_t(n) > m->size - m->at) n = OPJ_OFF_T(m->size - m->at);
    m->at += n;
    return n;
}
OPJ_BOOL seekFn(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (n < 0 || std::size_t(n) > m->size) return OPJ_FALSE;
    m->at = std::size_t(n);
    return OPJ_TRUE;
}
void quiet(const char*, void*) {}

// A decoder with its stream and image, released together.
struct Session {
    Memory memory;
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;

    ~Session() {
        if (image) opj_image_destroy(image);
        if (stream) opj_stream_destroy(stream);
        if (codec) opj_destroy_codec(codec);
    }

    bool open(const std::uint8_t* d, std::size_t n, int reduce) {
        memory = {d, n};
        bool codestream = n >= 4 && d[0] == 0xFF && d[1] == 0x4F;
        codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
        if (!codec) return false;
        opj_set_info_handler(codec, quiet, nullptr);
        opj_set_warning_handler(codec, quiet, nullptr);
        opj_set_error_handler(codec, quiet, nullptr);
        opj_dparameters_t params;
        opj_set_default_decoder_parameters(&params);
        params.cp_reduce = OPJ_UINT32(std::max(0, reduce));
        if (!opj_setup_decoder(codec, &params)) return false;
        stream = opj_stream_default_create(OPJ_TRUE);
        if (!stream) return false;
        opj_stream_set_user_data(stream, &memory, nullptr);
        opj_stream_set_user_data_length(stream, n);
        opj_stream_set_read_function(stream, codecJp2ReadFn);
        opj_stream_set_skip_function(stream, skipFn);
        opj_stream_set_seek_function(stream, seekFn);
        return opj_read_header(stream, codec, &image) && image && image->numcomps > 0;
    }
};

} // namespace

std::optional<Header> jp2Header(const std::uint8_t* d, std::size_t n) {
    Session s;
    if (!s.open(d, n, 0)) return std::nullopt;
    Header h;
    h.width = int(s.image->x1 - s.image->x0);
    h.height = int(s.image->y1 - s.image->y0);
    h.hasAlpha = s.image->numcomps == 2 || s.image->numcomps >= 4;
    if (h.width <= 0 || h.height <= 0) return std::nullopt;
    return h;
}

std::shared_ptr<Bitmap> jp2Decode(const std::uint8_t* d, std::size_t n, int reduce) {
    Session s;
    if (!s.open(d, n, reduce)) return nullptr;
    if (!acceptableSize(std::int64_t(s.image->x1) - s.image->x0, std::int64_t(s.image->y1) - s.image->y0))
        return nullptr;
    if (!opj_decode(s.codec, s.stream, s.image) || !opj_end_decompress(s.codec, s.stream)) return nullptr;
    opj_image_t* img = s.image;
    const opj_image_comp_t& c0 = img->comps[0];
    const int w = int(c0.w), h = int(c0.h);
    const int comps = int(img->numcomps);
    for (int c = 0; c < comps; ++c)
        if (!img->comps[c].data || img->comps[c].w == 0 || img->comps[c].h == 0) return nullptr;
    const bool gray = comps < 3;
    const bool alpha = comps == 2 || comps >= 4;
    auto bm = Bitmap::make(w, h, alpha ? BitmapLayout::ARGB32 : BitmapLayout::RGBXLittle);
    if (!bm) return nullptr;
    // Each component may be subsampled or of any precision: sample by position, scale to 8 bits.
    auto sample = [&](int c, int x, int y) -> std::uint32_t {
        const opj_image_comp_t& comp = img->comps[c];
        int cx = std::min(int(comp.w) - 1, int(std::int64_t(x) * comp.w / w));
        int cy = std::min(int(comp.h) - 1, int(std::int64_t(y) * comp.h / h));
        std::int64_t v = comp.data[std::size_t(cy) * comp.w + cx];
        if (comp.sgnd) v += std::int64_t(1) << (comp.prec - 1);
        int prec = int(comp.prec);
        if (prec > 8)
            v >>= (prec - 8);
        else if (prec < 8 && prec > 0)
            v = v * 255 / ((1 << prec) - 1);
        return std::uint32_t(std::clamp<std::int64_t>(v, 0, 255));
    };
    std::uint8_t* base = bm->mutableData();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * bm->stride());
        for (int x = 0; x < w; ++x) {
            std::uint32_t r = sample(0, x, y), g = gray ? r : sample(1, x, y), b = gray ? r : sample(2, x, y);
            std::uint32_t a = alpha ? sample(gray ? 1 : 3, x, y) : 255;
            r = r * a / 255, g = g * a / 255, b = b * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    bm->markDirty();
    return bm;
}

} // namespace gfx::codec
